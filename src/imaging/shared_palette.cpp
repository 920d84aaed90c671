/*
 * Counts the colours of pictures, picks a palette of at most 256 entries, with libimagequant when
 * there are too many to keep, and maps pictures to it. Learn counts into a hash table of exact
 * colours or, past a limit, into coarse cells of colour sums. Choose turns the counts into colors_
 * and frees them, so all learning has to come before it. UseColors derives the search arrays and,
 * for many frames, candidate lists per colour cell; KeepNear changes colors_ later and rebuilds
 * the same lookups. Map only reads these members, so it must not run alongside Choose or KeepNear.
 */
#include "imaging/shared_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <libimagequant.h>

#include "core/vector_clones.h"
#include "imaging/image_error.h"

namespace {

// Turns a libimagequant error code into an ImageError; what names the failed step in the message.
void Check(liq_error e, const char* what) {
    if (e != LIQ_OK) throw ImageError(std::string("Colour reduction failed (") + what + ")");
}

// Owns a libimagequant handle and destroys it on leaving the scope, also when a later Check
// throws.
template <class T> struct LiqPtr {
    T* p;
    void (*destroy)(T*);
    ~LiqPtr() {
        if (p) destroy(p);
    }
};

constexpr int kLevels = 64; // cells a channel
constexpr size_t kCells = size_t{kLevels} * kLevels * kLevels;
// Exact colours are counted in a table twice the size of their limit.
constexpr size_t kManyFramesExactLimit = size_t{1} << 19; // 8 MiB of table
// Both limits must be powers of two: the table has twice as many slots and Count wraps its index
// with size - 1.
constexpr size_t kOnePictureExactLimit = size_t{1} << 12;

// The histogram's cells once colours are many: 5 bits a channel, small enough to stay in the
// processor's cache.
constexpr int kCountLevels = 32;
// Red is the highest digit of the index: (255, 128, 7) gives 31 * 1024 + 16 * 32 + 0 = 32256.
// MarkLearntCells takes the index apart again and relies on this order.
inline size_t CountCellOf(int r, int g, int b) {
    return (static_cast<size_t>(r >> 3) * kCountLevels + static_cast<size_t>(g >> 3)) *
               kCountLevels +
           static_cast<size_t>(b >> 3);
}

// The finer grid of the mapping lookup, 6 bits a channel: (255, 0, 4) gives 63 * 4096 + 0 + 1 =
// 258049. Channels must be within 0..255, or the index leaves the tables.
inline size_t CellOf(int r, int g, int b) {
    return (static_cast<size_t>(r >> 2) * kLevels + static_cast<size_t>(g >> 2)) * kLevels +
           static_cast<size_t>(b >> 2);
}

// The shift leaves the top 20 bits of the product, just enough to reach all 2^20 slots of the
// larger table. The caller masks them down for the smaller one.
inline uint32_t Hash(uint32_t key) {
    return (key * 2654435761u) >> 12;
}

// Returns either the frame itself or converted, so both must outlive the reference.
const Bitmap& DirectColour(const Bitmap& frame, Bitmap& converted) {
    if (!frame.indexed()) return frame;
    converted = frame;
    converted.setFormat(PixelFormat::Bgr24);
    return converted;
}

// Squared distances to every entry, then the first of the smallest: loops the compiler turns
// into vector code, with a wider clone for processors that have it.
LUMAFLIP_VECTOR_CLONES int NearestOf(const int32_t* red, const int32_t* green, const int32_t* blue,
                                     int r, int g, int b) {
    alignas(32) int32_t distance[256];
    for (int i = 0; i < 256; ++i) {
        const int32_t dr = red[i] - r, dg = green[i] - g, db = blue[i] - b;
        distance[i] = dr * dr + dg * dg + db * db;
    }
    int32_t best = distance[0];
    for (int i = 1; i < 256; ++i) best = std::min(best, distance[i]);
    // Needs no end test, since best is one of the distances. Going up from 0 gives the lowest
    // index among equals.
    for (int i = 0;; ++i)
        if (distance[i] == best) return i;
}

} // namespace

