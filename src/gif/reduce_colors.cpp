#include "gif/reduce_colors.h"

#include "gif/gif_exception.h"

Bitmap ReduceColors(const Bitmap&, TReductionKind, TDitherKind, int) {
    throw GIFException(sGIFInvalidReduction);
}
