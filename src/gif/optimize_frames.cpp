#include "gif/optimize_frames.h"

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

#include "gif/gif_image.h"
#include "gif/lzw_encoder.h"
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

// The length of a block of indices as the frame writer codes it. The trials of one document
// share the encoder and its tables.
class CodedLength {
public:
    size_t operator()(const std::vector<uint8_t>& pixels, int width, int height, int bits) {
        counter_.count = 0;
        encoder_.Compress(stream_, bits, 256, pixels.data(), false, height, width);
        return counter_.count;
    }

private:
    struct Counter final : std::streambuf {
        size_t count = 0;
        int_type overflow(int_type c) override {
            ++count;
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char*, std::streamsize n) override {
            count += static_cast<size_t>(n);
            return n;
        }
    };
    Counter counter_;
    std::ostream stream_{&counter_};
    TLZWEncoder encoder_;
};

int BitsFor(int colors) {
    int bits = 1;
    while ((1 << bits) < colors) ++bits;
    return bits;
}

// The pixels of a frame-relative rectangle, row by row.
std::vector<uint8_t> Block(const std::vector<uint8_t>& pixels, int width, const Rect& r) {
    std::vector<uint8_t> block;
    block.reserve(static_cast<size_t>(r.right - r.left) * (r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y) {
        const auto row = pixels.begin() + static_cast<ptrdiff_t>(y) * width;
        block.insert(block.end(), row + r.left, row + r.right);
    }
    return block;
}

// The frame shrinks to a rectangle of its own (frame-relative); the screen does not change.
void CropTo(TGIFSubImage& frame, const Rect& r) {
    if (r.left == 0 && r.top == 0 && r.right == frame.Width() && r.bottom == frame.Height()) return;
    std::vector<uint8_t> cropped = Block(frame.Pixels, frame.Width(), r);
    frame.SetBounds(frame.Left() + r.left, frame.Top() + r.top, r.right - r.left, r.bottom - r.top);
    frame.Pixels = std::move(cropped);
    frame.FreeBitmap();
}

// Pixels that show the same colour as the reference frame at the same screen position can become
// transparent, so that the reference shows through. Scattered transparent pixels can code longer
// than the colours they replace, though (noise does that): the frame then keeps its own pixels,
// cropped to the rectangle that holds every changed one, since the reference shows around it.
// Both forms give the same picture on the screen; the shorter one wins, the opaque one on a tie.
void MergeWithReference(TGIFImage& image, TGIFSubImage& frame, const TGIFSubImage& reference,
                        CodedLength& codedLength) {
    if (frame.Empty() || reference.Empty() || HasDisposal(reference, 2, 3)) return;
    const Rect overlap = Intersection(FrameRect(frame), FrameRect(reference));
    if (overlap.Empty()) return;

    const bool hadTransparency = frame.Transparent;
    int transparent = -1;
    if (hadTransparency)
        transparent = TransparentIndex(frame);
    else if (!CanTakeTransparentEntry(image, frame))
        return;

    const int width = frame.Width(), height = frame.Height();
    const TGIFColorMap& frameMap = frame.ActiveColorMap();
    const TGIFColorMap& referenceMap = reference.ActiveColorMap();
    const int referenceTransparent = reference.Transparent ? TransparentIndex(reference) : -1;
    std::vector<bool> unchanged(static_cast<size_t>(width) * height, false);
    bool anyUnchanged = false;
    for (int y = overlap.top; y < overlap.bottom; ++y) {
        const uint8_t* frameRow = frame.ScanLine(y - frame.Top());
        const uint8_t* referenceRow =
            reference.Pixels.data() + static_cast<size_t>(y - reference.Top()) * reference.Width();
        for (int x = overlap.left; x < overlap.right; ++x) {
            const int f = frameRow[x - frame.Left()];
            const int r = referenceRow[x - reference.Left()];
            if (f == transparent || r == referenceTransparent) continue;
            if (f >= frameMap.Count() || r >= referenceMap.Count() ||
                frameMap.Data()[f] != referenceMap.Data()[r])
                continue;
            unchanged[static_cast<size_t>(y - frame.Top()) * width + (x - frame.Left())] = true;
            anyUnchanged = true;
        }
    }
    if (!anyUnchanged) return;

    // What must be drawn: pixels neither unchanged nor transparent already.
    Rect drawn{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            if (unchanged[at] || frame.Pixels[at] == transparent) continue;
            drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x + 1),
                     std::max(drawn.bottom, y + 1)};
        }
    }
    if (!drawn.Empty()) {
        // The merged form would use the map's next entry unless the frame has one already.
        const int mapCount = frameMap.Count();
        const int trial = hadTransparency ? transparent : mapCount;
        const int bits = BitsFor(mapCount + (hadTransparency ? 0 : 1));
        std::vector<uint8_t> merged = frame.Pixels;
        for (size_t at = 0; at < merged.size(); ++at)
            if (unchanged[at]) merged[at] = static_cast<uint8_t>(trial);
        const int w = drawn.right - drawn.left, h = drawn.bottom - drawn.top;
        if (codedLength(Block(frame.Pixels, width, drawn), w, h, bits) <=
            codedLength(Block(merged, width, drawn), w, h, bits)) {
            CropTo(frame, drawn);
            return;
        }
    }

    for (size_t at = 0; at < frame.Pixels.size(); ++at) {
        if (!unchanged[at]) continue;
        if (transparent < 0) transparent = ChooseTransparentIndex(image, frame);
        frame.Pixels[at] = static_cast<uint8_t>(transparent);
    }
    if (!hadTransparency) {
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
    CropTo(frame, {left, top, right + 1, bottom + 1});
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
            MergeWithReference(image_, image_.Images(i), image_.Images(j), codedLength_);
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
    CodedLength codedLength_;
};

} // namespace

