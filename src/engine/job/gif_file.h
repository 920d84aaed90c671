#pragma once

#include <string>

#include "gif/gif_image.h"

// Saves a GIF document beside its target and renames it over the target once every byte is
// out: a failed or stopped save keeps an existing file as it was. With more than one thread
// the frames' image data are compressed in parallel; the bytes and the progress reports are
// those of the document's own SaveToStream, and an OnProgress that throws stops the save.
void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads);
