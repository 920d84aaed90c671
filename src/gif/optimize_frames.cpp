#include "gif/optimize_frames.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gif/gif_image.h"
#include "gif/quick_sort.h"

namespace {

constexpr const char* kOptimizing = "Optimizing...";

struct ColorUse {
    int index;
    uint32_t count;
};

bool UsesMap(const TGIFSubImage& frame, const TGIFColorMap& map) {
    return &frame.ActiveColorMap() == &map;
}

std::vector<TGIFSubImage*> FramesUsing(TGIFImage& image, const TGIFColorMap& map) {
    std::vector<TGIFSubImage*> frames;
    for (int i = 0; i < image.Count(); ++i)
        if (UsesMap(image.Images(i), map)) frames.push_back(&image.Images(i));
    return frames;
}

int TransparentIndex(const TGIFSubImage& frame) {
    return frame.GraphicControl ? frame.GraphicControl->TransparentColorIndex() : 0;
}

bool HasDisposal(const TGIFSubImage& frame, int first, int last) {
    if (!frame.GraphicControl) return false;
    int disposal = frame.GraphicControl->Disposal();
    return disposal >= first && disposal <= last;
}

bool ContainsIndex(const TGIFSubImage& frame, int index) {
    return std::find(frame.Pixels.begin(), frame.Pixels.end(), index) != frame.Pixels.end();
}

struct Rect {
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
    bool Contains(const Rect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
};

Rect FrameRect(const TGIFSubImage& frame) {
    return {frame.Left(), frame.Top(), frame.Left() + frame.Width(), frame.Top() + frame.Height()};
}

Rect Intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Sorts the map's entries by decreasing use over the pixels of the frames that use it and drops
// the unused ones. A map already in that order is left alone, unused entries included.
void OptimizeColorMap(TGIFColorMap& map, const std::vector<TGIFSubImage*>& frames) {
    const int count = map.Count();
    if (count <= 1) return;
    map.Sorted = true;

    std::array<uint32_t, 256> uses{};
    for (const TGIFSubImage* frame : frames)
        for (uint8_t p : frame->Pixels) ++uses[p];
    std::vector<ColorUse> order(count);
    for (int i = 0; i < count; ++i) order[i] = {i, uses[i]};
    QuickSort(std::span(order),
              [](const ColorUse& a, const ColorUse& b) { return a.count > b.count; });

    // The sort is not stable, so compare uses rather than positions: swapping entries of
    // equal use would gain nothing and lose the unused entries of an already sorted map.
    bool inOrder = true;
    for (int k = 0; k < count && inOrder; ++k) inOrder = order[k].count == uses[k];
    if (inOrder) return;

    std::array<uint8_t, 256> newIndex{};
    for (int k = 0; k < 256; ++k) newIndex[k] = static_cast<uint8_t>(k);
    for (int k = 0; k < count; ++k) newIndex[order[k].index] = static_cast<uint8_t>(k);
    for (TGIFSubImage* frame : frames) {
        for (uint8_t& p : frame->Pixels) p = newIndex[p];
        if (frame->Transparent && frame->GraphicControl)
            frame->GraphicControl->SetTransparentColorIndex(newIndex[TransparentIndex(*frame)]);
        frame->FreeBitmap();
    }

    std::vector<RgbColor> colors(count);
    for (int k = 0; k < count; ++k) colors[k] = map.Colors(order[k].index);
    int used = count;
    for (int k = 0; k < count; ++k) {
        if (order[k].count == 0) {
            used = k;
            break;
        }
    }
    colors.resize(used);
    map.ImportPalette(colors);
    map.Sorted = true;
}

// A frame that uses the global map shares the transparent entry of the first other frame that
// has one, unless this frame's own pixels use that entry as a colour.
int ChooseTransparentIndex(TGIFImage& image, TGIFSubImage& frame) {
    if (!frame.ColorMap.Empty()) return frame.ColorMap.Add(RgbColor{0, 0, 0});
    TGIFColorMap& global = image.Header.ColorMap;
    for (int i = 0; i < image.Count(); ++i) {
        const TGIFSubImage& other = image.Images(i);
        if (&other == &frame || !other.Transparent || !other.ColorMap.Empty() ||
            !UsesMap(other, global))
            continue;
        if (!ContainsIndex(frame, TransparentIndex(other))) return TransparentIndex(other);
    }
    return global.Add(RgbColor{0, 0, 0});
}

bool CanTakeTransparentEntry(TGIFImage& image, const TGIFSubImage& frame) {
    const int count =
        frame.ColorMap.Empty() ? image.Header.ColorMap.Count() : frame.ColorMap.Count();
    return count >= 1 && count <= 255;
}

// Pixels that show the same colour as the reference frame at the same screen position become
// transparent, so that the reference shows through.
void MergeWithReference(TGIFImage& image, TGIFSubImage& frame, const TGIFSubImage& reference) {
    if (frame.Empty() || reference.Empty() || HasDisposal(reference, 2, 3)) return;
    const Rect overlap = Intersection(FrameRect(frame), FrameRect(reference));
    if (overlap.Empty()) return;

    const bool hadTransparency = frame.Transparent;
    int transparent = -1;
    if (hadTransparency)
        transparent = TransparentIndex(frame);
    else if (!CanTakeTransparentEntry(image, frame))
        return;

    const TGIFColorMap& frameMap = frame.ActiveColorMap();
    const TGIFColorMap& referenceMap = reference.ActiveColorMap();
    const int referenceTransparent = reference.Transparent ? TransparentIndex(reference) : -1;
    for (int y = overlap.top; y < overlap.bottom; ++y) {
        uint8_t* frameRow = frame.ScanLine(y - frame.Top());
        const uint8_t* referenceRow =
            reference.Pixels.data() + static_cast<size_t>(y - reference.Top()) * reference.Width();
        for (int x = overlap.left; x < overlap.right; ++x) {
            uint8_t& pixel = frameRow[x - frame.Left()];
            const int f = pixel;
            const int r = referenceRow[x - reference.Left()];
            if (f == transparent || r == referenceTransparent) continue;
            if (f >= frameMap.Count() || r >= referenceMap.Count() ||
                frameMap.Data()[f] != referenceMap.Data()[r])
                continue;
            if (transparent < 0) transparent = ChooseTransparentIndex(image, frame);
            pixel = static_cast<uint8_t>(transparent);
        }
    }

    if (!hadTransparency && transparent >= 0) {
        if (!frame.GraphicControl)
            frame.Extensions.Add(std::make_unique<TGIFGraphicControlExtension>(&frame));
        frame.GraphicControl->SetTransparent(true);
        frame.GraphicControl->SetTransparentColorIndex(transparent);
    }
    frame.FreeBitmap();
}

// Shrinks a transparent frame to the smallest rectangle holding all its opaque pixels; a frame
// with none is cleared and so becomes empty.
void CropFrame(TGIFSubImage& frame) {
    const int transparent = TransparentIndex(frame);
    const int width = frame.Width();
    const int height = frame.Height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = frame.Pixels.data() + static_cast<size_t>(y) * width;
        int first = 0;
        while (first < width && row[first] == transparent) ++first;
        if (first == width) continue;
        int last = width - 1;
        while (row[last] == transparent) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) {
        frame.Clear();
        return;
    }
    if (left == 0 && top == 0 && right == width - 1 && bottom == height - 1) return;

