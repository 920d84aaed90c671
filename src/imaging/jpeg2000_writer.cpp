/*
 * Encodes a picture losslessly with OpenJPEG into a growing memory buffer and passes the finished
 * bytes to the sink in one call. The buffer exists because the library seeks within its output,
 * which the callbacks imitate with a position separate from the buffer's length. Library errors
 * are collected through the same object and become the text of the ImageError. Both public writers
 * share this path and differ only in the container.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <openjpeg.h>

#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

// The position can lie before the end of the bytes when the encoder goes back to fill in a length.
struct MemoryStream {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    std::string error;
};

// Overwrites existing bytes and grows the buffer only past its end: 4 bytes at position 10 of a
// 12-byte buffer make it 14. The exception is turned into the library's failure value because it
// must not pass through C code.
OPJ_SIZE_T Write(void* data, OPJ_SIZE_T size, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    try {
        if (s->position + size > s->bytes.size()) s->bytes.resize(s->position + size);
    } catch (...) {
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(s->bytes.data() + s->position, data, size);
    s->position += size;
    return size;
}

// Skipping past the end fills the gap with zeros, so the position never exceeds the buffer's
// length.
OPJ_OFF_T Skip(OPJ_OFF_T offset, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    s->position += offset;
    if (s->position > s->bytes.size()) s->bytes.resize(s->position);
    return offset;
}

// The offset counts from the start of the output, unlike the relative one in Skip.
OPJ_BOOL SeekTo(OPJ_OFF_T offset, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    s->position = static_cast<size_t>(offset);
    if (s->position > s->bytes.size()) s->bytes.resize(s->position);
    return OPJ_TRUE;
}

// Keeps the first message, which is nearest to the cause, and trims its line ends so it can close
// an exception text.
void OnError(const char* message, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    if (s->error.empty()) s->error = message;
    while (!s->error.empty() && s->error.back() == '\n') s->error.pop_back();
}

void Quiet(const char*, void*) {}

// These deleters let unique_ptr release the library's objects when a throw leaves Encode early.
struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// Lossless (the reversible wavelet, one quality layer): the capture sets no quality.
void Encode(const Bitmap& picture, ByteSink& sink, OPJ_CODEC_FORMAT format) {
    // Must outlive p, which may refer to it.
    Bitmap converted;
    const Bitmap& p = InFormat(picture, PixelFormat::Bgr24, converted);
    opj_image_cmptparm_t parts[3];
    // Zeroing also sets the component offsets to 0 and marks the samples as unsigned.
    std::memset(parts, 0, sizeof parts);
    for (auto& c : parts) {
        c.dx = c.dy = 1;
        c.w = p.width();
        c.h = p.height();
        c.prec = 8;
    }
    std::unique_ptr<opj_image_t, ImageDeleter> image(opj_image_create(3, parts, OPJ_CLRSPC_SRGB));
    if (!image) throw ImageError("JPEG 2000 writing failed: out of memory");
    // The image area is set separately from the component sizes; opj_image_create does not derive
    // it from them.
    image->x1 = p.width();
    image->y1 = p.height();
    for (int y = 0; y < p.height(); ++y) {
        const uint8_t* s = p.row(y);
        const size_t base = static_cast<size_t>(y) * p.width();
        for (int x = 0; x < p.width(); ++x) {
            // The library wants separate red, green and blue planes, while the rows hold blue,
            // green, red together.
            image->comps[0].data[base + x] = s[x * 3 + 2];
            image->comps[1].data[base + x] = s[x * 3 + 1];
            image->comps[2].data[base + x] = s[x * 3];
        }
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    // A rate of 0 means no size limit, so no data is dropped to meet a target.
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    params.tcp_mct = 1;
    // Each resolution level halves the picture; a small picture allows fewer.
    int levels = 1;
    while (levels < 6 && (std::min(p.width(), p.height()) >> levels) > 0) ++levels;
    // A shorter side of 5 gives 3 levels, a side of 1 gives 1, and 32 or more reaches the cap of
    // 6.
    params.numresolution = levels;

    MemoryStream memory;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_compress(format));
    if (!codec) throw ImageError("JPEG 2000 writing failed: no encoder");
    // Set before the encoder's setup so that a refusal there also leaves its reason in
    // memory.error.
    opj_set_error_handler(codec.get(), OnError, &memory);
    opj_set_warning_handler(codec.get(), Quiet, nullptr);
    opj_set_info_handler(codec.get(), Quiet, nullptr);
    if (!opj_setup_encoder(codec.get(), &params, image.get()))
        throw ImageError("JPEG 2000 writing failed: " + memory.error);
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(1 << 16, OPJ_FALSE));
    if (!stream) throw ImageError("JPEG 2000 writing failed: out of memory");
    // No free function is given, as the buffer belongs to this function.
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_write_function(stream.get(), Write);
    opj_stream_set_skip_function(stream.get(), Skip);
    opj_stream_set_seek_function(stream.get(), SeekTo);
    if (!opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        throw ImageError("JPEG 2000 writing failed: " + memory.error);
    stream.reset();
    // Reached only after all three compression steps succeed, so a failed encoding sends the sink
    // nothing.
    sink.bytes(memory.bytes);
}

} // namespace

namespace jpeg2000_writer {

// JP2 wraps the code stream in a file container; J2K is the bare stream.
void writeJp2(const Bitmap& picture, ByteSink& sink, const WriteOptions&) {
    Encode(picture, sink, OPJ_CODEC_JP2);
}

void writeJ2k(const Bitmap& picture, ByteSink& sink, const WriteOptions&) {
    Encode(picture, sink, OPJ_CODEC_J2K);
}

} // namespace jpeg2000_writer
