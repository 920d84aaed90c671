/*
 * Compresses a picture with libjpeg into a memory block and sends it to the sink only when
 * complete. The library reports fatal errors through a callback that must not return, so control
 * jumps back into Encode, which then returns false. The caller owns everything that needs
 * releasing and frees it on both outcomes before it throws or writes.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "imaging/exif.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

// The base must stay the first member: OnError casts the library's pointer to it back to the whole
// struct.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump, while the library's error details are still in place.
void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// Kept free of objects with destructors: libjpeg leaves it by longjmp on errors. The output
// buffer is malloc'ed by libjpeg and freed by the caller.
bool Encode(jpeg_compress_struct& cinfo, ErrorManager& err, const Bitmap& p, int quality,
            const std::vector<uint8_t>* exif, unsigned char** buffer, unsigned long* size) {
    // Must come before the first library call, as an error in any of them jumps here.
    if (setjmp(err.jump)) return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = p.width();
    cinfo.image_height = p.height();
    cinfo.input_components = p.bytesPerPixel();
    // With four bytes per pixel the fourth is ignored, so alpha does not reach the file.
    cinfo.in_color_space = p.bytesPerPixel() == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // EXIF readers look for APP1 right after the start marker.
    if (exif) cinfo.write_JFIF_header = FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    // A marker is accepted only between the start of compression and the first scanline.
    if (exif) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif->data(), exif->size());
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(p.row(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

namespace jpeg_writer {

void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    if (options.jpegQuality < 1 || options.jpegQuality > 100)
        throw ImageError("JPEG quality must be 1 to 100");
    Bitmap converted;
    const Bitmap* p = &DirectColor(picture, converted);
    std::vector<uint8_t> exif;
    if (options.exif) exif = BuildExifApp1(*options.exif);

    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = OnMessage;
    // A null pointer tells libjpeg to allocate the block itself and enlarge it as needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok =
        Encode(cinfo, err, *p, options.jpegQuality, options.exif ? &exif : nullptr, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    // Takes ownership before the check below, so the block is freed on failure as well.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!ok) throw ImageError(std::string("JPEG writing failed: ") + err.message);
    sink.write(buffer, size);
}

} // namespace jpeg_writer
