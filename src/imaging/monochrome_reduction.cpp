#include "imaging/colour_reduction.h"
#include "imaging/image_error.h"

Bitmap ReduceToMonochrome(const Bitmap&, MonochromeDither) {
    throw ImageError("Black and white reduction is not available yet");
}
