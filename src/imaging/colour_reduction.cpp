/*
 * Converts pictures to the depths the writers need, using libimagequant to choose palettes.
 * ReduceToPalette cuts the picture into horizontal bands and passes over them twice: once to
 * collect a shared histogram, from which one palette is computed, and once to map the pixels.
 * Later bands are then aligned with the palette of the first. ConvertToDepth chooses between this,
 * the monochrome reduction and a plain format change.
 */
#include "imaging/colour_reduction.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include <libimagequant.h>

#include "imaging/image_error.h"

namespace {

// The library hands out C handles; these deleters let unique_ptr release them on every way out,
// exceptions included.
struct AttrDeleter {
    void operator()(liq_attr* a) const { liq_attr_destroy(a); }
};
struct HistogramDeleter {
    void operator()(liq_histogram* h) const { liq_histogram_destroy(h); }
};
struct ImageDeleter {
    void operator()(liq_image* i) const { liq_image_destroy(i); }
};
struct ResultDeleter {
    void operator()(liq_result* r) const { liq_result_destroy(r); }
};
using ImagePtr = std::unique_ptr<liq_image, ImageDeleter>;

// Passed to ReadRow by address, so a band must stay where it is while an image made from it is in
// use.
struct Band {
    const Bitmap* picture;
    int top;
};

// Called by the library when it wants a row. Rows count from the top of the band, and blue, green,
// red becomes red, green, blue with full opacity.
void ReadRow(liq_color out[], int row, int width, void* user) {
    const Band* band = static_cast<const Band*>(user);
    const Bitmap& p = *band->picture;
    const uint8_t* s = p.row(band->top + row);
    const int bpp = p.bytesPerPixel();
    for (int x = 0; x < width; ++x, s += bpp) out[x] = liq_color{s[2], s[1], s[0], 255};
}

// An abort is the result of a stop request, so it is thrown as OperationStopped and not as a
// failure.
void Check(liq_error e, const char* what) {
    if (e == LIQ_ABORTED) throw OperationStopped();
    if (e != LIQ_OK) throw ImageError(std::string("Colour reduction failed (") + what + ")");
}

// The library's own progress during the palette search. It may call from a worker thread of its
// own, where the caller's callback must not run: there only a stop asked for earlier is passed on.
struct SearchProgress {
    ProgressSpan span;
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> stop{false};

    // Returning 0 makes the library abort. Once stop is set it stays set, so later calls from any
    // thread return 0 as well.
    static int Report(float percent, void* user) {
        auto* self = static_cast<SearchProgress*>(user);
        if (std::this_thread::get_id() == self->caller && !self->span(std::lround(percent), 100))
            self->stop = true;
        return self->stop ? 0 : 1;
    }
};

} // namespace