// The upper bound of 256 keeps every palette index within a byte. The exact table is allocated
// here at full size, with 0 marking a free slot.
SharedPalette::SharedPalette(int maxColors, bool manyFrames)
    : maxColors_(std::clamp(maxColors, 2, 256)), manyFrames_(manyFrames),
      exactLimit_(manyFrames ? kManyFramesExactLimit : kOnePictureExactLimit),
      exact_(2 * exactLimit_, 0) {}

void SharedPalette::Learn(const Bitmap& frame) {
    if (frame.empty()) return;
    Bitmap converted;
    Count(DirectColour(frame, converted));
}

// Switches from the exact table to the cells in the middle of a picture if need be: the pixels
// counted so far are folded over and the rest go straight to the cells.
void SharedPalette::Count(const Bitmap& frame) {
    const int bpp = frame.bytesPerPixel();
    for (int y = 0; y < frame.height(); ++y) {
        const uint8_t* p = frame.row(y);
        for (int x = 0; x < frame.width(); ++x, p += bpp) {
            if (!cells_.empty()) {
                Cell& c = cells_[CountCellOf(p[2], p[1], p[0])];
                c.r += p[2];
                c.g += p[1];
                c.b += p[0];
                ++c.count;
                continue;
            }
            // The added 1 keeps black from looking like a free slot; (1, 2, 3) is stored as
            // 0x010204.
            const uint32_t key = (uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]) + 1;
            const size_t mask = exact_.size() - 1;
            // Linear probing. It ends because the colours are folded away as soon as they pass
            // half the slots, so a free one remains.
            for (size_t s = Hash(key) & mask;; s = (s + 1) & mask) {
                uint64_t& slot = exact_[s];
                if (slot == 0) {
                    slot = (uint64_t{1} << 32) | key;
                    // The fold takes the new colour along and frees exact_, which leaves slot
                    // dangling, so nothing may touch it before the break.
                    if (++exactUsed_ > exactLimit_) FoldIntoCells();
                    break;
                }
                if (static_cast<uint32_t>(slot) == key) {
                    slot += uint64_t{1} << 32;
                    break;
                }
            }
        }
    }
}

// Keeps the sums exact: a colour with red 10 counted 3 times adds 30 to r and 3 to count, just as
// if its pixels had been counted in the cell one by one.
void SharedPalette::FoldIntoCells() {
    cells_.assign(size_t{kCountLevels} * kCountLevels * kCountLevels, Cell{});
    for (uint64_t slot : exact_) {
        if (slot == 0) continue;
        const uint32_t colour = static_cast<uint32_t>(slot) - 1;
        const uint32_t count = static_cast<uint32_t>(slot >> 32);
        const int r = colour >> 16, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        Cell& c = cells_[CountCellOf(r, g, b)];
        c.r += uint64_t{count} * r;
        c.g += uint64_t{count} * g;
        c.b += uint64_t{count} * b;
        c.count += count;
    }
    // Assigning a fresh vector releases the memory, which clear() would keep.
    exact_ = std::vector<uint64_t>();
}

