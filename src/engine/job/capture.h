#pragma once

#include <functional>
#include <string>

#include "core/bitmap.h"
#include "engine/effects/frame_effects.h"
#include "engine/video/crop.h"
#include "engine/video/video_source.h"
#include "engine/video/video_state.h"
#include "imaging/image_writer.h"
#include "imaging/resample.h"

// Saving the shown frame as one picture: at the output size, with the filter and the effect of
// the main window, in one of the still formats.

struct CaptureRequest {
    int Width = 0;  // 0 keeps the picture's own width (stretched by its pixel shape)
    int Height = 0; // and height
    ResampleFilter Filter = ResampleFilter::Lanczos3;
    ::Effect Effect = ::Effect::None;
    // Cut from the upright picture, in the pixels of its display size, before the resize; a
    // size of 0 above then keeps the crop's.
    CropRect Crop;
};

// The picture as it will be saved: the source's current picture at 24 bits, upright, resampled to
// the requested size (always, also at its own size), with the effect applied. letEventsRun, when
// given, runs between the resampling and the effect. Without a picture ready, returns false
// with message "***ReadFrame failed: " + the source's LastError.
bool PrepareCapture(TVideoSource& source, const CaptureRequest& request, EffectNoise& noise,
                    Bitmap& picture, std::string& message,
                    const std::function<void()>& letEventsRun = {});

// The file a dialog answer names, and the format it is written in. The chosen format decides;
// a name without its extension (or any picture extension) gets it added, so the overwrite
// check sees the real name. A name that ends in another format's extension is written as that
// format (".png" while TIFF is chosen saves a PNG); a shared extension keeps the chosen format
// (an OS/2 bitmap stays OS/2).
struct CaptureTarget {
    std::string FileName;
    ImageFormat Format = ImageFormat::Tiff;
};
CaptureTarget ResolveCaptureTarget(const std::string& name, ImageFormat chosen);

// Writes through the image layer with the format's default settings, beside the target and
// renamed over it: a failure throws ImageError with the reason and keeps an older file intact.
void SaveCapture(const Bitmap& picture, const CaptureTarget& target);

// The whole capture without a dialog: prepare, then save to the resolved target. Returns false
// with the message when there is no picture; a failed write throws ImageError.
bool CaptureFrame(TVideoSource& source, const CaptureRequest& request, EffectNoise& noise,
                  const std::string& name, ImageFormat chosen, std::string& message);
