/*
 * Merges the colour maps of a GIF's frames into one global table and rewrites the pixels to match.
 * A histogram per source map counts how often its entries are used. Pointers to the used entries
 * are then pooled, equal colours folded together, and the most used ones given slots. The chosen
 * NewIndex is stored in the histograms' own entries, which is where Remap later reads it. Optimize
 * handles a whole image; Collect, Build and Remap do the same with frames handed in one by one.
 * State accumulates and is not reset, so one optimizer serves one pass.
 */
#include "gif/merge_color_maps.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "gif/gif_image.h"
#include "gif/quick_sort.h"

namespace {

bool ByDecreasingUse(const THistogramEntry* a, const THistogramEntry* b) {
    return a->Count > b->Count;
}

int ChannelSum(RgbColor c) {
    return c.r + c.g + c.b;
}

} // namespace

// Entries start in map order, so a pixel value is also a position in Entries. Prune ends that, so
// all counting must come first.
THistogram::THistogram(TGIFColorMap& map) : Map(map), Entries(map.Count()) {
    for (int i = 0; i < map.Count(); ++i) {
        Entries[i].Index = i;
        Entries[i].Color = map.Colors(i);
    }
}

bool THistogram::Collect(TGIFSubImage& frame) {
    Frames.push_back(&frame);
    const bool transparent = frame.Transparent && frame.GraphicControl;
    // -1 equals no uint8_t pixel, so an opaque frame has all its pixels counted.
    const int transparentIndex = transparent ? frame.GraphicControl->TransparentColorIndex() : -1;
    bool transparentSeen = false;
    const int count = static_cast<int>(Entries.size());
    for (uint8_t& p : frame.Pixels) {
        if (p == transparentIndex) {
            transparentSeen = true;
            continue;
        }
        if (p >= count) {
            frame.Warning(gsWarning, sGIFBadColor);
            p = 0;
        }
        ++Entries[p].Count;
    }
    if (transparent && !transparentSeen) {
        frame.GraphicControl->SetTransparentColorIndex(0);
        frame.GraphicControl->SetTransparent(false);
    }
    return transparentSeen;
}

void THistogram::Prune() {
    std::vector<THistogramEntry*> order(Entries.size());
    for (size_t i = 0; i < Entries.size(); ++i) order[i] = &Entries[i];
    QuickSort(std::span(order), ByDecreasingUse);
    std::vector<THistogramEntry> sorted;
    for (const THistogramEntry* entry : order) {
        // The order is decreasing, so the first zero count means the rest are unused too.
        if (entry->Count == 0) break;
        sorted.push_back(*entry);
    }
    Entries = std::move(sorted);
}

void THistogram::Remap(bool transparencyInUse, int newTransparentIndex) {
    std::array<uint8_t, 256> newIndex{};
    for (const THistogramEntry& entry : Entries)
        newIndex[entry.Index] = static_cast<uint8_t>(entry.NewIndex);
    for (TGIFSubImage* frame : Frames) {
        const bool transparent = transparencyInUse && frame->Transparent && frame->GraphicControl;
        const int oldTransparent =
            transparent ? frame->GraphicControl->TransparentColorIndex() : -1;
        // Each pixel is looked up once by its old value, so overlapping old and new numbers do no
        // harm; a second Remap would scramble the frame.
        for (uint8_t& p : frame->Pixels)
            p = p == oldTransparent ? static_cast<uint8_t>(newTransparentIndex) : newIndex[p];
        if (transparent) frame->GraphicControl->SetTransparentColorIndex(newTransparentIndex);
    }
}

TColorMapOptimizer::TColorMapOptimizer(TGIFImage& image) : image_(image) {}

void TColorMapOptimizer::Optimize() {
    Analyze();
    for (auto& histogram : histograms_) histogram->Prune();
    CombineEntries();
    FoldDuplicates();
    BuildColorTable();
    ApplyColorTable();
    for (auto& histogram : histograms_) histogram->Remap(transparencyInUse_, transparentIndex_);
    for (int i = 0; i < image_.Count(); ++i) image_.Images(i).FreeBitmap();
}

void TColorMapOptimizer::Collect(TGIFSubImage& frame) {
    if (frame.Empty() || frame.ColorMap.Empty()) return;
    auto histogram = std::make_unique<THistogram>(frame.ColorMap);
    // Unlike ||, |= still calls Collect when the flag is already true.
    transparencyInUse_ |= histogram->Collect(frame);
    histogram->Prune();
    histogramOf_[&frame] = histogram.get();
    histograms_.push_back(std::move(histogram));
}

