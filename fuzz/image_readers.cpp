/*
 * Decodes a written image file back into RGB bytes, so that its size and pixels can be compared
 * with what was meant to be stored. ReadBack picks a reader by format; the reader gets the whole
 * file in memory and answers with a ReadPicture whose error is set when something does not fit.
 * The hand-written pixel readers check the header against the file's length, allocate with Sized
 * and fill through Put. The library-backed ones hand the same bytes over directly or through
 * callbacks on a Memory cursor.
 */
#include "image_readers.h"

#include <csetjmp>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include "support/gif_reader.h"

namespace {

// Reads little-endian fields; any read past the end marks the file short.
class Fields {
public:
    // Keeps a reference, so the vector must outlive this object.
    explicit Fields(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint32_t At(size_t at, int size) {
        // A short read yields 0 and sets a flag, so a reader can run on and check once afterwards.
        if (at + size > bytes_.size()) {
            shortFile = true;
            return 0;
        }
        // Starts at the last byte so that the first ends up lowest: bytes 34 12 give 0x12, then
        // 0x1234. Size may be at most 4.
        uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes_[at + i];
        return value;
    }
    uint8_t Byte(size_t at) { return static_cast<uint8_t>(At(at, 1)); }
    // Never cleared again; Tga and Pcx also use it to end their loops on a truncated file.
    bool shortFile = false;

private:
    const std::vector<uint8_t>& bytes_;
};

// The result is 0 by 0 without pixels, whatever had been decoded before the failure.
ReadPicture Fail(const std::string& why) {
    ReadPicture r;
    r.error = why;
    return r;
}

// Needs rgb allocated and x, y inside the picture. Pixel (2, 1) of a picture 5 wide starts at byte
// (1 * 5 + 2) * 3 = 21.
void Put(ReadPicture& r, int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* p = &r.rgb[(static_cast<size_t>(y) * r.width + x) * 3];
    p[0] = red;
    p[1] = green;
    p[2] = blue;
}

ReadPicture Sized(int width, int height) {
    ReadPicture r;
    r.width = width;
    r.height = height;
    r.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    return r;
}

// Windows (40-byte header) and OS/2 (12-byte header) bitmaps, 1, 4, 8 or 24 bits, bottom up.
ReadPicture Bmp(const std::vector<uint8_t>& bytes, bool os2) {
    Fields f(bytes);
    if (f.Byte(0) != 'B' || f.Byte(1) != 'M') return Fail("no BM");
    // Both missing and surplus bytes fail here.
    if (f.At(2, 4) != bytes.size()) return Fail("file size field");
    const uint32_t offset = f.At(10, 4), header = f.At(14, 4);
    if (header != (os2 ? 12u : 40u)) return Fail("header size");
    // The OS/2 header holds 16-bit sizes, so its later fields sit at lower offsets.
    const int width = static_cast<int>(os2 ? f.At(18, 2) : f.At(18, 4));
    const int height = static_cast<int>(os2 ? f.At(20, 2) : f.At(22, 4));
    const int bits = static_cast<int>(os2 ? f.At(24, 2) : f.At(28, 2));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return Fail("depth");
    if (!os2 && f.At(30, 4) != 0) return Fail("compression");
    // Palette entries are B, G, R, with a fourth byte in the Windows layout; 24-bit files have no
    // palette.
    const int entrySize = os2 ? 3 : 4, entries = bits <= 8 ? 1 << bits : 0;
    // Pixels must start right behind a full palette: for 8-bit Windows files at 14 + 40 + 256 * 4
    // = 1078.
    if (offset != 14 + header + static_cast<uint32_t>(entries * entrySize)) return Fail("offset");
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4 = 16.
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    if (offset + stride * height != bytes.size()) return Fail("pixel bytes");
    if (!os2 && f.At(34, 4) != stride * height) return Fail("image size field");
    ReadPicture r = Sized(width, height);
    for (int y = 0; y < height; ++y) {
        // The file's first row is the picture's lowest, so y = 0 takes the last stride.
        const size_t row = offset + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                Put(r, x, y, f.Byte(row + x * 3 + 2), f.Byte(row + x * 3 + 1), f.Byte(row + x * 3));
                continue;
            }
            const size_t bit = static_cast<size_t>(x) * bits;
            // The leftmost pixel lies in the high bits. At 4 bits, x = 3 starts at bit 12: byte 1
            // is shifted by 8 - 4 - 4 = 0 and the mask 15 keeps its low half.
            const int index = (f.Byte(row + bit / 8) >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            const size_t entry = 14 + header + index * entrySize;
            Put(r, x, y, f.Byte(entry + 2), f.Byte(entry + 1), f.Byte(entry));
        }
    }
    return r;
}

// Types 1 (colour-mapped), 2 (true colour) and 3 (grey), +8 with run-length packets.
ReadPicture Tga(const std::vector<uint8_t>& bytes) {
    Fields f(bytes);
    const int idLength = f.Byte(0), mapType = f.Byte(1), type = f.Byte(2);
    const int mapLength = f.At(5, 2), mapBits = f.Byte(7);
    const int width = f.At(12, 2), height = f.At(14, 2), bits = f.Byte(16), descriptor = f.Byte(17);
    const int kind = type & 7;
    // The mask 0xB lets through bits 0, 1 and 3, so with the range check just 1 to 3 and 9 to 11
    // pass.
    if (kind < 1 || kind > 3 || (type & ~0xB)) return Fail("type");
    // A colour map must be declared for kind 1 and for no other.
    if ((kind == 1) != (mapType == 1) || (kind == 1 && mapBits != 24)) return Fail("colour map");
    if (bits != (kind == 2 ? 24 : 8)) return Fail("depth");
    // The last 18 bytes are the text's 17 characters and the literal's closing zero.
    if (bytes.size() < 26 || std::memcmp(&bytes[bytes.size() - 18], "TRUEVISION-XFILE.", 18) != 0)
        return Fail("footer");
    // The map follows the 18-byte header and the id field; the pixels follow the map.
    const size_t map = 18 + idLength;
    size_t at = map + static_cast<size_t>(mapLength) * 3;
    const int bpp = bits / 8;
    ReadPicture r = Sized(width, height);
    auto pixel = [&](int i, size_t from) {
        // Bit 5 means rows run top down; otherwise pixel 0 is in the bottom row. With width 4,
        // height 3 and the bit clear, i = 5 gives x = 1, y = 3 - 1 - 1 = 1.
        const int x = i % width, y = descriptor & 0x20 ? i / width : height - 1 - i / width;
        if (kind == 2) {
            Put(r, x, y, f.Byte(from + 2), f.Byte(from + 1), f.Byte(from));
        } else if (kind == 3) {
            Put(r, x, y, f.Byte(from), f.Byte(from), f.Byte(from));
        } else {
            const int index = f.Byte(from);
            // The lambda cannot return from Tga, so the error stays in r while decoding goes on.
            if (index >= mapLength) r.error = "index outside the map";
            const size_t e = map + index * 3;
            Put(r, x, y, f.Byte(e + 2), f.Byte(e + 1), f.Byte(e));
        }
    };
    const int total = width * height;
    for (int i = 0; i < total && !f.shortFile;) {
        if (!(type & 8)) {
            pixel(i++, at);
            at += bpp;
            continue;
        }
        // The low seven bits hold the count less one: 0x84 repeats one value 5 times, 0x04 is
        // followed by 5 separate values.
        const int packet = f.Byte(at++), count = (packet & 0x7F) + 1;
        // At x = 3 in a row of 5, a count of 3 fails. This also keeps i within total in the loop
        // below.
        if (i % width + count > width) return Fail("packet crosses a row");
        for (int k = 0; k < count; ++k) {
            pixel(i++, at);
            // A raw packet moves on after each pixel; a run rereads one value and steps past it
            // once, after the loop.
            if (!(packet & 0x80)) at += bpp;
        }
        if (packet & 0x80) at += bpp;
    }
    // Just the 26-byte footer may remain after the last pixel.
    if (f.shortFile || at + 26 != bytes.size()) return Fail("pixel bytes");
    return r;
}

// Version 5, run-length coded, one plane of 8 bits with the palette at the end or three planes.
ReadPicture Pcx(const std::vector<uint8_t>& bytes, size_t start) {
    // The header lies at start: 0 for a plain file, the page's offset when Dcx calls.
    Fields f(bytes);
    if (f.Byte(start) != 10 || f.Byte(start + 2) != 1 || f.Byte(start + 3) != 8)
        return Fail("header");
    // The fields name the first and last column, both included: 0 to 19 is 20 pixels.
    const int width = f.At(start + 8, 2) - f.At(start + 4, 2) + 1;
    const int height = f.At(start + 10, 2) - f.At(start + 6, 2) + 1;
    // A plane's line has an even byte count, so 5 pixels need at least 6 bytes.
    const int planes = f.Byte(start + 65), bytesPerLine = f.At(start + 66, 2);
    if ((planes != 1 && planes != 3) || bytesPerLine < width || bytesPerLine % 2)
        return Fail("planes");
    std::vector<uint8_t> decoded;
    size_t at = start + 128;
    // Line padding is coded like pixels and must be counted: 6 bytes, 3 planes and 4 rows make 72.
    const size_t wanted = static_cast<size_t>(bytesPerLine) * planes * height;
    while (decoded.size() < wanted && !f.shortFile) {
        int value = f.Byte(at++), count = 1;
        // Two set top bits mark a run with its length in the low six: C5 07 is five bytes of 7. A
        // single value of 0xC0 or more therefore needs a run of 1.
        if (value >= 0xC0) {
            count = value & 0x3F;
            value = f.Byte(at++);
        }
        decoded.insert(decoded.end(), count, static_cast<uint8_t>(value));
    }
    // A run reaching past the last row makes decoded longer than wanted, so it fails too.
    if (f.shortFile || decoded.size() != wanted) return Fail("run-length data");
    // The palette is the file's tail: a 0x0C mark, then 256 colours of 3 bytes.
    if (planes == 1 && (f.Byte(at) != 0x0C || at + 1 + 768 != bytes.size())) return Fail("palette");
    if (planes == 3 && at != bytes.size()) return Fail("trailing bytes");
    ReadPicture r = Sized(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A row holds its planes one after the other, so a pixel's red, green and blue lie
            // bytesPerLine apart.
            const size_t row = static_cast<size_t>(y) * bytesPerLine * planes;
            if (planes == 3) {
                Put(r, x, y, decoded[row + x], decoded[row + bytesPerLine + x],
                    decoded[row + 2 * bytesPerLine + x]);
            } else {
                const size_t e = at + 1 + decoded[row + x] * 3;
                Put(r, x, y, f.Byte(e), f.Byte(e + 1), f.Byte(e + 2));
            }
        }
    return r;
}

// Page offsets start at byte 4 and a zero ends them, so a zero at byte 8 means one page. Pcx then
// requires that page to reach the end of the file.
ReadPicture Dcx(const std::vector<uint8_t>& bytes) {
    Fields f(bytes);
    if (f.At(0, 4) != 987654321) return Fail("no DCX mark");
    if (f.At(8, 4) != 0) return Fail("more than one page");
    return Pcx(bytes, f.At(4, 4));
}

// P6, P5 and P4: "magic\nwidth height\n" and, but for P4, "255\n", then the samples.
ReadPicture Pnm(const std::vector<uint8_t>& bytes, char kind) {
    size_t at = 0;
    // Moves the cursor on a match only. As at never passes the end, the subtraction cannot wrap.
    auto expect = [&](const std::string& text) {
        if (bytes.size() - at < text.size() || std::memcmp(&bytes[at], text.data(), text.size()))
            return false;
        at += text.size();
        return true;
    };
    // Answers -1 when the digits or the separator are missing. The bound keeps value small:
    // 1234567 stops after 123456, and the 7 then fails as separator.
    auto number = [&](char after) {
        long value = 0;
        const size_t first = at;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && value < 100000)
            value = value * 10 + (bytes[at++] - '0');
        return at > first && expect(std::string(1, after)) ? static_cast<int>(value) : -1;
    };
    if (!expect(std::string("P") + kind + "\n")) return Fail("magic");
    // The declarators run left to right, which reads the width first as the file has it.
    const int width = number(' '), height = number('\n');
    if (width <= 0 || height <= 0 || (kind != '4' && !expect("255\n"))) return Fail("header");
    // P4 packs eight pixels into a byte and starts each row on a new one: 10 pixels take (10 + 7)
    // / 8 = 2.
    const size_t rowBytes = kind == '6' ? width * 3 : kind == '5' ? width : (width + 7) / 8;
    if (at + rowBytes * height != bytes.size()) return Fail("sample bytes");
    ReadPicture r = Sized(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* row = &bytes[at + y * rowBytes];
            if (kind == '6')
                Put(r, x, y, row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
            else if (kind == '5')
                Put(r, x, y, row[x], row[x], row[x]);
            else {
                const uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255; // 1 is black
                Put(r, x, y, v, v, v);
            }
        }
    return r;
}

// One image: the directory entry, a bitmap header of twice the height, the colours and the mask.
ReadPicture Ico(const std::vector<uint8_t>& bytes) {
    Fields f(bytes);
    if (f.At(0, 2) != 0 || f.At(2, 2) != 1 || f.At(4, 2) != 1) return Fail("directory");
    // A size of 256 does not fit the byte and is stored as 0.
    const int size = f.Byte(6) ? f.Byte(6) : 256;
    const uint32_t bits = f.At(12, 2);
    const uint32_t length = f.At(14, 4), offset = f.At(18, 4);
    // The 6-byte directory and its one 16-byte entry make 22, where the image must start.
    if (offset != 22 || offset + length != bytes.size()) return Fail("image bytes");
    if (f.At(22, 4) != 40 || static_cast<int>(f.At(26, 4)) != size ||
        static_cast<int>(f.At(30, 4)) != 2 * size || f.At(36, 2) != bits)
        return Fail("bitmap header");
    // Colour and mask rows are both padded to 4 bytes. A 32-pixel icon of 4 bits needs 40 + 64 +
    // (16 + 4) * 32 = 744 bytes.
    const size_t colourStride = (static_cast<size_t>(size) * bits + 31) / 32 * 4;
    const size_t maskStride = (static_cast<size_t>(size) + 31) / 32 * 4;
    const size_t palette = bits <= 8 ? (size_t{1} << bits) * 4 : 0;
    if (40 + palette + (colourStride + maskStride) * size != length) return Fail("pixel bytes");
    ReadPicture r;
    // Pixels are not decoded, so rgb stays empty and just the size can be compared.
    r.width = r.height = size;
    return r;
}

// libjpeg leaves by longjmp on errors.
struct JpegErrors {
    // Must stay the first member: JpegError casts libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it.
void JpegError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// cinfo and errors belong to the caller, so they are still there for the clean-up after a jump out
// of libjpeg.
bool DecodeJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors,
                const std::vector<uint8_t>& bytes, ReadPicture& r) {
    // Answers 0 at first and 1 after a jump from JpegError. It has to precede the libjpeg calls,
    // which may all fail.
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must follow jpeg_read_header, which sets a default here, and precede the start of
    // decompression.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    r.width = cinfo.output_width;
    r.height = cinfo.output_height;
    std::vector<uint8_t> row(static_cast<size_t>(r.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each row overwrites the last; reading them all still makes libjpeg decode the whole
        // picture.
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

ReadPicture Jpeg(const std::vector<uint8_t>& bytes) {
    ReadPicture r;
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    // Set after jpeg_std_error, which fills in the default handlers.
    errors.base.error_exit = JpegError;
    if (!DecodeJpeg(cinfo, errors, bytes, r)) r.error = "libjpeg failed";
    // Needed on both paths, since a jump leaves libjpeg's memory allocated.
    jpeg_destroy_decompress(&cinfo);
    return r;
}

ReadPicture Png(const std::vector<uint8_t>& bytes) {
    png_image image{};
    // libpng refuses a struct without its version.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return Fail(image.message);
    // libpng converts the file's own layout to 3 bytes a pixel, matching the buffer from Sized.
    image.format = PNG_FORMAT_RGB;
    ReadPicture r = Sized(image.width, image.height);
    if (!png_image_finish_read(&image, nullptr, r.rgb.data(), 0, nullptr))
        return Fail(image.message);
    return r;
}

// A read position over a borrowed buffer, which the libtiff and OpenJPEG callbacks get as their
// user pointer.
struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

tmsize_t TiffRead(thandle_t h, void* data, tmsize_t size) {
    auto* m = static_cast<Memory*>(h);
    // After a seek past the end the inner min leaves 0 bytes instead of a wrapped difference. With
    // 100 bytes, at 90, a request for 20 gets 10.
    const size_t n = std::min<size_t>(size, m->bytes->size() - std::min(m->at, m->bytes->size()));
    if (n) std::memcpy(data, m->bytes->data() + m->at, n);
    m->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    m->at = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : m->bytes->size()) + offset;
    return m->at;
}
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<Memory*>(h)->bytes->size();
}
// Answering 0 declines memory mapping, so libtiff uses the read and seek callbacks.
int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

ReadPicture Tiff(const std::vector<uint8_t>& bytes, bool lossy) {
    // Declared before tif so that it outlives the handle using it.
    Memory memory{&bytes};
    // The handlers are global to libtiff; null silences the messages, while failures still show in
    // the return values.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFClientOpen("fuzz", "r", &memory, TiffRead,
                                                              TiffWrite, TiffSeek, TiffClose,
                                                              TiffSize, TiffMap, TiffUnmap),
                                               TIFFClose);
    if (!tif) return Fail("libtiff cannot open it");
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // The plain call would deliver rows bottom up, hence the orientation; the last argument stops
    // at the first error.
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
        return Fail("libtiff cannot read the pixels");
    ReadPicture r = Sized(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = raster[y * width + x];
            Put(r, x, y, TIFFGetR(p), TIFFGetG(p), TIFFGetB(p));
        }
    // Lossy pixels are decoded first so that broken data is noticed, then dropped because they
    // cannot match exactly.
    if (lossy) r.rgb.clear();
    return r;
}

