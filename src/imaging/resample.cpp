/*
 * Resizes a picture by filtering rows and columns in two separate passes, or by copying the
 * nearest pixels when no filter is asked for. Resample first gets a direct-colour source, then has
 * BuildContributions work out, for each axis, which source pixels feed each target coordinate and
 * with what weights. Horizontal and Vertical apply these tables, and the output of one is the
 * input of the other, in whichever order is estimated to be cheaper. Both split their rows into
 * bands through ParallelRows, and the bands share only data they read.
 */
#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/vector_clones.h"
#include "imaging/image_error.h"
#include "imaging/parallel_rows.h"

namespace {

// Weights are fixed-point with 14 fraction bits, so 1.0 is 16384. That leaves an int16_t room for
// values up to just under 2 and for the negative weights of Lanczos3.
constexpr int WeightBits = 14;
constexpr int WeightOne = 1 << WeightBits;
constexpr double Pi = 3.14159265358979323846;

// Cubic B-spline, 4/6 at 0, 1/6 at distance 1 and 0 from distance 2 on. Its value at 1 is not
// zero, so it softens a picture even when the size stays the same.
double BSpline(double x) {
    x = std::fabs(x);
    if (x < 1) return (4 - 6 * x * x + 3 * x * x * x) / 6;
    if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

// The value at 0 is the limit of the quotient, which would otherwise be 0 / 0.
double Sinc(double x) {
    if (x == 0) return 1;
    return std::sin(Pi * x) / (Pi * x);
}

// Goes negative between 1 and 2 (about -0.135 at 1.5), so filtered sums can leave 0..255 and have
// to be clamped.
double Lanczos3(double x) {
    x = std::fabs(x);
    return x < 3 ? Sinc(x) * Sinc(x / 3) : 0;
}

// For each target coordinate: the first source index and a fixed number of weights that sum to
// exactly WeightOne, so a flat picture stays exactly flat.
struct Contributions {
    int taps = 0;
    std::vector<int> first;
    // 16-bit so the multiply-adds vectorise as 16 x 16 -> 32-bit products.
    std::vector<int16_t> weights;
};

// The tables fit only the source and target lengths given here. For every i, first[i] >= 0 and
// first[i] + taps <= source, which lets the filter loops read without bounds checks.
Contributions BuildContributions(int source, int target, ResampleFilter filter) {
    const double support = filter == ResampleFilter::BSpline ? 2.0 : 3.0;
    const double scale = static_cast<double>(source) / target;
    // Reducing widens the kernel so every source pixel contributes.
    const double stretch = std::max(scale, 1.0);
    // In source pixels: halving with Lanczos3 gives scale 2, radius 6 and 13 taps.
    const double radius = support * stretch;
    Contributions c;
    c.taps = std::min(source, static_cast<int>(std::ceil(radius)) * 2 + 1);
    c.first.resize(target);
    // Starts at zero because taps outside a coordinate's window are not written below and must add
    // nothing.
    c.weights.assign(static_cast<size_t>(target) * c.taps, 0);
    std::vector<double> w(c.taps);
    for (int i = 0; i < target; ++i) {
        // Pixel centres lie at half positions, so the picture does not drift: when halving, target
        // 0 is centred at 1.0, the border between source pixels 0 and 1.
        const double center = (i + 0.5) * scale;
        int start = std::max(0, static_cast<int>(std::floor(center - radius + 0.5)));
        int stop = std::min(source, static_cast<int>(std::floor(center + radius + 0.5)));
        // w has room for taps values only, so the window may not be longer.
        stop = std::min(stop, start + c.taps);
        if (stop <= start) { // a kernel narrower than the pixel grid: take the nearest pixel
            start = std::clamp(static_cast<int>(center), 0, source - 1);
            stop = start + 1;
        }
        double sum = 0;
        for (int j = start; j < stop; ++j) {
            double x = (j + 0.5 - center) / stretch;
            w[j - start] = filter == ResampleFilter::BSpline ? BSpline(x) : Lanczos3(x);
            sum += w[j - start];
        }
        // A zero sum cannot be divided by; the first pixel of the window takes the whole weight
        // instead.
        if (sum == 0) {
            w[0] = 1;
            sum = 1;
            stop = start + 1;
        }
        // Keep every tap inside the picture; a short window is shifted back, not clipped.
        int shift = std::max(0, start + c.taps - source);
        // With 10 source pixels, 5 taps and a window starting at 8, shift is 3 and first is 5: the
        // weights of pixels 8 and 9 land in slots 3 and 4, and slots 0 to 2 stay zero.
        int first = start - shift;
        c.first[i] = first;
        int16_t* out = &c.weights[static_cast<size_t>(i) * c.taps];
        int total = 0, largest = 0;
        for (int j = start; j < stop; ++j) {
            int k = j - first;
            out[k] = static_cast<int16_t>(std::lround(w[j - start] / sum * WeightOne));
            total += out[k];
            if (std::abs(out[k]) > std::abs(out[largest])) largest = k;
        }
        // Rounding each weight alone can miss the total: 1/6, 4/6, 1/6 become 2731, 10923, 2731,
        // which is 16385. The largest weight takes the difference, here down to 10922, as it
        // changes least in proportion.
        out[largest] = static_cast<int16_t>(out[largest] + WeightOne - total);
    }
    return c;
}

// Adds half a unit so the shift rounds to nearest, then clamps, because a plain cast would wrap an
// overshoot such as 260 to 4.
inline uint8_t Clamp8(int32_t v) {
    v = (v + (WeightOne >> 1)) >> WeightBits;
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

LUMAFLIP_VECTOR_CLONES
void AccumulateRow(int32_t* __restrict acc, const uint8_t* __restrict s, int16_t w, int n) {
    for (int i = 0; i < n; ++i) acc[i] += w * s[i];
}

LUMAFLIP_VECTOR_CLONES
void StoreRow(uint8_t* __restrict d, const int32_t* __restrict acc, int n) {
    for (int i = 0; i < n; ++i) d[i] = Clamp8(acc[i]);
}

// One row through the horizontal filter; the source row is widened to four 16-bit lanes a pixel
// so a tap is one vector step.
LUMAFLIP_VECTOR_CLONES
void FilterRow(uint8_t* __restrict d, int bpp, const int16_t* __restrict wide,
               const int16_t* __restrict weights, const int* __restrict first, int width,
               int taps) {
    // weights holds taps values per target pixel, while first counts pixels and is therefore
    // scaled by the four lanes.
    for (int x = 0; x < width; ++x, d += bpp) {
        const int16_t* w = weights + static_cast<size_t>(x) * taps;
        const int16_t* p = wide + static_cast<size_t>(first[x]) * 4;
        int32_t acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k, p += 4)
            for (int lane = 0; lane < 4; ++lane) acc[lane] += w[k] * p[lane];
        d[0] = Clamp8(acc[0]);
        d[1] = Clamp8(acc[1]);
        d[2] = Clamp8(acc[2]);
    }
}

Bitmap Horizontal(const Bitmap& src, int width, const Contributions& c,
                  const ProgressSpan& progress) {
    const int bpp = src.bytesPerPixel();
    Bitmap out(width, src.height(), src.format());
    ParallelRows(src.height(), static_cast<int64_t>(src.height()) * width * c.taps, progress,
                 [&](int begin, int end) {
                     // One buffer per band, so threads do not write to each other's. The fourth
                     // lane keeps its initial zero.
                     std::vector<int16_t> wide(static_cast<size_t>(src.width()) * 4);
                     for (int y = begin; y < end; ++y) {
                         const uint8_t* s = src.row(y);
                         for (int x = 0; x < src.width(); ++x, s += bpp) {
                             wide[x * 4] = s[0];
                             wide[x * 4 + 1] = s[1];
                             wide[x * 4 + 2] = s[2];
                         }
                         FilterRow(out.row(y), bpp, wide.data(), c.weights.data(), c.first.data(),
                                   width, c.taps);
                     }
                 });
    return out;
}

Bitmap Vertical(const Bitmap& src, int height, const Contributions& c,
                const ProgressSpan& progress) {
    // Every byte of a row is filtered alike, so pixels need no unpacking here and a row is simply
    // rowBytes independent columns.
    const int bpp = src.bytesPerPixel();
    const int rowBytes = src.width() * bpp;
    Bitmap out(src.width(), height, src.format());
    ParallelRows(height, static_cast<int64_t>(height) * src.width() * c.taps, progress,
                 [&](int begin, int end) {
                     std::vector<int32_t> acc(rowBytes);
                     for (int y = begin; y < end; ++y) {
                         // AccumulateRow adds to what is there, so the sums of the previous target
                         // row must go first.
                         std::fill(acc.begin(), acc.end(), 0);
                         const int16_t* w = &c.weights[static_cast<size_t>(y) * c.taps];
                         for (int k = 0; k < c.taps; ++k)
                             if (w[k] != 0)
                                 AccumulateRow(acc.data(), src.row(c.first[y] + k), w[k], rowBytes);
                         uint8_t* d = out.row(y);
                         StoreRow(d, acc.data(), rowBytes);
                         if (bpp == 4) // the fourth byte carries no colour
                             for (int x = 3; x < rowBytes; x += 4) d[x] = 0;
                     }
                 });
    return out;
}

// Copies only, so one thread: the bands are there for progress and stopping.
Bitmap Nearest(const Bitmap& src, int width, int height, const ProgressSpan& progress) {
    const int bpp = src.bytesPerPixel();
    // Byte offsets of the source pixel for each target column, rounded down: 2 pixels widened to 4
    // give pixels 0, 0, 1, 1. The product is taken in 64 bits so that large widths do not
    // overflow.
    std::vector<int> column(width);
    for (int x = 0; x < width; ++x)
        column[x] = static_cast<int>(static_cast<int64_t>(x) * src.width() / width) * bpp;
    Bitmap out(width, height, src.format());
    ParallelRows(height, 0, progress, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uint8_t* s =
                src.row(static_cast<int>(static_cast<int64_t>(y) * src.height() / height));
            uint8_t* d = out.row(y);
            for (int x = 0; x < width; ++x, d += bpp) std::memcpy(d, s + column[x], bpp);
        }
    });
    return out;
}

} // namespace

