/*
 * Takes the source's current picture through crop, resize and effect, then saves it under a name
 * and format that agree. CaptureFrame runs the whole path; PrepareCapture and SaveCapture are its
 * halves. A source that cannot deliver is reported through message and false, and no file is
 * written then.
 */
#include "engine/job/capture.h"

#include "engine/effects/frame_effects.h"

bool PrepareCapture(TVideoSource& source, const CaptureRequest& request, EffectNoise& noise,
                    Bitmap& picture, std::string& message,
                    const std::function<void()>& letEventsRun) {
    if (!source.PictureReady()) {
        message = "***ReadFrame failed: " + source.LastError();
        return false;
    }
    source.SetUpright(true);
    Bitmap copy;
    if (!source.CopyPictureTo(copy)) {
        message = "***ReadFrame failed: " + source.LastError();
        return false;
    }
    // The grey effect at the end changes 24-bit pictures only.
    copy.setFormat(PixelFormat::Bgr24);
    PictureSize size = DisplaySizeOf(source, copy.width(), copy.height());
    if (!request.Crop.Empty()) {
        // The crop is measured at display size and scaled to the stored pixels. With 720 columns
        // shown as 1024, a crop 512 wide covers 360 stored columns, and the resize below brings
        // them back to 512.
        copy = CropPicture(
            copy, ScaleCrop(request.Crop, size.Width, size.Height, copy.width(), copy.height()));
        size = {request.Crop.Width, request.Crop.Height};
    }
    // Width and height fall back separately, so setting just one of them changes the proportions.
    picture = Resample(copy, request.Width > 0 ? request.Width : size.Width,
                       request.Height > 0 ? request.Height : size.Height, request.Filter);
    if (letEventsRun) letEventsRun();
    ApplyEffect(picture, request.Effect, noise);
    return true;
}

namespace {

// Only text is folded, and only A to Z, so tail must already be in lower case.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    if (tail.size() > text.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char a = text[text.size() - tail.size() + i], b = tail[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

} // namespace

CaptureTarget ResolveCaptureTarget(const std::string& name, ImageFormat chosen) {
    CaptureTarget target{name, chosen};
    if (name.empty()) return target;
    const std::string extension = std::string(".") + FormatExtension(chosen);
    // The chosen format is tried first; another known extension in the name then overrides it, and
    // a name with neither gets the chosen extension appended.
    if (EndsWithNoCase(name, extension)) return target;
    if (std::optional<ImageFormat> typed = FormatFromExtension(name)) {
        target.Format = *typed;
        return target;
    }
    target.FileName += extension;
    return target;
}

void SaveCapture(const Bitmap& picture, const CaptureTarget& target) {
    WriteImageFile(picture, target.FileName, target.Format, DefaultOptions(target.Format));
}

bool CaptureFrame(TVideoSource& source, const CaptureRequest& request, EffectNoise& noise,
                  const std::string& name, ImageFormat chosen, std::string& message) {
    Bitmap picture;
    if (!PrepareCapture(source, request, noise, picture, message)) return false;
    SaveCapture(picture, ResolveCaptureTarget(name, chosen));
    return true;
}
