#pragma once

#include <cstdint>
#include <vector>

#include "imaging/image_writer.h"

// The body of a JPEG APP1 marker: "Exif", a little-endian TIFF header and one directory with
// Make (0x010F), Model (0x0110) and Software (0x0131) as ASCII texts.
std::vector<uint8_t> BuildExifApp1(const ExifTexts& texts);
