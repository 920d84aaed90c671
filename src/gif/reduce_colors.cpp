/*
 * Maps a picture to a limited palette, with dithering, through a 24-bit reader and an indexed
 * writer. ReduceColors gets the palette and picks the colour lookup, Reduce picks the ditherer,
 * and WalkRows pushes each pixel through it into the writer. Lookup and ditherer are template
 * parameters, so every pairing gets its own pixel loop. Kinds or ditherers not handled here end in
 * a GIFException.
 */
#include "gif/reduce_colors.h"

#include <algorithm>
#include <memory>
#include <new>

#include "gif/color_lookup.h"
#include "gif/color_quantizer.h"
#include "gif/ditherers.h"
#include "gif/fixed_palettes.h"
#include "gif/gif_exception.h"

// The caller's bitmap stays as it is; a converted copy is read instead.
TDIBReader::TDIBReader(const Bitmap& bitmap, PixelFormat format)
    : source_(&InFormat(bitmap, format, converted_)) {}

// Format and size are checked before the buffer is allocated, and a failed allocation is rethrown
// as the GIF code's own exception.
TDIBWriter::TDIBWriter(int width, int height, PixelFormat format,
                       const std::vector<RgbColor>& palette) {
    if (format != PixelFormat::Indexed8 && format != PixelFormat::Bgr24)
        throw GIFException(sGIFUnsupportedPixelFormat);
    if (width <= 0 || height <= 0) throw GIFException(sGIFInvalidDimensions);
    try {
        bitmap_ = Bitmap(width, height, format);
    } catch (const std::bad_alloc&) {
        throw GIFOutOfMemory();
    }
    if (format == PixelFormat::Indexed8) {
        std::vector<RgbColor>& table = bitmap_.palette();
        // Cut first, then padded: a 16-colour palette ends up followed by 240 black entries.
        table.assign(palette.begin(), palette.begin() + std::min<size_t>(palette.size(), 256));
        table.resize(256, RgbColor{});
    }
}

uint8_t* TDIBWriter::ScanLine(int y) {
    if (bitmap_.empty()) throw GIFException(sGIFNoDIB);
    return bitmap_.row(y);
}

// Moves the buffer out instead of copying it, so this comes last, after all rows are written.
Bitmap TDIBWriter::Detach() {
    return std::move(bitmap_);
}

namespace {

// Only rkQuantize looks at the pixels and quantizeBits; the other kinds have fixed tables.
std::vector<RgbColor> ReductionPalette(TReductionKind reduction, const Bitmap& bitmap24,
                                       int quantizeBits) {
    switch (reduction) {
    case rkWindows20: return Windows20Palette();
    case rkWindows256: return Windows256Palette();
    case rkWindowsGray4: return WindowsGray4Palette();
    case rkMonochrome: return MonochromePalette();
    case rkGrayScale256: return GrayScale256Palette();
    case rkNetscape216: return Netscape216Palette();
    // The clamp keeps the shift in range: 5 bits ask for 32 colours, 12 are treated as 8 and ask
    // for 256.
    case rkQuantize:
        // A GIF colour table holds at most 256 entries.
        return QuantizePalette(bitmap24, 1 << std::clamp(quantizeBits, 0, 8), 8);
    default: throw GIFException(sGIFInvalidReduction);
    }
}

// The rows, each walked in the ditherer's direction.
template <class Ditherer>
void WalkRows(const TDIBReader& reader, TDIBWriter& writer, Ditherer& ditherer) {
    const int width = reader.Width(), height = reader.Height();
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = reader.ScanLine(y);
        uint8_t* target = writer.ScanLine(y);
        // Dither itself moves the column on, so it is read again after each pixel. Testing both
        // ends lets a row run in either direction.
        for (int x = ditherer.Column(); x >= 0 && x < width; x = ditherer.Column()) {
            const uint8_t* p = source + 3 * x;
            target[x] = ditherer.Dither(p[2], p[1], p[0]);
        }
        // Needed after every row: the column has just left the picture and must be set up for the
        // next one.
        ditherer.NextLine();
    }
}

template <class Lookup>
Bitmap Reduce(const TDIBReader& reader, Lookup& lookup, TDitherKind dither,
              const std::vector<RgbColor>& palette) {
    // A lookup without colours has nothing to map to; the result is then an empty bitmap.
    if (lookup.Colors == 0) return Bitmap();
    const int width = reader.Width();
    auto run = [&](auto&& ditherer) {
        TDIBWriter writer(width, reader.Height(), PixelFormat::Indexed8, palette);
        WalkRows(reader, writer, ditherer);
        return writer.Detach();
    };
    switch (dither) {
    case dkNearest: return run(TDitherEngineOf<Lookup>(width, lookup));
    case dkFloydSteinberg: return run(TFloydSteinbergDithererOf<Lookup>(width, lookup));
    case dkStucki: return run(TStuckiDithererOf<Lookup>(width, lookup));
    default: throw GIFException(sGIFInvalidDither);
    }
}

} // namespace

// With rkNone the dither and quantizeBits arguments have no effect.
Bitmap ReduceColors(const Bitmap& bitmap, TReductionKind reduction, TDitherKind dither,
                    int quantizeBits) {
    if (reduction == rkNone) {
        Bitmap copy = bitmap;
        if (copy.format() != PixelFormat::Bgr24) copy.setFormat(PixelFormat::Bgr24);
        return copy;
    }
    TDIBReader reader(bitmap, PixelFormat::Bgr24);
    // Learnt from the same converted pixels that are mapped later. Unsupported kinds throw here,
    // before the switch below.
    std::vector<RgbColor> palette = ReductionPalette(reduction, reader.Source(), quantizeBits);
    // The first three lookups do not receive the palette, so the indices they return must agree
    // with the entry order of the matching fixed table. The default case searches the palette it
    // is given.
    switch (reduction) {
    case rkMonochrome: {
        TMonochromeLookup lookup;
        return Reduce(reader, lookup, dither, palette);
    }
    case rkGrayScale256: {
        TGrayScaleLookup lookup;
        return Reduce(reader, lookup, dither, palette);
    }
    case rkNetscape216: {
        TNetscapeColorLookup lookup;
        return Reduce(reader, lookup, dither, palette);
    }
    default: {
        auto lookup = std::make_unique<TFastColorLookup>(palette); // 64 KiB cache: not on the stack
        return Reduce(reader, *lookup, dither, palette);
    }
    }
}