// Works from whichever store holds the counts: exact colours as they are, or the mean colour of
// each used cell. If the entries fit into maxColors_ they become the palette directly; otherwise
// libimagequant reduces them, weighted by count.
void SharedPalette::Choose() {
    std::vector<liq_histogram_entry> entries;
    if (cells_.empty()) {
        for (uint64_t slot : exact_) {
            if (slot == 0) continue;
            const uint32_t colour = static_cast<uint32_t>(slot) - 1;
            entries.push_back(liq_histogram_entry{liq_color{static_cast<uint8_t>(colour >> 16),
                                                            static_cast<uint8_t>(colour >> 8),
                                                            static_cast<uint8_t>(colour), 255},
                                                  static_cast<unsigned>(slot >> 32)});
        }
    } else {
        for (const Cell& c : cells_) {
            if (c.count == 0) continue;
            // Half the count is added so the mean rounds to nearest: a sum of 25 over 2 pixels
            // gives 26 / 2 = 13.
            const uint64_t half = c.count / 2;
            entries.push_back(
                liq_histogram_entry{liq_color{static_cast<uint8_t>((c.r + half) / c.count),
                                              static_cast<uint8_t>((c.g + half) / c.count),
                                              static_cast<uint8_t>((c.b + half) / c.count), 255},
                                    c.count});
        }
    }
    // Has to run before the next two lines, as it reads the counts they discard.
    if (manyFrames_) MarkLearntCells();
    exact_ = std::vector<uint64_t>(); // counted: the memory goes back
    cells_ = std::vector<Cell>();

    colors_.clear();
    if (entries.size() <= static_cast<size_t>(maxColors_)) {
        // Few enough colours to keep them all, most used first.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.count > b.count; });
        for (const liq_histogram_entry& e : entries)
            colors_.push_back(RgbColor{e.color.r, e.color.g, e.color.b});
    } else {
        LiqPtr<liq_attr> attr{liq_attr_create(), liq_attr_destroy};
        if (!attr.p) throw ImageError("Colour reduction failed (out of memory)");
        Check(liq_set_max_colors(attr.p, maxColors_), "colour count");
        // One picture of many: the faster search of the palette costs little quality.
        if (!manyFrames_) Check(liq_set_speed(attr.p, 8), "speed");
        LiqPtr<liq_histogram> histogram{liq_histogram_create(attr.p), liq_histogram_destroy};
        if (!histogram.p) throw ImageError("Colour reduction failed (out of memory)");
        Check(liq_histogram_add_colors(histogram.p, attr.p, entries.data(),
                                       static_cast<int>(entries.size()), 0),
              "histogram");
        // Wrapped in a LiqPtr only after the call has succeeded and filled it in.
        liq_result* raw = nullptr;
        Check(liq_histogram_quantize(histogram.p, attr.p, &raw), "palette");
        LiqPtr<liq_result> result{raw, liq_result_destroy};
        // The palette belongs to result, so its colours are copied out while result still lives.
        const liq_palette* palette = liq_get_palette(result.p);
        for (unsigned i = 0; i < palette->count; ++i)
            colors_.push_back(
                RgbColor{palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    }
    // Nothing was learnt: one default colour keeps the palette non-empty, which Map insists on.
    if (colors_.empty()) colors_.push_back(RgbColor{});
    UseColors();
}

// Must follow every change of colors_, since the searches look only at these arrays and the lists
// built from them. All 256 slots are filled so that the search loops can have a fixed length.
void SharedPalette::UseColors() {
    for (int i = 0; i < 256; ++i) {
        // Unused slots lie far from every colour, so they never win.
        const bool used = i < static_cast<int>(colors_.size());
        // An unused slot is at least 1793 away in red, 3214849 squared, while two real colours
        // differ by at most 3 * 255 * 255 = 195075.
        red_[i] = used ? colors_[i].r : 2048;
        green_[i] = used ? colors_[i].g : 0;
        blue_[i] = used ? colors_[i].b : 0;
    }
    if (manyFrames_) BuildCandidates();
}

// Greedy matching: every pair within reach is listed, sorted by distance and taken if both sides
// are still free. Entries change colour in place, so the palette keeps its size and order.
void SharedPalette::KeepNear(const std::vector<RgbColor>& earlier, int distance) {
    if (colors_.empty() || earlier.empty() || distance < 0) return;
    struct Pair {
        int squared;
        uint8_t chosen, kept;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < colors_.size(); ++i)
        for (size_t j = 0; j < earlier.size() && j < 256; ++j) {
            const int dr = colors_[i].r - earlier[j].r, dg = colors_[i].g - earlier[j].g,
                      db = colors_[i].b - earlier[j].b;
            // The limit applies to each channel by itself: with distance 4, differences of (4, 4,
            // 4) pass and (5, 0, 0) do not. The squared distance decides only the order.
            if (std::max({std::abs(dr), std::abs(dg), std::abs(db)}) > distance) continue;
            pairs.push_back({dr * dr + dg * dg + db * db, uint8_t(i), uint8_t(j)});
        }
    if (pairs.empty()) return;
    // The two indices break ties, so the outcome does not depend on how std::sort arranges equal
    // distances.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return std::tie(a.squared, a.chosen, a.kept) < std::tie(b.squared, b.chosen, b.kept);
    });
    bool chosenTaken[256] = {}, keptTaken[256] = {};
    for (const Pair& p : pairs) {
        if (chosenTaken[p.chosen] || keptTaken[p.kept]) continue;
        chosenTaken[p.chosen] = keptTaken[p.kept] = true;
        colors_[p.chosen] = earlier[p.kept];
    }
    // learnt_ is still there from Choose, so the candidate lists can be rebuilt for the changed
    // colours.
    UseColors();
}

