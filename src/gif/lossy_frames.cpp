#include "gif/lossy_frames.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "gif/gif_image.h"

namespace {

constexpr int kBlock = 8;

uint32_t Key(const RgbColor& c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

bool Suitable(const TGIFImage& image) {
    for (int i = 0; i < image.Count(); ++i) {
        const TGIFSubImage& frame = image.Images(i);
        if (frame.Left() != 0 || frame.Top() != 0 || frame.Width() != image.Width() ||
            frame.Height() != image.Height() || frame.Transparent ||
            frame.Pixels.size() != size_t(frame.Width()) * frame.Height())
            return false;
        if (frame.GraphicControl && frame.GraphicControl->Disposal() >= 2) return false;
    }
    return true;
}

} // namespace

void KeepWithinTolerance(TGIFImage& image, int tolerance) {
    if (tolerance <= 0 || image.Count() < 2 || !Suitable(image)) return;
    const size_t pixels = size_t(image.Width()) * image.Height();
    // What the screen shows, as colours, after the frames so far.
    std::vector<RgbColor> screen(pixels);
    const TGIFColorMap* shownMap = nullptr;
    for (int i = 0; i < image.Count(); ++i) {
        TGIFSubImage& frame = image.Images(i);
        const TGIFColorMap& map = frame.ActiveColorMap();
        const RgbColor* colors = map.Data();
        const int count = map.Count();
        if (i > 0) {
            // Frames that share the screen's map find the screen's entry directly.
            const TGIFSubImage& previous = image.Images(i - 1);
            const bool sameMap = &map == shownMap;
            std::unordered_map<uint32_t, uint8_t> entryOf;
            if (!sameMap)
                for (int k = count - 1; k >= 0; --k) entryOf[Key(colors[k])] = uint8_t(k);
            bool changed = false;
            // Whole blocks repeat the screen, never scattered pixels: those would code longer
            // than the frame's own pixels. A block qualifies when its mean colour is within
            // half the tolerance of the screen's and no pixel is off by more than twice it, so
            // that a dithered block, whose pixels differ from the screen's pattern one by one,
            // still counts as unchanged when it shows the same colours.
            const int width = image.Width(), height = image.Height();
            for (int top = 0; top < height; top += kBlock)
                for (int left = 0; left < width; left += kBlock) {
                    const int bottom = std::min(top + kBlock, height);
                    const int right = std::min(left + kBlock, width);
                    long sum[3] = {0, 0, 0};
                    int worst = 0;
                    bool usable = true;
                    for (int y = top; y < bottom && usable; ++y)
                        for (int x = left; x < right; ++x) {
                            const size_t p = size_t(y) * width + x;
                            const uint8_t index = frame.Pixels[p];
                            if (index >= count) {
                                usable = false;
                                break;
                            }
                            const RgbColor& c = colors[index];
                            const RgbColor& s = screen[p];
                            const int d[3] = {c.r - s.r, c.g - s.g, c.b - s.b};
                            for (int k = 0; k < 3; ++k) {
                                sum[k] += d[k];
                                worst = std::max(worst, std::abs(d[k]));
                            }
                        }
                    const long n = long(bottom - top) * (right - left);
                    if (!usable || worst == 0 || worst > 2 * tolerance) continue;
                    if (std::abs(sum[0]) * 2 > tolerance * n ||
                        std::abs(sum[1]) * 2 > tolerance * n ||
                        std::abs(sum[2]) * 2 > tolerance * n)
                        continue;
                    // Every pixel must find the screen's colour in the frame's map.
                    std::vector<std::pair<size_t, uint8_t>> repeat;
                    for (int y = top; y < bottom && usable; ++y)
                        for (int x = left; x < right; ++x) {
                            const size_t p = size_t(y) * width + x;
                            if (sameMap) {
                                repeat.emplace_back(p, previous.Pixels[p]);
                                continue;
                            }
                            const auto found = entryOf.find(Key(screen[p]));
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
            if (changed) frame.FreeBitmap();
        }
        for (size_t p = 0; p < pixels; ++p)
            if (frame.Pixels[p] < count) screen[p] = colors[frame.Pixels[p]];
        shownMap = &map;
    }
}
