#pragma once

#include <cstdint>
#include <string>

#include "engine/effects/effect.h"
#include "engine/video/crop.h"
#include "engine/video/video_state.h"
#include "imaging/resample.h"

// What a conversion takes from the main window, read once when the run starts so that a change
// in the window during the run does not reach it.
struct JobSettings {
    std::string FileName; // the video's full name; output names derive from it
    int64_t StartUs = 0;
    int64_t EndUs = 0;
    int64_t VideoDurationUs = 0;
    int64_t FrameRate = 25;
    int32_t SourceWidth = 0;
    int32_t SourceHeight = 0;
    double RangeSeconds = 0;
    int32_t FrameEstimate = 0;
    double ImagesPerSecond = 1.0; // 0 .. 30 in the window
    // 0 stands for the source's own width or height.
    int32_t OutputWidth = 0;
    int32_t OutputHeight = 0;
    ::ResampleFilter ResampleFilter = ::ResampleFilter::Lanczos3;
    bool TVWall = false;
    int32_t Rows = 5;
    int32_t Cols = 5;
    int32_t Space = 8;
    ::Effect Effect = ::Effect::None;
    int64_t OpenBytePosition = -1;
    // Where the upright picture is cut before it is resized, in SourceWidth x SourceHeight
    // pixels; empty for the whole picture. The output size counts from what is left.
    CropRect Crop;

    int32_t CroppedWidth() const { return Crop.Empty() ? SourceWidth : Crop.Width; }
    int32_t CroppedHeight() const { return Crop.Empty() ? SourceHeight : Crop.Height; }
};

// The video's part of the settings: file, range, rate, source size, estimate and byte
// position. The output size starts at the source size.
JobSettings JobSettingsFromVideo(const VideoState& state);
