#include "engine/job/size_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/progress.h"
#include "core/rounding.h"
#include "engine/job/animated_gif.h"
#include "engine/job/scratch_folder.h"
#include "engine/job/shown_frames.h"
#include "engine/video/range.h"
#include "imaging/resample.h"

namespace {

constexpr int kColorSteps[] = {256, 128, 64, 32, 16};
// An estimate from the sample must leave this much room, so that the one full conversion
// seldom comes out above the limit.
constexpr double kMargin = 0.96;
constexpr int kMaxConversions = 3;

// What a setting gives on the sample, and what it should give on the whole range.
struct Measure {
    int64_t SampleBytes = 0;
    int64_t Estimate = 0;
    double Psnr = 0;
    bool Valid = false;
};

using Key = std::tuple<int, int, int, int, bool, int, int>;

Key KeyOf(const SizeLimitChoice& c) {
    return {static_cast<int>(std::lround(c.ImagesPerSecond * 1000)),
            c.Width,
            c.Height,
            static_cast<int>(c.Palette),
            c.Dither,
            c.Lossy,
            c.Colors};
}

class SizeSearch {
public:
    SizeSearch(TVideoSource& source, const JobSettings& job, const OutputSettings& settings,
               const OutputNaming& naming, int64_t limit, const TFrameList* frames,
               EffectNoise& noise, const OutputCallbacks& callbacks)
        : source_(source), job_(job), settings_(settings), naming_(naming), limit_(limit),
          frames_(frames), noise_(noise), cb_(callbacks) {
        keepRate_ = frames && frames->SelectedCount < frames->Count();
    }

    SizeLimitResult Run();

private:
    // The progress callback's answer is the one way to ask the search to stop.
    bool Stopped() {
        if (!stopAsked_ && cb_.Progress)
            stopAsked_ = !cb_.Progress(JobProgress{JobStage::Fitting, std::min(tries_, 40), 40});
        return stopAsked_;
    }
    void Report() {
        Stopped();
        if (cb_.LetEventsRun) cb_.LetEventsRun();
    }
    bool TakeSample();
    const Measure& Evaluate(const SizeLimitChoice& choice);
    // The sample at a size, resampled once for every setting of that size.
    const std::vector<Bitmap>& SampleAt(int width, int height);
    bool Fits(const Measure& m) const {
        return m.Valid && static_cast<double>(m.Estimate) * scale_ <= kMargin * limit_;
    }
    // The best choice under the limit by the current estimates, step by step.
    std::optional<SizeLimitChoice> Choose();
    std::optional<SizeLimitChoice> BestOf(const std::vector<SizeLimitChoice>& settings);
    std::vector<SizeLimitChoice> Palettes(double ips, int width, int height) const;
    SizeLimitChoice Asked() const;
    int64_t FullFrames(double ips) const {
        if (frames_ && ips == job_.ImagesPerSecond)
            return std::max<int64_t>(1, frames_->SelectedCount);
        return std::max<int64_t>(1, FrameEstimateOf(job_.RangeSeconds, ips));
    }

    TVideoSource& source_;
    const JobSettings& job_;
    const OutputSettings& settings_;
    const OutputNaming& naming_;
    const int64_t limit_;
    const TFrameList* frames_;
    bool keepRate_ = false;
    EffectNoise& noise_;
    const OutputCallbacks& cb_;