void OptimizeFrames(TGIFImage& image, TOptimizeSteps steps, TReductionKind reduction,
                    [[maybe_unused]] TDitherKind dither, [[maybe_unused]] int32_t bits) {
    if (image.Empty()) return;
    // Merging and cropping read the pixels by row and column.
    for (const auto& frame : image.Frames) frame->CheckPixels();
    try {
        image.Progress(psStarting, 0, false, kOptimizing);
        FrameOptimizer(image, steps, reduction).Run();
    } catch (...) {
        image.Progress(psEnding, 0, false, kOptimizing);
        throw;
    }
    image.Progress(psEnding, 100, false, kOptimizing);
}

struct TIncrementalOptimizer::Lengths {
    CodedLength length;
};

TIncrementalOptimizer::TIncrementalOptimizer(TGIFImage& image)
    : image_(image), referenceDocument_(std::make_unique<TGIFImage>()),
      codedLength_(std::make_unique<Lengths>()) {}

TIncrementalOptimizer::~TIncrementalOptimizer() = default;

namespace {

// The frame as the next one compares with it: bounds, pixels, colours and transparency.
std::unique_ptr<TGIFSubImage> ReferenceCopy(TGIFImage& document, const TGIFSubImage& frame) {
    auto copy = std::make_unique<TGIFSubImage>(&document);
    copy->SetBounds(frame.Left(), frame.Top(), frame.Width(), frame.Height());
    copy->Pixels = frame.Pixels;
    const TGIFColorMap& map = frame.ActiveColorMap();
    copy->ColorMap.ImportPalette(std::vector<RgbColor>(map.Data(), map.Data() + map.Count()));
    if (frame.GraphicControl) {
        auto control = std::make_unique<TGIFGraphicControlExtension>(copy.get());
        control->SetDisposal(frame.GraphicControl->Disposal());
        control->SetTransparentColorIndex(frame.GraphicControl->TransparentColorIndex());
        control->SetTransparent(frame.Transparent);
        copy->Extensions.Add(std::move(control));
    }
    return copy;
}

} // namespace

void TIncrementalOptimizer::Add() {
    const int index = image_.Count() - 1;
    if (index < settled_) return;
    TGIFSubImage& frame = image_.Images(index);
    frame.CheckPixels();
    if (!frame.ColorMap.Empty()) OptimizeColorMap(frame.ColorMap, {&frame});
    if (frame.Transparent && !ContainsIndex(frame, TransparentIndex(frame))) {
        if (frame.GraphicControl)
            frame.GraphicControl->SetTransparent(false);
        else
            frame.Transparent = false;
    }
    // The next frame compares with this one as it is before its own merge.
    auto next = ReferenceCopy(*referenceDocument_, frame);
    if (reference_) MergeWithReference(image_, frame, *reference_, codedLength_->length);
    referenceDocument_->Frames.Clear();
    reference_ = next.get();
    referenceDocument_->AddFrame(std::move(next));

    if (!frame.Empty() && frame.Transparent) {
        const uint16_t delay = frame.GraphicControl ? frame.GraphicControl->Delay() : 0;
        CropFrame(frame);
        if (frame.Empty()) {
            // The frame showed nothing new, but its time on screen must not be lost.
            if (index > 0 && image_.Images(index - 1).GraphicControl) {
                TGIFGraphicControlExtension& previous = *image_.Images(index - 1).GraphicControl;
                previous.SetDelay(
                    static_cast<uint16_t>(std::min(previous.Delay() + delay, 0xFFFF)));
            }
            image_.Frames.Delete(index);
            return;
        }
    }
    // A later frame stands: the one before is final, and the animation has two frames or more.
    if (index > settled_) Settle(index - 1, false);
}

void TIncrementalOptimizer::Finish() {
    if (settled_ < image_.Count()) Settle(image_.Count() - 1, image_.Count() == 1);
    referenceDocument_->Frames.Clear();
    reference_ = nullptr;
}

// The clean-up step for one frame, once no later frame can change it.
void TIncrementalOptimizer::Settle(int index, bool single) {
    TGIFSubImage& frame = image_.Images(index);
    for (int k = frame.Extensions.Count() - 1; k >= 0; --k) {
        const TGIFExtension* extension = frame.Extensions[k];
        const bool loop = dynamic_cast<const TGIFAppExtNSLoop*>(extension) != nullptr;
        if (IsRemovableExtension(extension) || (loop && (index > 0 || single)))
            frame.Extensions.Delete(k);
    }
    if (const TGIFGraphicControlExtension* control = frame.GraphicControl) {
        if ((control->Delay() == 0 || single) && !frame.Transparent && !control->UserInput() &&
            (control->Disposal() < 2 || single))
            frame.Extensions.Remove(control);
    }
    settled_ = index + 1;
}
