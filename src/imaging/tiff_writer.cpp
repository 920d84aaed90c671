/*
 * Converts a picture to the requested depth and has libtiff encode it into a MemoryFile, whose
 * bytes go to the sink only once the file is closed without an error. The callbacks from Read to
 * Unmap stand in for file calls and reach the MemoryFile through the handle; OnError leaves its
 * message there for write to put in an ImageError. The tags are set before the first row, since
 * libtiff fixes the layout from them when writing starts. Rows then follow one by one as RGB,
 * grey, palette indexes or packed bits.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

// libtiff seeks back to patch its directory, so the file is built in memory first.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    // May lie past the end of `bytes` after a Seek: Read then returns 0, and Write fills the gap.
    toff_t position = 0;
    std::string error;
};

tmsize_t Read(thandle_t h, void* data, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->position >= f->bytes.size()) return 0;
    tmsize_t n = std::min<tmsize_t>(size, f->bytes.size() - f->position);
    std::memcpy(data, f->bytes.data() + f->position, n);
    f->position += n;
    return n;
}

tmsize_t Write(thandle_t h, void* data, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    try {
        // Resizing zero-fills any gap: with 8 bytes held, writing 4 at position 10 gives 14 bytes,
        // of which 8 and 9 are zero. An allocation failure becomes -1, because an exception must
        // not pass through libtiff's C code.
        if (f->position + size > f->bytes.size()) f->bytes.resize(f->position + size);
    } catch (...) {
        return -1;
    }
    std::memcpy(f->bytes.data() + f->position, data, size);
    f->position += size;
    return size;
}

toff_t Seek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : f->bytes.size();
    f->position = base + offset;
    return f->position;
}

int Close(thandle_t) {
    return 0;
}
toff_t Size(thandle_t h) {
    return static_cast<MemoryFile*>(h)->bytes.size();
}
// Returning 0 says that the file cannot be mapped, so libtiff uses Read instead.
int Map(thandle_t, void**, toff_t*) {
    return 0;
}
void Unmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    auto* f = static_cast<MemoryFile*>(user);
    // The first message is kept, as later ones are often just its consequences. Returning 1 stops
    // libtiff from passing the error on to its global handler.
    if (f->error.empty()) f->error = text;
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

uint16_t CompressionTag(TiffCompression c) {
    switch (c) {
    case TiffCompression::Lzw: return COMPRESSION_LZW;
    case TiffCompression::Jpeg: return COMPRESSION_JPEG;
    case TiffCompression::Zip: return COMPRESSION_ADOBE_DEFLATE;
    default: return COMPRESSION_NONE;
    }
}

} // namespace

namespace tiff_writer {

// JPEG compression cannot hold palette or 1-bit samples: with it a black-and-white picture is
// stored as 8-bit grey and a 256-colour picture as 24-bit colour of its reduced colours.
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    int bits = options.bitsPerPixel == 1 || options.bitsPerPixel == 8 ? options.bitsPerPixel : 24;
    const bool jpeg = options.tiffCompression == TiffCompression::Jpeg;
    if (jpeg && (options.tiffJpegQuality < 1 || options.tiffJpegQuality > 100))
        throw ImageError("TIFF JPEG quality must be 1 to 100");
    Bitmap p = ConvertToDepth(picture, bits, options.monochromeDither);
    const bool grey = bits == 1 && jpeg;
    // The reduction to 256 colours has already been done here, so widening to 24 bits keeps its
    // colours. `grey` leaves `bits` at 1 and changes only the sample size and the row conversion.
    if (bits == 8 && jpeg) {
        p.setFormat(PixelFormat::Bgr24);
        bits = 24;
    }

    // Declared before `opts` and `tif` so that it is destroyed last: when an exception unwinds,
    // TIFFClose may still write into it and report errors to it.
    MemoryFile file;
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> opts(TIFFOpenOptionsAlloc(),
                                                                          &TIFFOpenOptionsFree);
    if (!opts) throw ImageError("TIFF writing failed: out of memory");
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), OnWarning, &file);
    // Classic TIFF addresses 4 GiB; LZW may grow incompressible rows by half, so from 2 GiB of
    // rows on the file is a BigTIFF, which fewer readers open.
    const bool big = p.byteSize() >= (size_t{1} << 31);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("picture", big ? "w8" : "w", &file,
                                                            Read, Write, Seek, Close, Size, Map,
                                                            Unmap, opts.get()));
    if (!tif) throw ImageError("TIFF writing failed: " + file.error);
    TIFF* t = tif.get();
    const int samples = bits == 24 ? 3 : 1;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width());
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height());
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, grey ? 8 : bits == 24 ? 8 : bits);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The compression must be set before JPEGQUALITY and JPEGCOLORMODE, which libtiff knows only
    // once the JPEG codec is chosen.
    TIFFSetField(t, TIFFTAG_COMPRESSION, CompressionTag(options.tiffCompression));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 72.0);
    if (jpeg) TIFFSetField(t, TIFFTAG_JPEGQUALITY, options.tiffJpegQuality);
    std::vector<uint16_t> map[3];
    if (bits == 24) {
        if (jpeg) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            // With this mode libtiff takes RGB rows and converts them to YCbCr itself.
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        } else {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        }
    } else if (bits == 8) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        // libtiff reads 256 entries from each array at 8 bits per sample, so a shorter palette is
        // padded with zeros. Multiplying by 257 spreads 0 to 255 over the full 16 bits: 255
        // becomes 65535.
        for (auto& m : map) m.assign(256, 0);
        for (size_t i = 0; i < p.palette().size(); ++i) {
            map[0][i] = static_cast<uint16_t>(p.palette()[i].r * 257);
            map[1][i] = static_cast<uint16_t>(p.palette()[i].g * 257);
            map[2][i] = static_cast<uint16_t>(p.palette()[i].b * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    } else {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    }
    // Strips of whole 16-row groups suit the JPEG coder's 2 x 2 colour subsampling.
    const uint32_t rowsPerStrip =
        std::max<uint32_t>(16, (TIFFDefaultStripSize(t, 0) + 15) / 16 * 16);
    // Rounded up to a multiple of 16: a default of 27 rows gives 32, and one of 5 gives 16.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    // With the palette of the monochrome reduction index 0 is black, as this photometric wants.
    const bool whiteIsZero = bits == 1 && !p.palette().empty() && p.palette()[0].g >= 128;
    std::vector<uint8_t> line(static_cast<size_t>(p.width()) * (bits == 24 ? 3 : 1) + 8);
    for (int y = 0; y < p.height(); ++y) {
        const uint8_t* s = p.row(y);
        if (bits == 24) {
            for (int x = 0; x < p.width(); ++x) {
                line[x * 3] = s[x * 3 + 2];
                line[x * 3 + 1] = s[x * 3 + 1];
                line[x * 3 + 2] = s[x * 3];
            }
        } else if (grey) {
            for (int x = 0; x < p.width(); ++x) line[x] = p.pixel(x, y).g >= 128 ? 255 : 0;
        } else {
            const size_t n = (static_cast<size_t>(p.width()) * bits + 7) / 8;
            std::memcpy(line.data(), s, n);
            if (whiteIsZero)
                for (size_t i = 0; i < n; ++i) line[i] = static_cast<uint8_t>(~line[i]);
        }
        if (TIFFWriteScanline(t, line.data(), y, 0) < 0)
            throw ImageError("TIFF writing failed: " + file.error);
    }
    if (!TIFFWriteDirectory(t)) throw ImageError("TIFF writing failed: " + file.error);
    // TIFFClose flushes and returns nothing, so a failure in it shows only as a message in
    // `file.error`; hence closing comes first, then the check, then the copy to the sink.
    tif.reset();
    if (!file.error.empty()) throw ImageError("TIFF writing failed: " + file.error);
    sink.bytes(file.bytes);
}

} // namespace tiff_writer