int SharedPalette::CellCandidates(size_t cell, uint8_t* list) const {
    // A colour of a cell lies within 1.5 levels a channel of the cell's centre, so only an entry
    // no farther from the centre than the centre's nearest plus twice that reach can be its
    // nearest. In half levels, to stay with integers.
    constexpr double reach = 2 * 1.7320508075688772 * 3;
    // Takes the index of CellOf apart, red being the highest digit.
    const int r = static_cast<int>(cell / (kLevels * kLevels));
    const int g = static_cast<int>(cell / kLevels % kLevels);
    const int b = static_cast<int>(cell % kLevels);
    // A cell covers the levels 4r to 4r + 3, so its centre is 4r + 1.5, or 8r + 3 in half levels.
    // The entries are doubled below to match.
    const int cr = 8 * r + 3, cg = 8 * g + 3, cb = 8 * b + 3;
    alignas(32) int32_t distance[256];
    int32_t best = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        const int32_t dr = 2 * red_[i] - cr, dg = 2 * green_[i] - cg, db = 2 * blue_[i] - cb;
        distance[i] = dr * dr + dg * dg + db * db;
        best = std::min(best, distance[i]);
    }
    // If the nearest entry has squared distance 100, limit is 10 + 10.39 and bound is 416.
    // Rounding up can only admit an entry too many, not lose one that is needed.
    const double limit = std::sqrt(static_cast<double>(best)) + reach;
    const int64_t bound = static_cast<int64_t>(std::ceil(limit * limit));
    int n = 0;
    // Stops at kCandidates + 1, which is enough to tell the caller that the list is incomplete.
    // Going up by index keeps the list in palette order, which the tie rule of FromCandidates
    // needs.
    for (int i = 0; i < 256 && n <= kCandidates; ++i)
        if (distance[i] <= bound) {
            if (n < kCandidates) list[n] = static_cast<uint8_t>(i);
            ++n;
        }
    return n;
}

// Records which lookup cells hold a learnt colour, so that BuildCandidates can confine its work to
// them and their neighbours.
void SharedPalette::MarkLearntCells() {
    learnt_.assign(kCells, 0);
    if (cells_.empty()) {
        for (uint64_t slot : exact_) {
            if (slot == 0) continue;
            const uint32_t colour = static_cast<uint32_t>(slot) - 1;
            learnt_[CellOf(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF)] = 1;
        }
        return;
    }
    // A counting cell spans two lookup cells a channel.
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i].count == 0) continue;
        const int r = static_cast<int>(i / (kCountLevels * kCountLevels)) << 3;
        const int g = static_cast<int>(i / kCountLevels % kCountLevels) << 3;
        const int b = static_cast<int>(i % kCountLevels) << 3;
        // Where in the counting cell the colours lay is no longer known, so all eight lookup cells
        // are marked. Counting cell 1 starts at blue 8 and covers the blue levels 2 and 3 of the
        // finer grid.
        for (int dr = 0; dr < 8; dr += 4)
            for (int dg = 0; dg < 8; dg += 4)
                for (int db = 0; db < 8; db += 4) learnt_[CellOf(r + dr, g + dg, b + db)] = 1;
    }
}