    const int newWidth = right - left + 1;
    const int newHeight = bottom - top + 1;
    std::vector<uint8_t> cropped(static_cast<size_t>(newWidth) * newHeight);
    for (int y = 0; y < newHeight; ++y) {
        const uint8_t* source = frame.Pixels.data() + static_cast<size_t>(top + y) * width + left;
        std::copy(source, source + newWidth, cropped.begin() + static_cast<size_t>(y) * newWidth);
    }
    frame.SetBounds(frame.Left() + left, frame.Top() + top, newWidth, newHeight);
    frame.Pixels = std::move(cropped);
    frame.FreeBitmap();
}

bool IsRemovableExtension(const TGIFExtension* extension) {
    return dynamic_cast<const TGIFCommentExtension*>(extension) != nullptr ||
           dynamic_cast<const TGIFTextExtension*>(extension) != nullptr ||
           dynamic_cast<const TGIFUnknownAppExtension*>(extension) != nullptr;
}

class FrameOptimizer {
public:
    FrameOptimizer(TGIFImage& image, TOptimizeSteps steps, TReductionKind reduction)
        : image_(image), steps_(steps), reduction_(reduction), maximum_(6 * image.Count()) {}

    void Run() {
        if (steps_.Contains(osColorMaps)) OptimizeColorMaps();
        if (steps_.Contains(osCleanup)) {
            DropUnusedTransparency();
            SimplifyDisposals();
        } else {
            counter_ += 2 * image_.Count();
        }
        if (steps_.Contains(osMergeUnchanged))
            MergeUnchanged();
        else
            counter_ += image_.Count();
        if (steps_.Contains(osCrop))
            Crop();
        else
            counter_ += image_.Count();
        counter_ += image_.Count();
        if (steps_.Contains(osCleanup))
            RemoveIneffectiveExtensions();
        else if (steps_.Contains(osReduceColors) && reduction_ == rkCustomPalette)
            throw GIFException(sGIFInvalidReduction);
    }

private:
    void Report() { image_.Progress(psRunning, counter_ * 100 / maximum_, false, kOptimizing); }