OPJ_SIZE_T OpjRead(void* buffer, OPJ_SIZE_T size, void* user) {
    auto* m = static_cast<Memory*>(user);
    // OpenJPEG takes -1, not 0, as the end of the stream.
    if (m->at >= m->bytes->size()) return static_cast<OPJ_SIZE_T>(-1);
    const size_t n = std::min<size_t>(size, m->bytes->size() - m->at);
    std::memcpy(buffer, m->bytes->data() + m->at, n);
    m->at += n;
    return n;
}
OPJ_OFF_T OpjSkip(OPJ_OFF_T n, void* user) {
    static_cast<Memory*>(user)->at += n;
    return n;
}
OPJ_BOOL OpjSeek(OPJ_OFF_T at, void* user) {
    static_cast<Memory*>(user)->at = at;
    return OPJ_TRUE;
}
void OpjQuiet(const char*, void*) {}

ReadPicture Jpeg2000(const std::vector<uint8_t>& bytes, OPJ_CODEC_FORMAT format) {
    Memory memory{&bytes};
    std::unique_ptr<opj_stream_t, void (*)(opj_stream_t*)> stream(opj_stream_create(1 << 16, 1),
                                                                  opj_stream_destroy);
    std::unique_ptr<opj_codec_t, void (*)(opj_codec_t*)> codec(opj_create_decompress(format),
                                                               opj_destroy_codec);
    if (!stream || !codec) return Fail("OpenJPEG could not start");
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    // OpenJPEG has no callback to ask for the length, so it is told here.
    opj_stream_set_user_data_length(stream.get(), bytes.size());
    opj_stream_set_read_function(stream.get(), OpjRead);
    opj_stream_set_skip_function(stream.get(), OpjSkip);
    opj_stream_set_seek_function(stream.get(), OpjSeek);
    opj_set_error_handler(codec.get(), OpjQuiet, nullptr);
    opj_set_warning_handler(codec.get(), OpjQuiet, nullptr);
    opj_set_info_handler(codec.get(), OpjQuiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_image_t* raw = nullptr;
    const bool read =
        opj_setup_decoder(codec.get(), &params) && opj_read_header(stream.get(), codec.get(), &raw);
    // Takes ownership before the result is checked, so an image made by a failed header read is
    // freed too.
    std::unique_ptr<opj_image_t, void (*)(opj_image_t*)> image(raw, opj_image_destroy);
    if (!read || !opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return Fail("OpenJPEG cannot read it");
    if (image->numcomps != 3) return Fail("components");
    // Components are separate planes, so one index serves all three.
    ReadPicture r = Sized(image->comps[0].w, image->comps[0].h);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const size_t i = static_cast<size_t>(y) * r.width + x;
            Put(r, x, y, image->comps[0].data[i], image->comps[1].data[i], image->comps[2].data[i]);
        }
    return r;
}

ReadPicture Gif(const std::vector<uint8_t>& bytes) {
    DecodedGif decoded = DecodeGif(bytes);
    // Anything but exactly one picture fails, even if giflib is content.
    if (!decoded || !decoded.error.empty() || decoded.pictures.size() != 1)
        return Fail("giflib: " + decoded.error);
    const Bitmap& picture = decoded.pictures[0];
    ReadPicture r = Sized(picture.width(), picture.height());
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const RgbColor c = picture.pixel(x, y);
            Put(r, x, y, c.r, c.g, c.b);
        }
    return r;
}

} // namespace