Bitmap Resample(const Bitmap& picture, int width, int height, ResampleFilter filter,
                const ProgressCallback& progress) {
    if (width < 0 || height < 0) throw ImageError("The picture size must not be negative");
    if (width == 0) width = picture.width();
    if (height == 0) height = picture.height();
    if (picture.empty() || width == 0 || height == 0) return Bitmap(width, height);
    // Declared out here because src may point to it and is used until the end.
    Bitmap converted;
    const Bitmap* src = &DirectColor(picture, converted);
    if (filter == ResampleFilter::None) return Nearest(*src, width, height, {&progress, 0, 100});

    Contributions cx = BuildContributions(src->width(), width, filter);
    Contributions cy = BuildContributions(src->height(), height, filter);
    // The cheaper order; a horizontal tap costs about three vertical ones, which run on whole
    // rows at once.
    const int64_t horizontalFirst =
        3 * int64_t(src->height()) * width * cx.taps + int64_t(width) * height * cy.taps;
    // For 1000 x 1000 to 100 x 1000 with BSpline, cx has 41 taps and cy 5: horizontal first costs
    // 12.3 + 0.5 = 12.8 million, vertical first 5 + 12.3 = 17.3 million. Equal costs go vertical
    // first.
    const int64_t verticalFirst =
        int64_t(src->width()) * height * cy.taps + 3 * int64_t(width) * height * cx.taps;
    // Each pass reports its own half of the progress range.
    const ProgressSpan first{&progress, 0, 50}, second{&progress, 50, 100};
    if (horizontalFirst < verticalFirst)
        return Vertical(Horizontal(*src, width, cx, first), height, cy, second);
    return Horizontal(Vertical(*src, height, cy, first), width, cx, second);
}
