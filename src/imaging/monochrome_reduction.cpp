#include <exception>

#include "gif/gif_image.h"
#include "imaging/colour_reduction.h"
#include "imaging/image_error.h"

// The document's reduction is the program's one definition of black and white, shared with the
// animated GIF and the "Black/White" effect.
Bitmap ReduceToMonochrome(const Bitmap& picture, MonochromeDither dither) {
    Bitmap direct = picture;
    direct.setFormat(PixelFormat::Bgr24);
    Bitmap reduced;
    try {
        TGIFImage document;
        document.ReductionKind = rkMonochrome;
        document.DitherKind = dither == MonochromeDither::Stucki ? dkStucki : dkNearest;
        document.Assign(direct);
        document.AssignTo(reduced);
    } catch (const std::exception& e) {
        throw ImageError(std::string("Black and white reduction failed: ") + e.what());
    }
    Bitmap out(picture.width(), picture.height(), PixelFormat::Indexed1);
    out.palette() = {RgbColor{0, 0, 0}, RgbColor{255, 255, 255}};
    if (reduced.empty()) return out;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (reduced.pixel(x, y).g >= 128) out.setIndex(x, y, 1);
    return out;
}
