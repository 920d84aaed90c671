/*
 * Converts a picture to a palette or 24-bit layout and streams it through libpng to the sink.
 * Failures cross the C library in two ways: libpng's own errors leave a message and jump back into
 * Encode, while an exception from the sink is stored, turned into a libpng error and rethrown
 * after cleanup. Output goes out as it is produced, so a failure can leave the sink with part of a
 * picture.
 */
#include <csetjmp>
#include <exception>
#include <vector>

#include <png.h>

#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

// Serves as both the error and the output pointer of libpng, so it must outlive the write struct.
struct WriteState {
    ByteSink* sink;
    std::exception_ptr failure;
    char message[200] = "";
};

void WriteData(png_structp png, png_bytep data, png_size_t size) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        state->sink->write(data, size);
    } catch (...) {
        state->failure = std::current_exception();
        failed = true;
    }
    // Raised outside the catch block, because png_error jumps away and must not skip the end of a
    // handler.
    if (failed) png_error(png, "write failed");
}

// Given explicitly, since a null here would make libpng use its own stdio flush.
void Flush(png_structp) {}

// libpng requires this handler not to return; a longer message is cut to 199 characters.
void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp on errors.
bool Encode(png_structp png, png_infop info, const Bitmap& p, png_color* palette, int entries) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int bits = p.indexed() ? p.bitsPerPixel() : 8;
    png_set_IHDR(png, info, p.width(), p.height(), bits,
                 p.indexed() ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (p.indexed()) png_set_PLTE(png, info, palette, entries);
    png_write_info(png, info);
    // Rows hold blue first, and this has libpng swap them to the red-first order of the file.
    if (!p.indexed()) png_set_bgr(png);
    for (int y = 0; y < p.height(); ++y) png_write_row(png, const_cast<png_bytep>(p.row(y)));
    png_write_end(png, info);
    return true;
}

} // namespace

namespace png_writer {

// Palette pictures at 1, 4 or 8 bits; anything else as 24-bit colour.
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    int bits = options.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8) bits = 24;
    Bitmap p = ConvertToDepth(picture, bits, options.monochromeDither);
    std::vector<png_color> palette;
    for (const RgbColor& c : p.palette()) palette.push_back(png_color{c.r, c.g, c.b});
    if (palette.empty()) palette.push_back(png_color{0, 0, 0});

    WriteState state{&sink, nullptr};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!png) throw ImageError("PNG writer could not start");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw ImageError("PNG writer could not start");
    }
    png_set_write_fn(png, &state, WriteData, Flush);
    bool ok = Encode(png, info, p, palette.data(), static_cast<int>(palette.size()));
    png_destroy_write_struct(&png, &info);
    // Checked before ok so that the sink's exception keeps its type, which WriteImage relies on to
    // recognise a FileError.
    if (state.failure) std::rethrow_exception(state.failure);
    if (!ok) throw ImageError(std::string("PNG writing failed: ") + state.message);
}

} // namespace png_writer
