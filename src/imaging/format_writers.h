#pragma once

#include "core/bitmap.h"
#include "imaging/byte_sink.h"
#include "imaging/image_writer.h"

// One writer per format. Each takes a non-empty picture of any layout (WriteImage refuses empty
// ones), brings it to the depth its format and the options ask for, and throws ImageError when
// it cannot write.
namespace bmp_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
void writeOs2(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
} // namespace bmp_writer
namespace tga_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
}
namespace pcx_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
void writeDcx(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
} // namespace pcx_writer
namespace pnm_writer {
void writePpm(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
void writePgm(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
void writePbm(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
} // namespace pnm_writer
namespace png_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
}
namespace jpeg_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
}
namespace tiff_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
}
namespace jpeg2000_writer {
void writeJp2(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
void writeJ2k(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
} // namespace jpeg2000_writer
namespace ico_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
}
namespace gif_still_writer {
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options);
}