void SharedPalette::BuildCandidates() {
    // Lists are made only for the cells of the learnt colours and their neighbours: the frames
    // mapped are the frames learnt, and error diffusion seldom carries a colour farther than
    // the next cell. Every other cell is searched in full, which finds the same entry. Most of
    // the 2^18 cells of a short or plain animation are never looked at.
    std::vector<uint8_t> wanted(kCells, learnt_.empty() ? 1 : 0);
    for (size_t cell = 0; cell < learnt_.size(); ++cell) {
        if (!learnt_[cell]) continue;
        const int r = static_cast<int>(cell / (kLevels * kLevels));
        const int g = static_cast<int>(cell / kLevels % kLevels);
        const int b = static_cast<int>(cell % kLevels);
        // Cells at the edge of the colour cube have fewer neighbours; the limits keep the index
        // from running into another row or past the end.
        for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, kLevels - 1); ++nr)
            for (int ng = std::max(g - 1, 0); ng <= std::min(g + 1, kLevels - 1); ++ng)
                for (int nb = std::max(b - 1, 0); nb <= std::min(b + 1, kLevels - 1); ++nb)
                    wanted[(static_cast<size_t>(nr) * kLevels + ng) * kLevels + nb] = 1;
    }
    candidates_.assign(kCells * kCandidates, 0);
    // A count above kCandidates means a full search, so cells that get no list are still answered
    // correctly.
    candidateCount_.assign(kCells, kCandidates + 1);
    auto build = [&](size_t first, size_t last) {
        for (size_t cell = first; cell < last; ++cell)
            if (wanted[cell])
                candidateCount_[cell] =
                    static_cast<uint8_t>(CellCandidates(cell, &candidates_[cell * kCandidates]));
    };
    // Each half writes only its own cells and the shared inputs are just read, so no lock is
    // needed. The thread refers to locals of this method and must be joined before it returns.
    std::thread half([&] { build(kCells / 2, kCells); });
    build(0, kCells / 2);
    half.join();
}

// Channels must be within 0..255. An empty candidateCount_ means that no lookup was built, as for
// a single picture.
uint8_t SharedPalette::Nearest(int r, int g, int b) const {
    if (candidateCount_.empty()) return Search(r, g, b);
    const size_t cell = CellOf(r, g, b);
    const int n = candidateCount_[cell];
    return n > kCandidates ? Search(r, g, b)
                           : FromCandidates(n, &candidates_[cell * kCandidates], r, g, b);
}

// Gives the same answer as Search. The list holds at least the entry nearest to the cell's centre,
// so n is not 0 for a cell that was built.
uint8_t SharedPalette::FromCandidates(int n, const uint8_t* list, int r, int g, int b) const {
    if (n == 1) return list[0]; // the only entry that can be nearest anywhere in the cell
    uint8_t best = list[0];
    int32_t bestDistance = INT32_MAX;
    for (int k = 0; k < n; ++k) {
        const int i = list[k];
        const int32_t dr = red_[i] - r, dg = green_[i] - g, db = blue_[i] - b;
        const int32_t d = dr * dr + dg * dg + db * db;
        // Strictly less, so the first and thus lowest index wins among equals.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<uint8_t>(i);
        }
    }
    return best;
}

uint8_t SharedPalette::Search(int r, int g, int b) const {
    return static_cast<uint8_t>(NearestOf(red_, green_, blue_, r, g, b));
}

