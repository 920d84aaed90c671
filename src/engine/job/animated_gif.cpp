#include "engine/job/animated_gif.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/progress.h"
#include "core/replace_file.h"
#include "engine/job/gif_file.h"
#include "gif/lossy_frames.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"
#include "gif/quantize_frame.h"

// Frame pixels waiting for the merged colour table: an unnamed file in the temporary folder,
// which no stop or crash can leave behind.
class TAnimatedGif::Spool {
public:
    Spool() {
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = tmp && *tmp ? tmp : "/tmp";
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            std::string pattern = folder + "/.lumaflip-frames-XXXXXX";
            fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd_ >= 0) ::unlink(pattern.c_str());
        }
        if (fd_ < 0) Fail(errno);
    }
    ~Spool() {
        if (fd_ >= 0) ::close(fd_);
    }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    void Put(std::vector<uint8_t>& pixels) {
        places_.push_back({end_, pixels.size()});
        for (size_t done = 0; done < pixels.size();) {
            const ssize_t n = ::pwrite(fd_, pixels.data() + done, pixels.size() - done,
                                       static_cast<off_t>(end_ + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
            done += static_cast<size_t>(n);
        }
        end_ += pixels.size();
        std::vector<uint8_t>().swap(pixels);
    }
    void Get(size_t index, std::vector<uint8_t>& pixels) const {
        const auto [at, size] = places_[index];
        pixels.resize(size);
        for (size_t done = 0; done < size;) {
            const ssize_t n =
                ::pread(fd_, pixels.data() + done, size - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail(n < 0 ? errno : EIO);
            done += static_cast<size_t>(n);
        }
    }

private:
    [[noreturn]] static void Fail(int error) {
        throw FileError("Cannot keep the frames in the temporary folder: " +
                        std::string(std::strerror(error)));
    }
    int fd_ = -1;
    size_t end_ = 0;
    std::vector<std::pair<size_t, size_t>> places_; // offset and size of each frame
};

namespace {

// A tolerance needs a free entry for transparency.
int PaletteSize(const OutputSettings& settings) {
    const int most = settings.Lossy > 0 ? 255 : 256;
    return settings.Colors > 0 ? std::min(settings.Colors, most) : most;
}

} // namespace

struct TAnimatedGif::Reduced {
    TIndexedFrame frame;
    bool reduced = false;
    std::string error;
    bool outOfMemory = false;
};

struct TAnimatedGif::Chosen {
    Bitmap picture;
    // Shared with the mapping task, whose function object must be copyable.
    std::shared_ptr<SharedPalette> palette;
    std::string error;
    bool outOfMemory = false;
};

TAnimatedGif::TAnimatedGif(const OutputSettings& settings, bool tvWall, int64_t expectedFrames)
    : settings_(settings), useStrip_(settings.Palette == GifPalette::Best && !tvWall) {
    document_.ReductionKind = ReductionKindOf(settings.Palette);
    document_.DitherKind = settings.Dither ? dkFloydSteinberg : dkNearest;
    if (useStrip_) {
        // With a tolerance the optimizer needs a free entry for transparency, or no pixel of a
        // 256-colour frame can let the screen show through.
        palette_ = std::make_unique<SharedPalette>(PaletteSize(settings));
        kept_.reserve(static_cast<size_t>(std::clamp<int64_t>(expectedFrames, 1, 100000)));
    } else {
        spool_ = std::make_unique<Spool>();
        optimizer_ = std::make_unique<TIncrementalOptimizer>(document_);
        // Each frame's own palette is the point of that quality: one shared table would undo it.
        if (settings.Palette != GifPalette::BestPerFrame)
            colors_ = std::make_unique<TColorMapOptimizer>(document_);
        if (settings.Lossy > 0) tolerance_ = std::make_unique<TToleranceScreen>(settings.Lossy);
        reducer_ = std::make_unique<OrderedTasks<Reduced>>(
            settings.Threads, [this](Reduced&& r) { Append(std::move(r)); });
        if (settings.Palette == GifPalette::BestPerFrame)
            chooser_ = std::make_unique<OrderedTasks<Chosen>>(
                settings.Threads, [this](Chosen&& c) { MapToChosen(std::move(c)); });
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
    if (chooser_) {
        chooser_->Submit([picture = std::move(picture)]() mutable {
            Chosen c;
            try {
                // 255 colours: the optimizer needs a free entry for transparency.
                c.palette = std::make_shared<SharedPalette>(255, false);
                c.palette->Learn(picture);
                c.palette->Choose();
                c.picture = std::move(picture);
            } catch (const std::bad_alloc&) {
                c.outOfMemory = true;
            } catch (const std::exception& e) {
                c.error = e.what();
            }
            return c;
        });
        return;
    }
    Reduce([picture = std::move(picture)]() mutable { return std::move(picture); });
}

// Chosen in order: the palette keeps what it can of the frame before's, and the mapping runs on
// a worker thread.
void TAnimatedGif::MapToChosen(Chosen&& chosen) {
    if (chosen.outOfMemory) throw std::bad_alloc();
    if (!chosen.palette || !chosen.error.empty()) {
        reducer_->Submit([error = chosen.error]() {
            Reduced r;
            r.error = error;
            return r;
        });
        return;
    }
    // With a tolerance, a colour may move as far as a block's mean may: still areas then keep
    // the colours of the frame before, which the tolerance needs to leave them out. Without
    // one, each palette stays as chosen.
    if (settings_.Lossy > 0) {
        chosen.palette->KeepNear(previousColors_, settings_.Lossy / 2);
        previousColors_ = chosen.palette->Colors();
    }
    const bool dither = document_.DitherKind != dkNearest;
    Reduce([palette = std::move(chosen.palette), picture = std::move(chosen.picture), dither]() {
        return palette->Map(picture, dither);
    });
}

void TAnimatedGif::Reduce(std::function<Bitmap()> picture) {
    const TReductionKind reduction = document_.ReductionKind;
    const TDitherKind dither = document_.DitherKind;
    const int bits = document_.QuantizeBits;
    reducer_->Submit([reduction, dither, bits, picture = std::move(picture)]() {
        Reduced r;
        try {
            r.frame = QuantizeFrame(picture(), reduction, dither, bits);
            r.reduced = true;
        } catch (const std::bad_alloc&) {
            r.outOfMemory = true;
        } catch (const std::exception& e) {
            r.error = e.what();
        }
        return r;
    });
}

void TAnimatedGif::Append(Reduced&& reduced) {
    // Memory that ran out for one frame ends the animation, not just that frame.
    if (reduced.outOfMemory) throw std::bad_alloc();
    if (!reduced.reduced) {
        if (failed_++ == 0) firstFailure_ = reduced.error;
        return;
    }
    const int index = document_.AddFrame(std::move(reduced.frame));
    ++added_;
    AddExtensions(index);
    if (tolerance_) tolerance_->Keep(document_.Images(index));
    optimizer_->Add();
    SpoolSettled();
}

// Final frames give their colour counts to the merged table and their pixels to the spool.
void TAnimatedGif::SpoolSettled() {
    for (; spooled_ < optimizer_->Settled(); ++spooled_) {
        TGIFSubImage& frame = document_.Images(spooled_);
        if (colors_) colors_->Collect(frame);
        spool_->Put(frame.Pixels);
    }
}

void TAnimatedGif::AddExtensions(int index) {
    TGIFSubImage& frame = document_.Images(index);
    if (index == 0 && WritesLoopExtension(settings_.LoopCount)) {
        auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
        loop->Loops = LoopExtensionCount(settings_.LoopCount);
        frame.Extensions.Add(std::move(loop));
    }
    auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
    control->SetDelay(SpeedPlanOf(settings_).DelayHundredths);
    frame.Extensions.Add(std::move(control));
}

void TAnimatedGif::Save(const std::string& path, const JobProgressCallback& progress) {
    auto report = [&](JobStage stage, int percent) {
        return !progress || progress(JobProgress{stage, percent, 100});
    };
    auto reportOrStop = [&](JobStage stage, int percent) {
        if (!report(stage, percent)) throw OperationStopped();
    };
    if (useStrip_) {
        reportOrStop(JobStage::Palette, 0);
        palette_->Choose();
        reportOrStop(JobStage::Palette, 100);
        const bool dither = settings_.Dither;
        int64_t done = 0;
        OrderedTasks<TIndexedFrame> mapping(settings_.Threads, [&](TIndexedFrame&& indexed) {
            kept_[static_cast<size_t>(done)] = Bitmap(); // mapped: its colours are no longer needed
            const int index = document_.AddFrame(std::move(indexed));
            AddExtensions(index);
            ++done;
            reportOrStop(JobStage::AddingFrames, static_cast<int>(done * 100 / added_));
        });
        for (const Bitmap& frame : kept_) {
            const SharedPalette* palette = palette_.get();
            const Bitmap* source = &frame;
            mapping.Submit(
                [palette, source, dither] { return IndexColors(palette->Map(*source, dither)); });
        }
        mapping.Finish();
        kept_.clear();
        document_.OnProgress = [&](TProgressStage stage, int percent, bool, const std::string&) {
            return report(JobStage::Optimizing, stage == psStarting ? 0
                                                : stage == psEnding ? 100
                                                                    : percent);
        };
        KeepWithinTolerance(document_, settings_.Lossy);
        OptimizeFrames(document_, {osCrop, osMergeUnchanged, osCleanup, osReduceColors}, rkNone,
                       dkNearest, 8);
        document_.OnProgress = nullptr;
        const TGIFStreamSettings stream = StreamSettingsOf(document_);
        try {
            WriteGifReplacing(
                path, stream, document_.Count(),
                [this](int index) { return TakeFrame(document_.Images(index)); }, settings_.Threads,
                [&](int percent) { return report(JobStage::Saving, percent); }, settings_.MaxBytes);
        } catch (const std::bad_alloc&) {
            // Written on one thread, a lack of memory has always been the encoder's error.
            if (OrderedTasks<std::string>::ThreadCount(settings_.Threads) > 1 &&
                document_.Count() > 1)
                throw;
            throw GIFException(sGIFOutOfMemory);
        }
        return;
    }
    if (chooser_) chooser_->Finish();
    reducer_->Finish();
    // The frames were optimised as they came; what is left is the table they share.
    reportOrStop(JobStage::Optimizing, 0);
    optimizer_->Finish();
    SpoolSettled();
    if (document_.Empty()) throw GIFException(sGIFUnsupportedVersion);
    if (colors_) colors_->Build();
    reportOrStop(JobStage::Optimizing, 100);
    // Each frame's pixels come back from the spool, take the merged table's indices, and leave
    // with the frame as it is written.
    WriteGifReplacing(
        path, StreamSettingsOf(document_), document_.Count(),
        [this](int index) {
            TGIFSubImage& frame = document_.Images(index);
            spool_->Get(static_cast<size_t>(index), frame.Pixels);
            if (colors_) colors_->Remap(frame);
            return TakeFrame(frame);
        },
        settings_.Threads, [&](int percent) { return report(JobStage::Saving, percent); },
        settings_.MaxBytes);
}

int64_t StripBytes(int frameWidth, int frameHeight, int64_t frames) {
    return static_cast<int64_t>(Bitmap::strideFor(frameWidth, PixelFormat::Bgr24)) * frameHeight *
           frames;
}

SizeRefusal StripRefusal(int frameWidth, int frameHeight, int64_t frames) {
    const int64_t bytes = StripBytes(frameWidth, frameHeight, frames);
    if (bytes <= kStripLimitBytes) return {};
    SizeRefusal refusal;
    refusal.Problem = SizeProblem::BestQualityMemory;
    refusal.Width = frameWidth;
    refusal.Height = frameHeight;
    refusal.Frames = frames;
    refusal.Bytes = static_cast<double>(bytes);
    refusal.StripLimit = kStripLimitBytes;
    return refusal;
}
