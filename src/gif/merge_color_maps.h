#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/bitmap.h"

class TGIFImage;
class TGIFColorMap;
class TGIFSubImage;

struct THistogramEntry {
    uint32_t Count = 0;
    int Index = 0;      // in its own map
    int NewIndex = 256; // in the merged table; 256 until assigned
    RgbColor Color;
    // Set when this entry's colour was folded into another entry of the same colour.
    THistogramEntry* Master = nullptr;

    uint32_t Key() const { return Color.r + 256u * Color.g + 65536u * Color.b; }
};

// The use of one colour map by the frames that show it.
class THistogram {
public:
    explicit THistogram(TGIFColorMap& map);

    TGIFColorMap& Map;
    std::vector<TGIFSubImage*> Frames;
    std::vector<THistogramEntry> Entries;

    // Counts the frame's opaque pixels. A pixel outside the map becomes 0 (with the warning
    // "Color not in color table"). A transparent index that no pixel uses switches the frame's
    // transparency off; returns whether the frame keeps transparency.
    bool Collect(TGIFSubImage& frame);
    // Orders the entries by decreasing use and drops the unused ones.
    void Prune();
    // Rewrites the pixels of its frames with the new indices; with transparency in use, the
    // transparent pixels of transparent frames take newTransparentIndex.
    void Remap(bool transparencyInUse, int newTransparentIndex);
};

// Replaces every frame's colour map by one global table of the (at most 256) most used colours.
class TColorMapOptimizer {
public:
    explicit TColorMapOptimizer(TGIFImage& image);
    void Optimize();

    // The same for an animation whose frames each have their own colour map and come one at
    // a time: Collect each frame once it is final, Build once all are in (the document then
    // has the merged table and no local maps), and Remap each frame before it is written.
    // Between Collect and Remap the frame's pixels may be kept elsewhere.
    void Collect(TGIFSubImage& frame);
    void Build();
    void Remap(TGIFSubImage& frame);

private:
    void Analyze();
    void CombineEntries();
    void FoldDuplicates();
    void BuildColorTable();
    void ApplyColorTable();

    TGIFImage& image_;
    std::vector<std::unique_ptr<THistogram>> histograms_;
    std::unordered_map<const TGIFSubImage*, THistogram*> histogramOf_;
    std::vector<THistogramEntry*> entries_;
    bool transparencyInUse_ = false;
    std::array<RgbColor, 256> colors_{};
    int count_ = 0;
    int transparentIndex_ = 0;
};

void MergeColorMaps(TGIFImage& image);