ReadPicture ReadBack(ImageFormat format, const std::vector<uint8_t>& bytes, bool tiffJpeg) {
    switch (format) {
    case ImageFormat::Jpeg: return Jpeg(bytes);
    case ImageFormat::Gif: return Gif(bytes);
    case ImageFormat::Tiff: return Tiff(bytes, tiffJpeg);
    case ImageFormat::Pcx: return Pcx(bytes, 0);
    case ImageFormat::Dcx: return Dcx(bytes);
    case ImageFormat::Png: return Png(bytes);
    case ImageFormat::Bmp: return Bmp(bytes, false);
    case ImageFormat::Os2Bmp: return Bmp(bytes, true);
    case ImageFormat::Tga: return Tga(bytes);
    // Pxm must come out as P6, just like Ppm.
    case ImageFormat::Pxm:
    case ImageFormat::Ppm: return Pnm(bytes, '6');
    case ImageFormat::Pgm: return Pnm(bytes, '5');
    case ImageFormat::Pbm: return Pnm(bytes, '4');
    case ImageFormat::Jp2: return Jpeg2000(bytes, OPJ_CODEC_JP2);
    case ImageFormat::J2k: return Jpeg2000(bytes, OPJ_CODEC_J2K);
    case ImageFormat::Ico: return Ico(bytes);
    }
    // Reached for a value that no case names.
    return Fail("unknown format");
}