// Changes no member and keeps its cache and error rows local, which is what allows several calls
// at once. Choose must have run before.
Bitmap SharedPalette::Map(const Bitmap& frame, bool dither) const {
    if (colors_.empty()) throw ImageError("Colour reduction failed (no palette chosen)");
    Bitmap converted;
    const Bitmap& source = DirectColour(frame, converted);
    const int width = source.width(), bpp = source.bytesPerPixel();
    Bitmap out(width, source.height(), PixelFormat::Indexed8);
    out.palette() = colors_;
    // Cells crowded with entries, and every colour of a picture mapped alone (no lookup made
    // for many frames), are searched in full; this frame's answers are kept.
    const bool shared = !candidateCount_.empty();
    std::vector<uint64_t> cache(size_t{1} << (shared ? 14 : 16), 0); // (colour + 1) << 8 | index
    // The shift leaves 32 - 18 = 14 or 32 - 16 = 16 bits, matching the two cache sizes above;
    // change them together.
    const int cacheShift = shared ? 18 : 16;
    auto nearest = [&](int r, int g, int b) -> uint8_t {
        if (shared) {
            const size_t cell = CellOf(r, g, b);
            const int n = candidateCount_[cell];
            if (n <= kCandidates)
                return FromCandidates(n, &candidates_[cell * kCandidates], r, g, b);
        }
        const uint32_t colour = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
                                static_cast<uint32_t>(b);
        // One slot per hash value, and a newcomer simply replaces the old answer. The whole colour
        // is compared, so a collision costs a search but cannot give a wrong index; the 1 added
        // keeps an empty slot from matching black.
        uint64_t& slot = cache[(colour * 2654435761u) >> cacheShift];
        if ((slot >> 8) == uint64_t{colour} + 1) return static_cast<uint8_t>(slot);
        const uint8_t index = Search(r, g, b);
        slot = (uint64_t{colour} + 1) << 8 | index;
        return index;
    };
    if (!dither) {
        for (int y = 0; y < source.height(); ++y) {
            const uint8_t* p = source.row(y);
            uint8_t* target = out.row(y);
            for (int x = 0; x < width; ++x, p += bpp) target[x] = nearest(p[2], p[1], p[0]);
        }
        return out;
    }
    // Floyd-Steinberg in sixteenths, serpentine: 7 ahead, 3 behind below, 5 below, 1 ahead
    // below. Each row of errors has a guard column at both ends.
    std::vector<int32_t> rows[2];
    // Three channels per pixel plus the two guard columns. Pixel x is kept at column x + 1, so
    // errors pushed past either edge land in a guard and are not read.
    for (auto& row : rows) row.assign(static_cast<size_t>(width + 2) * 3, 0);
    for (int y = 0; y < source.height(); ++y) {
        int32_t* here = rows[y & 1].data();
        int32_t* below = rows[(y + 1) & 1].data();
        // The two buffers swap roles on each row; this one still holds the errors of the row
        // before and must be cleared before new ones are added.
        std::fill(below, below + static_cast<size_t>(width + 2) * 3, 0);
        const uint8_t* in = source.row(y);
        uint8_t* target = out.row(y);
        // Odd rows run from right to left, and the offsets of ahead and under turn round with d.
        const int d = (y & 1) ? -1 : 1;
        for (int i = 0; i < width; ++i) {
            const int x = d > 0 ? i : width - 1 - i;
            const uint8_t* p = in + static_cast<ptrdiff_t>(bpp) * x;
            int32_t* e = here + (x + 1) * 3;
            // Errors are in sixteenths, and adding 8 rounds to nearest: 24 gives 2 and -24 gives
            // -1. The clamp keeps the colour within the range the cell index needs.
            const int r = std::clamp(p[2] + ((e[0] + 8) >> 4), 0, 255);
            const int g = std::clamp(p[1] + ((e[1] + 8) >> 4), 0, 255);
            const int b = std::clamp(p[0] + ((e[2] + 8) >> 4), 0, 255);
            const uint8_t index = nearest(r, g, b);
            target[x] = index;
            // Measured from the clamped colour, so whatever the clamp cut off is not passed on.
            const int32_t err[3] = {r - red_[index], g - green_[index], b - blue_[index]};
            int32_t* ahead = e + 3 * d;
            int32_t* under = below + (x + 1) * 3;
            // The shares add up to 16 sixteenths: an error of 10 sends 70 ahead, 30 and 50 below
            // and 10 below ahead, 160 in all.
            for (int c = 0; c < 3; ++c) {
                ahead[c] += 7 * err[c];
                under[c - 3 * d] += 3 * err[c];
                under[c] += 5 * err[c];
                under[c + 3 * d] += err[c];
            }
        }
    }
    return out;
}

// With manyFrames false no candidate lists are built: Map searches the full palette and caches the
// answers. Learn, Choose and Map must run in this order.
Bitmap ReduceWithOwnPalette(const Bitmap& picture, int maxColors) {
    SharedPalette palette(maxColors, false);
    palette.Learn(picture);
    palette.Choose();
    return palette.Map(picture, true);
}