    void OptimizeColorMaps() {
        TGIFColorMap& global = image_.Header.ColorMap;
        if (!global.Empty()) OptimizeColorMap(global, FramesUsing(image_, global));
        for (int i = 0; i < image_.Count(); ++i) {
            ++counter_;
            TGIFSubImage& frame = image_.Images(i);
            if (frame.ColorMap.Empty()) continue;
            OptimizeColorMap(frame.ColorMap, {&frame});
            Report();
        }
    }

    void DropUnusedTransparency() {
        for (int i = 0; i < image_.Count(); ++i) {
            ++counter_;
            TGIFSubImage& frame = image_.Images(i);
            if (!frame.Transparent || ContainsIndex(frame, TransparentIndex(frame))) continue;
            if (frame.GraphicControl)
                frame.GraphicControl->SetTransparent(false);
            else
                frame.Transparent = false;
            Report();
        }
    }

    // Restoring to background (2) or to the previous picture (3) is pointless when the next,
    // opaque frame lies within this one.
    void SimplifyDisposals() {
        for (int i = 0; i < image_.Count() - 1; ++i) {
            ++counter_;
            TGIFSubImage& frame = image_.Images(i);
            const TGIFSubImage& next = image_.Images(i + 1);
            if (!HasDisposal(frame, 2, 3) || next.Transparent) continue;
            const Rect rect = FrameRect(frame);
            const Rect nextRect = FrameRect(next);
            if (Intersection(rect, nextRect).Empty()) continue;
            if (rect.Contains(nextRect)) frame.GraphicControl->SetDisposal(0);
            Report();
        }
    }

    void MergeUnchanged() {
        for (int i = image_.Count() - 1; i >= 1; --i) {
            ++counter_;
            int j = i - 1;
            while (j > 0 && HasDisposal(image_.Images(j), 3, 3)) --j;
            MergeWithReference(image_, image_.Images(i), image_.Images(j));
            Report();
        }
    }

    void Crop() {
        for (int i = image_.Count() - 1; i >= 0; --i) {
            ++counter_;
            TGIFSubImage& frame = image_.Images(i);
            if (frame.Empty() || !frame.Transparent) continue;
            const uint16_t delay = frame.GraphicControl ? frame.GraphicControl->Delay() : 0;
            CropFrame(frame);
            if (frame.Empty()) {
                // The frame showed nothing new, but its time on screen must not be lost.
                if (i > 0 && image_.Images(i - 1).GraphicControl) {
                    TGIFGraphicControlExtension& previous = *image_.Images(i - 1).GraphicControl;
                    previous.SetDelay(
                        static_cast<uint16_t>(std::min(previous.Delay() + delay, 0xFFFF)));
                }
                image_.Frames.Delete(i);
            }
            Report();
        }
    }

    void RemoveIneffectiveExtensions() {
        for (int i = image_.Count() - 1; i >= 0; --i) {
            TGIFSubImage& frame = image_.Images(i);
            for (int k = frame.Extensions.Count() - 1; k >= 0; --k) {
                const TGIFExtension* extension = frame.Extensions[k];
                const bool loop = dynamic_cast<const TGIFAppExtNSLoop*>(extension) != nullptr;
                if (IsRemovableExtension(extension) || (loop && (i > 0 || image_.Count() == 1)))
                    frame.Extensions.Delete(k);
            }
            const bool single = image_.Count() == 1;
            if (const TGIFGraphicControlExtension* control = frame.GraphicControl) {
                if ((control->Delay() == 0 || single) && !frame.Transparent &&
                    !control->UserInput() && (control->Disposal() < 2 || single))
                    frame.Extensions.Remove(control);
            }
            if (frame.Empty() && frame.Extensions.Empty()) image_.Frames.Delete(i);
        }
        Report();
    }

    TGIFImage& image_;
    TOptimizeSteps steps_;
    TReductionKind reduction_;
    int counter_ = 0;
    const int maximum_;
};

} // namespace

void OptimizeFrames(TGIFImage& image, TOptimizeSteps steps, TReductionKind reduction,
                    [[maybe_unused]] TDitherKind dither, [[maybe_unused]] int32_t bits) {
    if (image.Empty()) return;
    // Merging and cropping read the pixels by row and column.
    for (const auto& frame : image.Frames) frame->CheckPixels();
    image.Progress(psStarting, 0, false, kOptimizing);
    try {
        FrameOptimizer(image, steps, reduction).Run();
    } catch (...) {
        image.Progress(psEnding, 0, false, kOptimizing);
        throw;
    }
    image.Progress(psEnding, 100, false, kOptimizing);
}
