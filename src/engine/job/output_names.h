#pragma once

#include <cstdint>
#include <string>

#include "engine/job/output_settings.h"

// Where a run writes: folder (empty or ending in "/"), base name and extension. Numbered files
// are folder + base + number + "." + extension, the number padded with zeros to the digits of
// the count to write; one-file outputs (the animation, a TV Wall) have no number.
struct OutputNaming {
    std::string Folder;
    std::string Base;
    std::string Extension;

    std::string OneFileName() const;
    std::string NumberedName(int64_t index, int64_t framesToWrite) const;
};

// The window's naming: the video's folder ("Original Image Folder") or the folder edit, the
// video's name without its last extension, and the format's extension.
OutputNaming NamingForVideo(const std::string& videoFileName, const OutputSettings& settings);

// Numbered outputs write one file per frame; the animation and any TV Wall write one file.
bool WritesNumberedFiles(OutputFormat format, bool tvWall);
