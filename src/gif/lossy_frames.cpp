#include "gif/lossy_frames.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gif/gif_image.h"

namespace {

constexpr int kBlock = 8;

uint32_t Key(const RgbColor& c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

bool SuitableFrame(const TGIFSubImage& frame, int width, int height) {
    if (frame.Left() != 0 || frame.Top() != 0 || frame.Width() != width ||
        frame.Height() != height || frame.Transparent ||
        frame.Pixels.size() != size_t(frame.Width()) * frame.Height())
        return false;
    return !(frame.GraphicControl && frame.GraphicControl->Disposal() >= 2);
}

bool Suitable(const TGIFImage& image) {
    for (int i = 0; i < image.Count(); ++i)
        if (!SuitableFrame(image.Images(i), image.Width(), image.Height())) return false;
    return true;
}

bool UsesEveryEntry(const std::vector<uint8_t>& pixels) {
    bool used[256] = {};
    int count = 0;
    for (uint8_t p : pixels)
        if (!used[p]) {
            used[p] = true;
            if (++count == 256) return true;
        }
    return false;
}

} // namespace

void KeepWithinTolerance(TGIFImage& image, int tolerance) {
    if (tolerance <= 0 || image.Count() < 2 || !Suitable(image)) return;
    TToleranceScreen screen(tolerance);
    for (int i = 0; i < image.Count(); ++i) screen.Keep(image.Images(i));
}

void TToleranceScreen::Keep(TGIFSubImage& frame) {
    if (tolerance_ <= 0 || stopped_) return;
    if (screen_.empty()) {
        width_ = frame.Width();
        height_ = frame.Height();
    }
    if (width_ <= 0 || height_ <= 0 || !SuitableFrame(frame, width_, height_)) {
        stopped_ = true;
        screen_ = {};
        shownIndices_ = {};
        return;
    }
    const bool first = screen_.empty();
    if (first) screen_.resize(size_t(width_) * height_);
    if (!first) {
        // A frame that would use all 256 entries keeps its own pixels: no entry would be left
        // to let the screen show through, so repeating it would cost quality and save nothing.
        std::vector<uint8_t> own;
        const bool full = frame.ActiveColorMap().Count() >= 256;
        if (full) own = frame.Pixels;
        if (RepeatBlocks(frame)) {
            if (full && UsesEveryEntry(frame.Pixels))
                frame.Pixels = std::move(own);
            else
                frame.FreeBitmap();
        }
    }

    const TGIFColorMap& map = frame.ActiveColorMap();
    const RgbColor* colors = map.Data();
    const int count = map.Count();
    for (size_t p = 0; p < screen_.size(); ++p)
        if (frame.Pixels[p] < count) screen_[p] = colors[frame.Pixels[p]];
    shownIndices_ = frame.Pixels;
    shownMap_.assign(colors, colors + count);
}

// Whole blocks repeat the screen, never scattered pixels: those would code longer than the
// frame's own pixels. A block qualifies when its mean colour is within half the tolerance of the
// screen's and no pixel is off by more than twice it, so that a dithered block, whose pixels
// differ from the screen's pattern one by one, still counts as unchanged when it shows the same
// colours.
bool TToleranceScreen::RepeatBlocks(TGIFSubImage& frame) {
    const TGIFColorMap& map = frame.ActiveColorMap();
    const RgbColor* colors = map.Data();
    const int count = map.Count();
    // A frame with the screen's map finds the screen's entry directly.
    const bool sameMap = std::equal(colors, colors + count, shownMap_.begin(), shownMap_.end());
    std::unordered_map<uint32_t, uint8_t> entryOf;
    if (!sameMap)
        for (int k = count - 1; k >= 0; --k) entryOf[Key(colors[k])] = uint8_t(k);
    const int tolerance = tolerance_;
    bool changed = false;
    std::vector<std::pair<size_t, uint8_t>> repeat;
    for (int top = 0; top < height_; top += kBlock)
        for (int left = 0; left < width_; left += kBlock) {
            const int bottom = std::min(top + kBlock, height_);
            const int right = std::min(left + kBlock, width_);
            long sum[3] = {0, 0, 0};
            int worst = 0;
            bool usable = true;
            for (int y = top; y < bottom && usable; ++y)
                for (int x = left; x < right; ++x) {
                    const size_t p = size_t(y) * width_ + x;
                    const uint8_t index = frame.Pixels[p];
                    if (index >= count) {
                        usable = false;
                        break;
                    }
                    const RgbColor& c = colors[index];
                    const RgbColor& s = screen_[p];
                    const int d[3] = {c.r - s.r, c.g - s.g, c.b - s.b};
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += d[k];
                        worst = std::max(worst, std::abs(d[k]));
                    }
                }
            const long n = long(bottom - top) * (right - left);
            if (!usable || worst == 0 || worst > 2 * tolerance) continue;
            if (std::abs(sum[0]) * 2 > tolerance * n || std::abs(sum[1]) * 2 > tolerance * n ||
                std::abs(sum[2]) * 2 > tolerance * n)
                continue;
            // Every pixel must find the screen's colour in the frame's map.
            repeat.clear();
            for (int y = top; y < bottom && usable; ++y)
                for (int x = left; x < right; ++x) {
                    const size_t p = size_t(y) * width_ + x;
                    if (sameMap) {
                        repeat.emplace_back(p, shownIndices_[p]);
                        continue;
                    }
                    const auto found = entryOf.find(Key(screen_[p]));
                    if (found == entryOf.end()) {
                        usable = false;
                        break;
                    }
                    repeat.emplace_back(p, found->second);
                }
            if (!usable) continue;
            for (const auto& [p, index] : repeat) frame.Pixels[p] = index;
            changed = true;
        }
    return changed;
}
