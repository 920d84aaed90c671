#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace gif_still_writer {

void write(const Bitmap&, ByteSink&, const WriteOptions&) {
    throw ImageError("GIF writing is not available yet");
}

} // namespace gif_still_writer