void TColorMapOptimizer::Build() {
    CombineEntries();
    FoldDuplicates();
    BuildColorTable();
    ApplyColorTable();
}

// Lookup is by address, so the frame object must not move after Collect. Frames that Collect
// skipped have no entry and keep their pixels.
void TColorMapOptimizer::Remap(TGIFSubImage& frame) {
    const auto found = histogramOf_.find(&frame);
    if (found != histogramOf_.end()) found->second->Remap(transparencyInUse_, transparentIndex_);
    frame.FreeBitmap();
}

void TColorMapOptimizer::Analyze() {
    TGIFColorMap& global = image_.Header.ColorMap;
    if (!global.Empty()) {
        auto histogram = std::make_unique<THistogram>(global);
        for (int i = 0; i < image_.Count(); ++i) {
            TGIFSubImage& frame = image_.Images(i);
            if (!frame.Empty() && frame.ColorMap.Empty())
                transparencyInUse_ |= histogram->Collect(frame);
        }
        if (!histogram->Frames.empty()) histograms_.push_back(std::move(histogram));
    }
    for (int i = 0; i < image_.Count(); ++i) {
        TGIFSubImage& frame = image_.Images(i);
        if (frame.Empty() || frame.ColorMap.Empty()) continue;
        auto histogram = std::make_unique<THistogram>(frame.ColorMap);
        transparencyInUse_ |= histogram->Collect(frame);
        histograms_.push_back(std::move(histogram));
    }
}

// Stores pointers into the Entries vectors, so no Prune may follow: it replaces their storage.
void TColorMapOptimizer::CombineEntries() {
    for (auto& histogram : histograms_)
        for (THistogramEntry& entry : histogram->Entries) entries_.push_back(&entry);
}

// Sorting by key puts equal colours side by side, and the first of each run absorbs the others.
// Counts 5, 3 and 2 become 10, 0 and 0, with both zeros pointing straight at the first.
void TColorMapOptimizer::FoldDuplicates() {
    QuickSort(std::span(entries_), [](const THistogramEntry* a, const THistogramEntry* b) {
        return a->Key() > b->Key();
    });
    size_t run = 0;
    for (size_t i = 1; i < entries_.size(); ++i) {
        if (entries_[i]->Key() != entries_[run]->Key()) {
            run = i;
            continue;
        }
        entries_[run]->Count += entries_[i]->Count;
        entries_[i]->Count = 0;
        entries_[i]->Master = entries_[run];
    }
}

void TColorMapOptimizer::BuildColorTable() {
    QuickSort(std::span(entries_), ByDecreasingUse);
    // With transparency one of the 256 slots is held back for the transparent entry.
    const int limit = transparencyInUse_ ? 255 : 256;
    const int total = static_cast<int>(entries_.size());
    count_ = 0;
    while (count_ < total && count_ < limit && entries_[count_]->Count != 0) {
        entries_[count_]->NewIndex = count_;
        colors_[count_] = entries_[count_]->Color;
        ++count_;
    }
    for (int k = count_; k < total; ++k) {
        THistogramEntry& entry = *entries_[k];
        // Folded entries have count 0 and sort behind every master, so the master's NewIndex is
        // already set, whether it was kept or approximated.
        if (entry.Count == 0 && entry.Master) {
            entry.NewIndex = entry.Master->NewIndex;
            continue;
        }
        // Colours that did not fit go to the kept colour with the nearest channel sum.
        int best = 0;
        // 765 is 3 * 255, the largest possible distance. On a tie the lower index stays, which is
        // used at least as much.
        int bestDistance = 765;
        const int sum = ChannelSum(entry.Color);
        for (int c = 0; c < count_; ++c) {
            const int distance = std::abs(sum - ChannelSum(colors_[c]));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = c;
            }
        }
        entry.NewIndex = best;
    }
    // Added after the nearest-colour search so that no opaque colour can land on it. With 300
    // colours, 0 to 254 are kept and 255 is transparent.
    if (transparencyInUse_) {
        transparentIndex_ = count_;
        colors_[count_] = RgbColor{0, 0, 0};
        ++count_;
    }
}

void TColorMapOptimizer::ApplyColorTable() {
    // Clearing the maps loses nothing, since the entries and colors_ hold their own copies of the
    // colours.
    for (int i = 0; i < image_.Count(); ++i) image_.Images(i).ColorMap.Clear();
    TGIFColorMap& global = image_.Header.ColorMap;
    global.ImportPalette(std::vector<RgbColor>(colors_.begin(), colors_.begin() + count_));
    global.Sorted = true;
}

void MergeColorMaps(TGIFImage& image) {
    TColorMapOptimizer(image).Optimize();
}