// Bands bound libimagequant's working copy, which holds several floats per pixel.
Bitmap ReduceToPalette(const Bitmap& picture, int maxColors, int64_t bandPixels,
                       const ProgressCallback& progress) {
    if (maxColors < 2 || maxColors > 256) throw ImageError("Colour count must be 2 to 256");
    Bitmap direct;
    const Bitmap* src = &DirectColor(picture, direct);
    Bitmap out(picture.width(), picture.height(), PixelFormat::Indexed8);
    // Leaving here also keeps a zero width out of the division below.
    if (picture.empty()) {
        out.palette().assign(1, RgbColor{});
        return out;
    }

    std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (!attr) throw ImageError("Colour reduction failed (out of memory)");
    Check(liq_set_max_colors(attr.get(), maxColors), "colour count");
    const int width = src->width();
    // With the default band size a picture 1920 wide gets 2097152 / 1920 = 1092 rows per band, so
    // 5000 rows make five bands. The lower limit of 1 covers rows wider than a whole band.
    const int bandRows =
        static_cast<int>(std::clamp<int64_t>(bandPixels / width, 1, src->height()));
    std::vector<Band> bands;
    // The list is complete before makeImage takes the address of a band, since growing the vector
    // could move its elements.
    for (int top = 0; top < src->height(); top += bandRows) bands.push_back(Band{src, top});
    auto makeImage = [&](Band& band) {
        int rows = std::min(bandRows, src->height() - band.top);
        ImagePtr image(liq_image_create_custom(attr.get(), ReadRow, &band, width, rows, 0));
        if (!image) throw ImageError("Colour reduction failed (picture too large)");
        return image;
    };

    // Learning the colours takes the first 40 %, the palette search 10 %, mapping the rest.
    const ProgressSpan learning{&progress, 0, 40}, mapping{&progress, 50, 100};

    std::unique_ptr<liq_histogram, HistogramDeleter> histogram(liq_histogram_create(attr.get()));
    if (!histogram) throw ImageError("Colour reduction failed (out of memory)");
    for (size_t i = 0; i < bands.size(); ++i) {
        // Released at the end of each round, so only one band's image exists at a time.
        ImagePtr image = makeImage(bands[i]);
        Check(liq_histogram_add_image(histogram.get(), attr.get(), image.get()), "histogram");
        if (!learning(static_cast<long long>(i) + 1, static_cast<long long>(bands.size())))
            throw OperationStopped();
    }
    // Set only now: adding images reports through it too.
    SearchProgress search{{&progress, 40, 50}};
    liq_attr_set_progress_callback(attr.get(), SearchProgress::Report, &search);
    liq_result* raw = nullptr;
    Check(liq_histogram_quantize(histogram.get(), attr.get(), &raw), "palette");
    std::unique_ptr<liq_result, ResultDeleter> result(raw);
    // A stop may be noted and the search still finish normally, so the flag is checked again.
    if (search.stop) throw OperationStopped();

    // Remapping refines the palette a little for each band; the first band's palette is kept
    // and later bands' indices are moved to its nearest entries.
    std::vector<RgbColor> palette;
    std::vector<unsigned char*> rows;
    long long mapped = 0;
    for (Band& band : bands) {
        // Reports the bands finished so far: with four bands 0 to 3 of 4 here, and 4 of 4 after
        // the loop.
        if (!mapping(mapped++, static_cast<long long>(bands.size()))) throw OperationStopped();
        ImagePtr image = makeImage(band);
        int count = liq_image_get_height(image.get());
        rows.resize(count);
        // The row pointers lead straight into the output, so the library writes the indices in
        // place.
        for (int y = 0; y < count; ++y) rows[y] = out.row(band.top + y);
        Check(liq_write_remapped_image_rows(result.get(), image.get(), rows.data()), "remapping");
        const liq_palette* own = liq_get_palette(result.get());
        std::vector<RgbColor> colours;
        for (unsigned i = 0; i < own->count; ++i)
            colours.push_back(RgbColor{own->entries[i].r, own->entries[i].g, own->entries[i].b});
        if (palette.empty()) {
            palette = colours;
            continue;
        }
        // For each index of this band, move holds the index to use in the kept palette.
        uint8_t move[256];
        bool same = true;
        for (size_t i = 0; i < colours.size(); ++i) {
            move[i] = static_cast<uint8_t>(i);
            if (i < palette.size() && colours[i] == palette[i]) continue;
            // Larger than any real distance, which is at most 3 * 255 * 255 = 195075. From (10,
            // 20, 30) to (12, 20, 29) it is 4 + 0 + 1 = 5; on a tie the lower index wins.
            int best = 1 << 30;
            for (size_t j = 0; j < palette.size(); ++j) {
                int dr = colours[i].r - palette[j].r, dg = colours[i].g - palette[j].g,
                    db = colours[i].b - palette[j].b;
                int d = dr * dr + dg * dg + db * db;
                if (d < best) {
                    best = d;
                    move[i] = static_cast<uint8_t>(j);
                }
            }
            // A colour that shifted slightly but is still nearest to its own old entry does not
            // count as moved, and the pixels are rewritten only if some index did.
            same = same && move[i] == i;
        }
        if (same) continue;
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < width; ++x) rows[y][x] = move[rows[y][x]];
    }
    if (!mapping(mapped, static_cast<long long>(bands.size()))) throw OperationStopped();
    out.palette() = palette;
    return out;
}

// A picture already indexed at 4 or 8 bits is returned as it is, keeping its palette; a request
// for 1 bit always runs the monochrome reduction.
Bitmap ConvertToDepth(const Bitmap& picture, int bitsPerPixel, MonochromeDither dither) {
    switch (bitsPerPixel) {
    case 1: return ReduceToMonochrome(picture, dither);
    case 4: {
        if (picture.format() == PixelFormat::Indexed4) return picture;
        // Sixteen colours keep every index within 0 to 15, which fits the four bits it is packed
        // into next.
        Bitmap out = ReduceToPalette(picture, 16);
        out.setFormat(PixelFormat::Indexed4);
        return out;
    }
    case 8:
        if (picture.format() == PixelFormat::Indexed8) return picture;
        return ReduceToPalette(picture, 256);
    case 24: {
        Bitmap out = picture;
        out.setFormat(PixelFormat::Bgr24);
        return out;
    }
    default: throw ImageError("Unsupported colour depth " + std::to_string(bitsPerPixel));
    }
}
