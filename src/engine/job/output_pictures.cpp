#include "engine/job/output_run.h"

namespace output_job_detail {

// The source's current picture, written at once or kept for the reordering. False ends the run.
bool OutputRun::TakePicture() {
    const int64_t index = taken_++;
    if (ordered_) {
        Bitmap picture;
        if (!Prepare(picture)) picture = Bitmap();
        ordered_->Put(picture);
        return true;
    }
    if (numbered_) return WriteNumbered(index, nullptr);
    Bitmap picture;
    if (Prepare(picture) && !AddPicture(picture)) return false;
    return !refused_ && !(montage_ && montage_->Full());
}

// A picture that cannot be prepared is abandoned; a numbered file then counts as failed.
bool OutputRun::Prepare(Bitmap& picture) {
    try {
        if (!source_.CopyPictureTo(decoded_)) throw ImageError(source_.LastError());
        decoded_.setFormat(PixelFormat::Bgr24);
        const PictureSize shown = DisplaySizeOf(source_, decoded_.width(), decoded_.height());
        if (frameWidth_ == 0) {
            const bool cropped = !job_.Crop.Empty();
            frameWidth_ = job_.OutputWidth > 0 ? job_.OutputWidth
                          : cropped            ? job_.Crop.Width
                                               : shown.Width;
            frameHeight_ = job_.OutputHeight > 0 ? job_.OutputHeight
                           : cropped             ? job_.Crop.Height
                                                 : shown.Height;
        }
        const Bitmap* upright = &decoded_;
        Bitmap cropped;
        if (!job_.Crop.Empty()) {
            // The crop counts in the size the picture is shown at; the stored one may differ.
            const int shownWidth = job_.SourceWidth > 0 ? job_.SourceWidth : shown.Width;
            const int shownHeight = job_.SourceHeight > 0 ? job_.SourceHeight : shown.Height;
            cropped = CropPicture(decoded_, ScaleCrop(job_.Crop, shownWidth, shownHeight,
                                                      decoded_.width(), decoded_.height()));
            upright = &cropped;
        }
        // The decoded picture decides, not what the stream claimed at open.
        if (upright->width() != frameWidth_ || upright->height() != frameHeight_)
            picture = Resample(*upright, frameWidth_, frameHeight_, job_.ResampleFilter);
        else if (upright == &cropped)
            picture = std::move(cropped);
        else
            picture = std::exchange(decoded_, Bitmap());
        ApplyEffect(picture, job_.Effect, noise_);
        if (caption_) caption_->DrawOn(picture);
        Pump();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        if (numbered_) Count({}, e.what());
        return false;
    }
}

// Into the animation or the grid. False when the animation's scratch file failed: it fails
// whole, and the run ends.
bool OutputRun::AddPicture(Bitmap& picture) {
    try {
        AddToOneFile(std::move(picture));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        Count(naming_.OneFileName(), e.what());
        gif_.reset();
        return false;
    }
    return true;
}

void OutputRun::AddToOneFile(Bitmap picture) {
    if (job_.TVWall) {
        if (!montage_) {
            const SizeRefusal refusal = MontageRefusal(
                MontageSizeOf(frameWidth_, frameHeight_, rows_, cols_, space_), settings_.Format);
            if (refusal) {
                RefuseSize(refusal);
                refused_ = true;
                return;
            }
            montage_ = std::make_unique<TMontage>(frameWidth_, frameHeight_, rows_, cols_, space_);
        }
        montage_->Place(picture);
        return;
    }
    if (!gif_) gif_ = std::make_unique<TAnimatedGif>(settings_, false, framesToWrite_);
    if (cb_.PictureMade) cb_.PictureMade(picture);
    gif_->Add(std::move(picture));
}

} // namespace output_job_detail