    ScratchFolder scratch_;
    std::vector<Bitmap> reference_;  // the sample at the asked rate and size
    std::vector<size_t> chunkStart_; // where each stretch of the sample begins in reference_
    std::map<std::pair<int, int>, std::vector<Bitmap>> resized_; // the sample at smaller sizes
    int width_ = 0, height_ = 0;
    std::map<Key, Measure> measured_;
    double scale_ = 1.0; // what the full conversions showed of the estimates
    int tries_ = 0;
    bool stopAsked_ = false; // the progress callback answered false
    SizeLimitResult result_;
};

const std::vector<Bitmap>& SizeSearch::SampleAt(int width, int height) {
    if (width == width_ && height == height_) return reference_;
    auto [place, fresh] = resized_.try_emplace({width, height});
    if (fresh)
        for (const Bitmap& picture : reference_)
            place->second.push_back(Resample(picture, width, height, ResampleFilter::Lanczos3));
    return place->second;
}

SizeLimitChoice SizeSearch::Asked() const {
    SizeLimitChoice c;
    c.ImagesPerSecond = job_.ImagesPerSecond;
    c.Width = width_;
    c.Height = height_;
    c.Palette = settings_.Palette;
    c.Colors = settings_.Colors;
    c.Dither = settings_.Dither;
    c.Lossy = settings_.Lossy;
    c.DelayHundredths = static_cast<uint16_t>(std::clamp(settings_.DelayCentiseconds, 0, 65535));
    return c;
}

// The sample: up to three short stretches spread over the range (the whole range when it is
// short), about a sixteenth of its pictures, decoded once at the asked rate and size.
bool SizeSearch::TakeSample() {
    const int64_t frames = FullFrames(job_.ImagesPerSecond);
    const int stretches = frames >= 48 ? 3 : 1;
    const int64_t perStretch =
        stretches == 1 ? frames : std::clamp<int64_t>(frames / 16 / stretches, 4, 16);
    const int64_t stretchUs = RoundHalfEven(perStretch * 1e6 / job_.ImagesPerSecond);
    OutputSettings plain = settings_;
    plain.Palette = GifPalette::Windows256; // the cheapest reduction: only its pictures are wanted
    plain.Dither = false;
    plain.Lossy = 0;
    plain.MaxBytes = 0;
    plain.ToFolder = false;
    OutputNaming scratch{scratch_.path() + "/", "reference", "gif"};
    OutputCallbacks collect;
    collect.Progress = [this](const JobProgress&) { return !Stopped(); };
    collect.LetEventsRun = cb_.LetEventsRun;
    collect.PictureMade = [this](const Bitmap& picture) { reference_.push_back(picture); };
    for (int s = 0; s < stretches; ++s) {
        JobSettings part = job_;
        if (stretches > 1) {
            const int64_t span = job_.EndUs - job_.StartUs;
            const int64_t middle = job_.StartUs + span * (2 * s + 1) / (2 * stretches);
            part.StartUs = std::max(job_.StartUs, middle - stretchUs / 2);
            part.EndUs = std::min(job_.EndUs, part.StartUs + stretchUs);
            part.RangeSeconds = RangeSecondsOf(part.StartUs, part.EndUs);
            part.FrameEstimate = FrameEstimateOf(part.RangeSeconds, part.ImagesPerSecond);
        }
        chunkStart_.push_back(reference_.size());
        const OutputResult r =
            GenerateOutput(source_, part, plain, scratch, nullptr, noise_, collect);
        if (r.Outcome != OutputOutcome::Finished) {
            result_.Output = r;
            return false;
        }
        ++tries_;
        Report();
    }
    if (reference_.empty()) {
        result_.Output.Outcome = OutputOutcome::NothingSelected;
        return false;
    }
    width_ = reference_.front().width();
    height_ = reference_.front().height();
    return true;
}

const Measure& SizeSearch::Evaluate(const SizeLimitChoice& c) {
    const Key key = KeyOf(c);
    if (auto found = measured_.find(key); found != measured_.end()) return found->second;
    Measure& m = measured_[key];
    if (Stopped()) return m;
    // The pictures the setting takes from the sample, and which reference picture each is.
    std::vector<size_t> taken;
    for (size_t s = 0; s < chunkStart_.size(); ++s) {
        const size_t begin = chunkStart_[s];
        const size_t end = s + 1 < chunkStart_.size() ? chunkStart_[s + 1] : reference_.size();
        for (int64_t j = 0;; ++j) {
            const auto i = begin + static_cast<size_t>(std::floor(
                                       j * job_.ImagesPerSecond / c.ImagesPerSecond + 1e-9));
            if (i >= end) break;
            taken.push_back(i);
        }
    }
    OutputSettings s = settings_;
    s.Palette = c.Palette;
    s.Colors = c.Colors;
    s.Dither = c.Dither;
    s.Lossy = c.Lossy;
    s.MaxBytes = 0;
    s.DelayCentiseconds = c.DelayHundredths;
    const std::string path = scratch_.path() + "/try.gif";
    try {
        TAnimatedGif gif(s, false, static_cast<int64_t>(taken.size()));
        const std::vector<Bitmap>& pictures = SampleAt(c.Width, c.Height);
        for (size_t i : taken) gif.Add(pictures[i]);
        gif.Save(path, [this](const JobProgress&) {
            if (cb_.LetEventsRun) cb_.LetEventsRun();
            return !Stopped();
        });
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return m;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return m;
    m.SampleBytes = st.st_size;
    // The header and colour table are paid once; the rest grows with the pictures.
    const int64_t fixed = std::min<int64_t>(m.SampleBytes, 1024);
    m.Estimate =
        fixed + static_cast<int64_t>(std::ceil(static_cast<double>(m.SampleBytes - fixed) *
                                               static_cast<double>(FullFrames(c.ImagesPerSecond)) /
                                               static_cast<double>(taken.size())));

    // Estimates only grow (scale_), so a setting above the limit never fits later: how close
    // its pictures come is never asked, and its file need not be decoded.
    if (static_cast<double>(m.Estimate) * scale_ > kMargin * limit_) {
        unlink(path.c_str());
        m.Valid = true;
        ++tries_;
        Report();
        return m;
    }
    std::vector<Bitmap> shown;
    std::vector<int> delays;
    if (!DecodeShown(path, shown, delays)) return m;
    unlink(path.c_str());
    // Each reference picture against the frame on screen at its time.
    std::vector<int64_t> starts(delays.size() + 1, 0);
    for (size_t k = 0; k < delays.size(); ++k) starts[k + 1] = starts[k] + delays[k];
    std::map<size_t, Bitmap> enlarged;
    double error = 0;
    size_t j = 0;
    for (size_t i = 0; i < reference_.size(); ++i) {
        while (j + 1 < taken.size() && taken[j + 1] <= i) ++j;
        const int64_t at = static_cast<int64_t>(j) * c.DelayHundredths;
        size_t k = 0;
        while (k + 1 < shown.size() && starts[k + 1] <= at) ++k;
        const Bitmap* picture = &shown[k];
        if (picture->width() != width_ || picture->height() != height_) {
            auto [place, fresh] = enlarged.try_emplace(k);
            if (fresh)
                place->second = Resample(shown[k], width_, height_, ResampleFilter::Lanczos3);
            picture = &place->second;
        }
        error += SquaredError(reference_[i], *picture);
    }
    const double samples = 3.0 * width_ * height_ * static_cast<double>(reference_.size());
    const double mse = error / samples;
    m.Psnr = mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
    m.Valid = true;
    ++tries_;
    Report();
    return m;
}

// For one rate and size: the asked palette, then "Best Quality" with each dither and tolerance
// at as many colours as fit.
std::vector<SizeLimitChoice> SizeSearch::Palettes(double ips, int width, int height) const {
    SizeLimitChoice base = Asked();
    base.ImagesPerSecond = ips;
    base.Width = width;
    base.Height = height;
    base.DelayHundredths = static_cast<uint16_t>(std::clamp<double>(
        RoundHalfEven(base.DelayHundredths * job_.ImagesPerSecond / ips), 0, 65535));
    std::vector<SizeLimitChoice> list;
    if (settings_.Palette != GifPalette::Best) list.push_back(base);
    const int strongest = std::max(settings_.Lossy, 32);
    // Past the asked rate and size only the undithered palettes are tried: dithering costs bytes
    // where they are scarcest, and halving the tries keeps the search near three conversions.
    const bool asked = ips == job_.ImagesPerSecond && width == width_;
    for (auto [dither, lossy] : {std::pair{settings_.Dither, settings_.Lossy},
                                 std::pair{settings_.Dither, std::max(settings_.Lossy, 16)},
                                 std::pair{false, settings_.Lossy}, std::pair{false, strongest}}) {
        if (dither && !asked) continue;
        for (int colors : kColorSteps) {
            SizeLimitChoice c = base;
            c.Palette = GifPalette::Best;
            c.Dither = dither;
            c.Lossy = lossy;
            c.Colors = colors;
            list.push_back(c);
        }
    }
    return list;
}

// Settings are measured in order, fewer colours only while more do not fit; the one with the
// highest PSNR among those that fit wins.
std::optional<SizeLimitChoice> SizeSearch::BestOf(const std::vector<SizeLimitChoice>& list) {
    std::optional<SizeLimitChoice> best;
    double bestPsnr = -1;
    std::map<std::tuple<int, int, bool, int>, bool> groupFits; // rate, width, dither, lossy
    for (const SizeLimitChoice& c : list) {
        const auto group = std::make_tuple(static_cast<int>(std::lround(c.ImagesPerSecond * 1000)),
                                           c.Width, c.Dither, c.Lossy);
        if (c.Palette == GifPalette::Best && c.Colors > 0 && groupFits[group]) continue;
        const Measure& m = Evaluate(c);
        if (Stopped()) return std::nullopt;
        if (!Fits(m)) continue;
        if (c.Palette == GifPalette::Best && c.Colors > 0) groupFits[group] = true;
        if (m.Psnr > bestPsnr) {
            bestPsnr = m.Psnr;
            best = c;
        }
    }
    return best;
}

std::optional<SizeLimitChoice> SizeSearch::Choose() {
    const double ips = job_.ImagesPerSecond;
    // The smallest setting first: when even it is above the limit, nothing else is tried.
    const int halfWidth = std::max(1, static_cast<int>(RoundHalfEven(width_ * 0.5)));
    const int halfHeight = std::max(1, static_cast<int>(RoundHalfEven(height_ * 0.5)));
    const SizeLimitChoice smallest =
        Palettes(keepRate_ ? ips : ips * 0.5, halfWidth, halfHeight).back();
    if (!Fits(Evaluate(smallest))) return std::nullopt;
    if (auto c = BestOf(Palettes(ips, width_, height_))) return c;
    if (!keepRate_) {
        const double rates[] = {ips * 0.8, ips * 2 / 3, ips * 0.5};
        std::vector<SizeLimitChoice> slower;
        for (double r : rates)
            for (const SizeLimitChoice& c : Palettes(r, width_, height_)) slower.push_back(c);
        if (auto c = BestOf(slower)) return c;
    }
    std::vector<SizeLimitChoice> smaller;
    for (double part : {0.8, 2.0 / 3, 0.5}) {
        const int w = std::max(1, static_cast<int>(RoundHalfEven(width_ * part)));
        const int h = std::max(1, static_cast<int>(RoundHalfEven(height_ * part)));
        for (const SizeLimitChoice& c : Palettes(keepRate_ ? ips : ips * 0.5, w, h))
            smaller.push_back(c);
    }
    return BestOf(smaller);
}

SizeLimitResult SizeSearch::Run() {
    result_.LimitBytes = limit_;
    if (scratch_.path().empty()) {
        result_.Output.Outcome = OutputOutcome::Refused;
        result_.Output.Refusal = OutputRefusal::FolderUnwritable;
        result_.Output.Reason = "cannot make a temporary folder to measure the size in";
        return result_;
    }
    // The target is asked about before anything is decoded, once for the whole search.
    OutputCallbacks toTarget = cb_;
    if (struct stat st; lstat(naming_.OneFileName().c_str(), &st) == 0) {
        const OverwriteAnswer answer =
            cb_.AskOverwrite ? cb_.AskOverwrite(naming_.OneFileName()) : OverwriteAnswer::No;
        if (answer == OverwriteAnswer::No || answer == OverwriteAnswer::Cancel) {
            result_.Output.Outcome = answer == OverwriteAnswer::Cancel ? OutputOutcome::Cancelled
                                                                       : OutputOutcome::Finished;
            result_.Output.FilesSkipped = 1;
            if (cb_.TargetsChecked) cb_.TargetsChecked();
            return result_;
        }
        toTarget.AskOverwrite = [](const std::string&) { return OverwriteAnswer::YesToAll; };
    }
    if (cb_.TargetsChecked && !cb_.TargetsChecked()) {
        result_.Output.Outcome = OutputOutcome::Cancelled;
        return result_;
    }
    toTarget.TargetsChecked = nullptr;
    if (!TakeSample()) return result_;
    while (!Stopped()) {
        std::optional<SizeLimitChoice> choice = Choose();
        if (Stopped()) break;
        if (!choice) {
            int64_t smallest = INT64_MAX;
            for (const auto& [key, m] : measured_)
                if (m.Valid)
                    smallest = std::min(smallest, static_cast<int64_t>(m.Estimate * scale_));
            result_.Smallest = smallest == INT64_MAX ? 0 : smallest;
            result_.Output = OutputResult{};
            return result_;
        }
        OutputSettings s = settings_;
        s.Palette = choice->Palette;
        s.Colors = choice->Colors;
        s.Dither = choice->Dither;
        s.Lossy = choice->Lossy;
        s.MaxBytes = limit_;
        s.DelayCentiseconds = choice->DelayHundredths;
        JobSettings j = job_;
        j.ImagesPerSecond = choice->ImagesPerSecond;
        j.FrameEstimate = FrameEstimateOf(j.RangeSeconds, j.ImagesPerSecond);
        j.OutputWidth = choice->Width;
        j.OutputHeight = choice->Height;
        const bool sameRate = choice->ImagesPerSecond == job_.ImagesPerSecond;
        result_.Output =
            GenerateOutput(source_, j, s, naming_, sameRate ? frames_ : nullptr, noise_, toTarget);
        ++result_.Conversions;
        const Measure& m = measured_[KeyOf(*choice)];
        if (result_.Output.Outcome != OutputOutcome::Finished) return result_;
        if (result_.Output.OversizeBytes == 0) {
            result_.Fits = result_.Output.FilesWritten > 0;
            result_.Chosen = *choice;
            result_.SamplePsnr = m.Psnr;
            struct stat st;
            if (stat(naming_.OneFileName().c_str(), &st) == 0) result_.Bytes = st.st_size;
            return result_;
        }
        // The sample promised less than the range gave: every estimate grows alike.
        scale_ = std::max(scale_ * 1.02, static_cast<double>(result_.Output.OversizeBytes) /
                                             static_cast<double>(std::max<int64_t>(1, m.Estimate)));
        if (result_.Conversions >= kMaxConversions) {
            result_.Smallest = result_.Output.OversizeBytes;
            return result_;
        }
    }
    result_.Output.Outcome = OutputOutcome::Stopped;
    return result_;
}

} // namespace

SizeLimitResult GenerateWithinSize(TVideoSource& source, const JobSettings& job,
                                   const OutputSettings& settings, const OutputNaming& naming,
                                   int64_t limitBytes, const TFrameList* frames, EffectNoise& noise,
                                   const OutputCallbacks& callbacks) {
    SizeSearch search(source, job, settings, naming, limitBytes, frames, noise, callbacks);
    try {
        return search.Run();
    } catch (const std::bad_alloc&) {
        SizeLimitResult result;
        result.LimitBytes = limitBytes;
        result.Output.Outcome = OutputOutcome::OutOfMemory;
        result.Output.Path = naming.OneFileName();
        return result;
    }
}
