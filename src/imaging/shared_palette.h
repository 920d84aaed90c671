#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"

// One palette for a whole animation: the colours of every frame are counted, one palette of
// at most maxColors is chosen for all of them, then each frame is mapped to it on its own,
// with or without Floyd-Steinberg error diffusion. A frame's mapping never depends on another,
// so frames may be mapped on several threads at once with the same result.
class SharedPalette {
public:
    // For many frames the exact colours are counted longer and a lookup for mapping is made
    // once for all of them; one picture searches its colours in full.
    explicit SharedPalette(int maxColors = 256, bool manyFrames = true);

    // Counts a frame's colours (any layout). Not for several threads at once.
    void Learn(const Bitmap& frame);
    // Chooses the palette from everything learnt. Throws ImageError.
    void Choose();
    const std::vector<RgbColor>& Colors() const { return colors_; }
    // After Choose: entries within `distance` on every channel of an entry of `earlier` take
    // that entry's colour exactly, each earlier entry serving one at most, the closest pairs
    // first. Frames that each have a palette of their own then show still areas in the very
    // colours of the frame before, which the optimizer can leave out.
    void KeepNear(const std::vector<RgbColor>& earlier, int distance);

    // The frame as an 8-bit picture of the chosen palette; every colour goes to its nearest
    // entry by squared distance (the lowest index among equals). Safe on several threads.
    Bitmap Map(const Bitmap& frame, bool dither) const;

    // Nearest entry of the chosen palette, exactly.
    uint8_t Nearest(int r, int g, int b) const;

private:
    void Count(const Bitmap& frame);
    void FoldIntoCells();
    void MarkLearntCells(); // before the counts go
    void BuildCandidates();
    void UseColors(); // the lookups of the chosen colours
    // The entries that can be nearest to a colour of the cell, into list (kCandidates long);
    // returns their number, which may pass kCandidates.
    int CellCandidates(size_t cell, uint8_t* list) const;
    uint8_t Search(int r, int g, int b) const;
    uint8_t FromCandidates(int n, const uint8_t* list, int r, int g, int b) const;

    int maxColors_;
    bool manyFrames_;
    size_t exactLimit_;
    // Exact colours (key = 0xRRGGBB + 1, 0 = empty) while there are few; once they pass the
    // table's limit the counts go into cells of 6 bits a channel, each with the sum of its
    // colours, so that the palette is still chosen from the cells' true means.
    std::vector<uint64_t> exact_; // (count << 32) | key
    size_t exactUsed_ = 0;
    struct Cell {
        uint64_t r = 0, g = 0, b = 0;
        uint32_t count = 0;
    };
    std::vector<Cell> cells_;

    std::vector<RgbColor> colors_;
    alignas(32) int32_t red_[256];
    alignas(32) int32_t green_[256];
    alignas(32) int32_t blue_[256];
    // For each 6-bit cell the entries that can be nearest to a colour inside it, in index order;
    // a cell with more than kCandidates is searched in full.
    static constexpr int kCandidates = 16;
    std::vector<uint8_t> candidates_;
    std::vector<uint8_t> candidateCount_;
    std::vector<uint8_t> learnt_; // 1 for each cell a learnt colour lies in
};

// One picture reduced to a palette of its own with error diffusion: the reduction of the still
// formats' 16- and 256-colour pictures.
Bitmap ReduceWithOwnPalette(const Bitmap& picture, int maxColors);
