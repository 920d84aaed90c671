/*
 * Collects pictures as frames of an animated GIF, then optimizes the document and writes it to a
 * file. There are two ways in, chosen once in the constructor by useStrip_. With the strip, Add
 * learns the colours and keeps the picture, and Save chooses one palette for them all and maps
 * each picture to it. Otherwise Add hands the picture to a task that reduces it alone, and Append
 * puts the result into the document. Save finishes whichever way was used, so the pictures must
 * all be added before it.
 */
#include "converter/conversion/animated_gif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "converter/conversion/gif_file.h"
#include "core/progress.h"
#include "gif/lossy_frames.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"

namespace {

// 255 colours: the optimizer needs a free entry for transparency.
Bitmap PaletteOfItsOwn(const Bitmap& picture, bool dither) {
    // Choose works on what Learn gathered and Map needs the chosen palette, so the calls keep this
    // order; Save follows the same order for the shared palette.
    SharedPalette palette(255, false);
    palette.Learn(picture);
    palette.Choose();
    return palette.Map(picture, dither);
}

} // namespace

// What a task hands to Append: a finished frame, or no frame and the text of the error.
struct TAnimatedGif::Reduced {
    // The frame refers to its scratch document until the real one adopts it.
    std::unique_ptr<TGIFImage> scratch;
    // Declared after scratch so that it is destroyed first, while the document it refers to still
    // exists.
    std::unique_ptr<TGIFSubImage> frame;
    std::string error;
};

TAnimatedGif::TAnimatedGif(const OutputSettings& settings, bool tvWall, int64_t expectedFrames)
    : settings_(settings), useStrip_(settings.GifQuality == kBestQuality && !tvWall) {
    document_.ReductionKind = ReductionKindOf(settings.GifQuality);
    document_.DitherKind = settings.Dither ? dkFloydSteinberg : dkNearest;
    if (useStrip_) {
        // With a tolerance the optimizer needs a free entry for transparency, or no pixel of a
        // 256-colour frame can let the screen show through.
        palette_ = std::make_unique<SharedPalette>(settings.Lossy > 0 ? 255 : 256);
        // The expected count only sizes the reservation: 0 reserves 1 place and 5000000 reserves
        // 100000, and the vector still grows if more pictures come.
        kept_.reserve(static_cast<size_t>(std::clamp<int64_t>(expectedFrames, 1, 100000)));
    } else {
        reducer_ = std::make_unique<OrderedTasks<Reduced>>(
            settings.Threads, [this](Reduced&& r) { Append(std::move(r)); });
    }
}

TAnimatedGif::~TAnimatedGif() = default;

void TAnimatedGif::Add(Bitmap picture) {
    if (useStrip_) {
        palette_->Learn(picture);
        kept_.push_back(std::move(picture));
        ++added_;
        return;
    }
    const TReductionKind reduction = document_.ReductionKind;
    const TDitherKind dither = document_.DitherKind;
    const int bits = document_.QuantizeBits;
    const bool ownPalette = settings_.GifQuality == kBestPerFrame;
    // The task captures copies and the picture itself, so it reads nothing of this object while
    // Append is changing the document.
    auto task = [reduction, dither, bits, ownPalette, picture = std::move(picture)]() {
        Reduced r;
        try {
            r.scratch = std::make_unique<TGIFImage>();
            r.scratch->ReductionKind = reduction;
            r.scratch->DitherKind = dither;
            r.scratch->QuantizeBits = bits;
            r.frame = std::make_unique<TGIFSubImage>(r.scratch.get());
            r.frame->Assign(ownPalette ? PaletteOfItsOwn(picture, dither != dkNearest) : picture);
            r.frame->ReducedBitmap = Bitmap(); // the writer never reads it back
        } catch (const std::exception& e) {
            // A missing frame is how Append recognizes a failure, so one that was only partly
            // built must go. The exception becomes a result and does not leave the task.
            r.frame.reset();
            r.error = e.what();
        }
        return r;
    };
    reducer_->Submit(task);
}

void TAnimatedGif::Append(Reduced&& reduced) {
    // A failed picture is left out and only the first error text is kept. Frames after it move up:
    // if the second of three fails, the third becomes frame 1.
    if (!reduced.frame) {
        if (failed_++ == 0) firstFailure_ = reduced.error;
        return;
    }
    const int index = document_.AddFrame(std::move(reduced.frame));
    ++added_;
    AddExtensions(index);
}

