#include <exception>
#include <sstream>

#include "gif/gif_image.h"
#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace gif_still_writer {

// One frame of the picture reduced to at most 256 colours by the image layer; the document only
// stores and compresses it.
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    Bitmap indexed =
        ConvertToDepth(picture, options.bitsPerPixel == 1 ? 1 : 8, options.monochromeDither);
    std::ostringstream bytes;
    try {
        TGIFImage document;
        document.ReductionKind = rkNone;
        document.Assign(indexed);
        document.SaveToStream(bytes);
    } catch (const std::exception& e) {
        throw ImageError(std::string("GIF writing failed: ") + e.what());
    }
    const std::string data = bytes.str();
    sink.write(data.data(), data.size());
}

} // namespace gif_still_writer