void TAnimatedGif::AddExtensions(int index) {
    TGIFSubImage& frame = document_.Images(index);
    // The loop count concerns the whole animation, so it is attached once, to the first frame and
    // ahead of its delay.
    if (index == 0 && WritesLoopExtension(settings_.CycleTimes)) {
        auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
        loop->Loops = LoopCountOf(settings_.CycleTimes);
        frame.Extensions.Add(std::move(loop));
    }
    auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
    control->SetDelay(GifDelayHundredths(settings_.DelayText));
    frame.Extensions.Add(std::move(control));
}

void TAnimatedGif::Save(const std::string& path, const Progress& progress) {
    // A false answer from the callback asks to stop; with no callback the work goes on.
    auto report = [&](const char* stage, int percent) {
        return !progress || progress(stage, percent);
    };
    auto reportOrStop = [&](const char* stage, int percent) {
        if (!report(stage, percent)) throw OperationStopped();
    };
    if (useStrip_) {
        reportOrStop("Palette", 0);
        palette_->Choose();
        reportOrStop("Palette", 100);
        const bool dither = settings_.Dither;
        int64_t done = 0;
        OrderedTasks<Bitmap> mapping(settings_.Threads, [&](Bitmap&& indexed) {
            // done doubles as the index of the picture just mapped, which relies on results
            // arriving in the order of submission. Emptying each picture here lets memory shrink
            // as the indexed frames are added.
            kept_[static_cast<size_t>(done)] = Bitmap(); // mapped: its colours are no longer needed
            const int index = document_.AddFrame(indexed);
            document_.Images(index).ReducedBitmap = Bitmap();
            AddExtensions(index);
            ++done;
            // With 8 pictures the second result reports 2 * 100 / 8 = 25. added_ cannot be 0 here,
            // as a result exists only for an added picture.
            reportOrStop("Adding frames", static_cast<int>(done * 100 / added_));
        });
        for (const Bitmap& frame : kept_) {
            const SharedPalette* palette = palette_.get();
            // Tasks hold pointers into kept_, so the vector must keep its size until Finish has
            // returned; elements are emptied only after their own result is in.
            const Bitmap* source = &frame;
            mapping.Submit([palette, source, dither] { return palette->Map(*source, dither); });
        }
        mapping.Finish();
        kept_.clear();
    } else {
        reducer_->Finish();
    }
    document_.OnProgress = [&](TProgressStage stage, int percent, bool, const std::string&) {
        return report("Optimizing", stage == psStarting ? 0 : stage == psEnding ? 100 : percent);
    };
    KeepWithinTolerance(document_, settings_.Lossy);
    if (useStrip_) {
        // These frames were all mapped to one palette, so the colour map step and the later
        // merging are left out.
        OptimizeFrames(document_, {osCrop, osMergeUnchanged, osCleanup, osReduceColors}, rkNone,
                       dkNearest, 8);
    } else {
        OptimizeFrames(document_,
                       {osCrop, osMergeUnchanged, osCleanup, osColorMaps, osReduceColors}, rkNone,
                       dkNearest, 8);
        // Each frame's own palette is the point of that quality: folding them into one map
        // would undo it.
        if (settings_.GifQuality != kBestPerFrame) MergeColorMaps(document_);
    }
    document_.OnProgress = [&](TProgressStage stage, int percent, bool, const std::string&) {
        return report("Saving", stage == psStarting ? 0 : stage == psEnding ? 100 : percent);
    };
    SaveGifReplacing(document_, path, settings_.Threads);
    document_.OnProgress = nullptr;
}

// The cast comes first so that the product is formed in 64 bits: 640 x 480 pixels with rows of
// 1920 bytes and 3000 frames give 2764800000, more than an int holds.
int64_t StripBytes(int frameWidth, int frameHeight, int64_t frames) {
    return static_cast<int64_t>(Bitmap::strideFor(frameWidth, PixelFormat::Bgr24)) * frameHeight *
           frames;
}

std::string StripRefusal(int frameWidth, int frameHeight, int64_t frames) {
    const int64_t bytes = StripBytes(frameWidth, frameHeight, frames);
    // An empty string means the strip is accepted, and a size exactly at the limit still passes.
    // In the message, 2764800000 bytes appear as 2.6 GiB.
    if (bytes <= kStripLimitBytes) return {};
    char text[400];
    std::snprintf(text, sizeof text,
                  "\"Best Quality\" keeps all %lld frames of %d x %d pixels at once (%.1f GiB), "
                  "above its limit of 1 GiB. Lower the output size, the images per second or "
                  "the length of the range, or choose another quality.",
                  static_cast<long long>(frames), frameWidth, frameHeight,
                  bytes / double(int64_t(1) << 30));
    return text;
}
