/*
 * Holds one frame's geometry and colour indices, builds them from a bitmap and writes them as a
 * GIF image block. The position and size setters check the 16-bit range and then go through
 * BoundsChanged, which refits the pixel buffer and grows the owning document's screen around the
 * frame. Assign starts from a cleared frame, sizes it, then fills in the colour map and the
 * indices. Reading and saving first compare the length of Pixels with the frame's size, since that
 * vector is public.
 */
#include <algorithm>
#include <ostream>

#include "gif/gif_image.h"
#include "gif/gif_stream.h"
#include "gif/lzw_encoder.h"
#include "gif/quantize_frame.h"
#include "gif/reduce_colors.h"

namespace {

constexpr const char* kConverting = "Converting...";

// Checked before the cast, which would otherwise turn 65536 into 0.
uint16_t CheckedSize(int value) {
    if (value < 0 || value > 0xFFFF) throw GIFException(sGIFInvalidDimensions);
    return static_cast<uint16_t>(value);
}

} // namespace

TGIFSubImage::TGIFSubImage(TGIFImage* image) : TGIFItem(image), ColorMap(this), Extensions(this) {}

TGIFSubImage::~TGIFSubImage() {
    // Extensions reach back into the frame while they are freed.
    Extensions.Clear();
}

void TGIFSubImage::SetLeft(int left) {
    descriptor_.Left = CheckedSize(left);
    BoundsChanged(false);
}

void TGIFSubImage::SetTop(int top) {
    descriptor_.Top = CheckedSize(top);
    BoundsChanged(false);
}

void TGIFSubImage::SetWidth(int width) {
    uint16_t w = CheckedSize(width);
    bool changed = w != descriptor_.Width;
    descriptor_.Width = w;
    BoundsChanged(changed);
}

void TGIFSubImage::SetHeight(int height) {
    uint16_t h = CheckedSize(height);
    bool changed = h != descriptor_.Height;
    descriptor_.Height = h;
    BoundsChanged(changed);
}

void TGIFSubImage::SetBounds(int left, int top, int width, int height) {
    // All four values are checked before one is stored, so a bad one leaves the frame as it was,
    // and BoundsChanged runs once on the final rectangle.
    uint16_t l = CheckedSize(left), t = CheckedSize(top);
    uint16_t w = CheckedSize(width), h = CheckedSize(height);
    bool changed = w != descriptor_.Width || h != descriptor_.Height;
    descriptor_.Left = l;
    descriptor_.Top = t;
    descriptor_.Width = w;
    descriptor_.Height = h;
    BoundsChanged(changed);
}

void TGIFSubImage::SetInterlaced(bool on) {
    descriptor_.PackedFields = static_cast<uint8_t>(on ? (descriptor_.PackedFields | 0x40)
                                                       : (descriptor_.PackedFields & ~0x40));
}

void TGIFSubImage::BoundsChanged(bool sizeChanged) {
    if (sizeChanged) {
        // The cast comes first because 65535 x 65535 does not fit a 32-bit int. The old indices
        // are not carried over.
        Pixels.assign(static_cast<size_t>(descriptor_.Width) * descriptor_.Height, 0);
        if (Pixels.empty()) Pixels.shrink_to_fit();
        FreeBitmap();
    }
    TGIFImage* image = Image();
    if (!image) return;
    TGIFHeader& header = image->Header;
    bool warned = false;
    // A frame at Left 10 and 20 wide needs a screen of 30. A screen width of 25 grows to 30 with
    // warnings; a width of 0 counts as not set yet and grows silently. The sum can reach 131070,
    // so the stored width is capped at 65535.
    int right = descriptor_.Left + descriptor_.Width;
    if (right > header.Width) {
        bool hadWidth = header.Width != 0;
        header.Width = static_cast<uint16_t>(std::min(right, 0xFFFF));
        image->FreeBitmap();
        if (hadWidth) {
            Warning(gsWarning, sGIFScreenBadWidth);
            warned = true;
        }
    }
    int bottom = descriptor_.Top + descriptor_.Height;
    if (bottom > header.Height) {
        bool hadHeight = header.Height != 0;
        header.Height = static_cast<uint16_t>(std::min(bottom, 0xFFFF));
        image->FreeBitmap();
        if (hadHeight) {
            Warning(gsWarning, sGIFScreenBadHeight);
            warned = true;
        }
    }
    if (warned) Warning(gsWarning, sGIFScreenSize);
}

bool TGIFSubImage::Empty() const {
    return Pixels.empty() || descriptor_.Width == 0 || descriptor_.Height == 0;
}

void TGIFSubImage::CheckPixels() const {
    if (!Empty() && Pixels.size() != static_cast<size_t>(Width()) * Height())
        throw GIFException(sGIFInvalidDimensions);
}

uint8_t TGIFSubImage::Pixel(int x, int y) const {
    if (Empty() || x < 0 || y < 0 || x >= Width() || y >= Height())
        throw GIFException(sGIFBadPixelCoordinates);
    CheckPixels();
    // In a frame 10 wide, (3, 2) is entry 2 * 10 + 3 = 23.
    return Pixels[static_cast<size_t>(y) * Width() + x];
}

void TGIFSubImage::SetPixel(int x, int y, uint8_t index) {
    if (Empty() || x < 0 || y < 0 || x >= Width() || y >= Height())
        throw GIFException(sGIFBadPixelCoordinates);
    CheckPixels();
    Pixels[static_cast<size_t>(y) * Width() + x] = index;
}

uint8_t* TGIFSubImage::ScanLine(int y) {
    if (Empty() || y < 0 || y >= Height()) throw GIFException(sGIFBadPixelCoordinates);
    CheckPixels();
    return Pixels.data() + static_cast<size_t>(y) * Width();
}

TGIFColorMap& TGIFSubImage::ActiveColorMap() {
    if (!ColorMap.Empty()) return ColorMap;
    if (TGIFImage* image = Image(); image && !image->Header.ColorMap.Empty())
        return image->Header.ColorMap;
    return ColorMap;
}

const TGIFColorMap& TGIFSubImage::ActiveColorMap() const {
    return const_cast<TGIFSubImage*>(this)->ActiveColorMap();
}

void TGIFSubImage::FreeBitmap() {
    ReducedBitmap = Bitmap();
    if (TGIFImage* image = Image()) image->FreeBitmap();
}

void TGIFSubImage::Clear() {
    // Extensions go first, while the frame they point back to is still whole. Left, Top, the
    // packed flags and the document's screen size keep their values.
    Extensions.Clear();
    ColorMap.Clear();
    Pixels.clear();
    Pixels.shrink_to_fit();
    descriptor_.Width = 0;
    descriptor_.Height = 0;
    Transparent = false;
    GraphicControl = nullptr;
    FreeBitmap();
}

void TGIFSubImage::Assign(const Bitmap& bitmap) {
    Clear();
    if (bitmap.empty()) return;
    // The height is still 0 here, so SetWidth makes no buffer and SetHeight allocates the full
    // one.
    SetWidth(bitmap.width());
    SetHeight(bitmap.height());

    TGIFImage* image = Image();
    Bitmap reduced;
    if (bitmap.indexed())
        reduced = bitmap;
    else
        reduced =
            ReduceColors(bitmap, image ? image->ReductionKind : rkNetscape216,
                         image ? image->DitherKind : dkNearest, image ? image->QuantizeBits : 8);

    Pixels.assign(static_cast<size_t>(Width()) * Height(), 0);
    TIndexedFrame indexed;
    try {
        if (image) image->Progress(psStarting, 0, false, kConverting);
        const int height = Height();
        // The callback reports by row: at height 100, rows 0, 32, 64 and 96 give those same
        // percentages. A stop thrown from it leaves the frame at its new size with zeroed pixels
        // and an empty map.
        indexed = IndexColors(reduced, [&](int y) {
            if (image && y % 32 == 0)
                image->Progress(psRunning, y * 100 / height, false, kConverting);
        });
    } catch (...) {
        if (image) image->Progress(psEnding, 0, false, kConverting);
        throw;
    }
    ColorMap.ImportPalette(indexed.Palette);
    Pixels = std::move(indexed.Pixels);
    // Set last: importing the colour map drops the frame's bitmaps.
    ReducedBitmap = std::move(reduced);
    if (image) image->Progress(psEnding, 100, false, kConverting);
}

void TGIFSubImage::Assign(TIndexedFrame frame) {
    Clear();
    if (frame.Width <= 0 || frame.Height <= 0) return;
    SetWidth(frame.Width);
    SetHeight(frame.Height);
    ColorMap.ImportPalette(frame.Palette);
    // Pixels must hold Width x Height entries; another length above zero is refused by CheckPixels
    // at the first read or save.
    Pixels = std::move(frame.Pixels);
}

TGIFVersion TGIFSubImage::Version() const {
    return (ColorMap.Sorted || !Extensions.Empty()) ? gv89a : gv87a;
}

void TGIFSubImage::SaveToStream(std::ostream& stream) const {
    CheckPixels();
    // Extensions are written even for an empty frame, which then gets no descriptor or image data.
    Extensions.SaveToStream(stream);
    if (Empty()) return;

    uint8_t packed;
    int bitsPerPixel, colorLimit;
    if (!ColorMap.Empty()) {
        bitsPerPixel = ColorMap.BitsPerPixel();
        colorLimit = ColorMap.Count();
        packed = static_cast<uint8_t>(0x80 | (ColorMap.Sorted ? 0x20 : 0) | (bitsPerPixel - 1));
    } else {
        // Without a local map the depth is the document's largest, so 4 bits allow 16 colours.
        bitsPerPixel = Image() ? Image()->BitsPerPixel() : 0;
        colorLimit = 1 << bitsPerPixel;
        // No local table follows, so its flag, sort and size bits are cleared.
        packed = descriptor_.PackedFields & 0x58;
    }
    WriteByte(stream, 0x2C);
    WriteWord(stream, descriptor_.Left);
    WriteWord(stream, descriptor_.Top);
    WriteWord(stream, descriptor_.Width);
    WriteWord(stream, descriptor_.Height);
    WriteByte(stream, packed);
    ColorMap.SaveToStream(stream);

    TLZWEncoder encoder;
    // Interlacing is taken from the byte just written, so what the encoder is told agrees with the
    // descriptor in the stream.
    encoder.Compress(stream, bitsPerPixel, colorLimit, Pixels.data(), (packed & 0x40) != 0,
                     Height(), Width());
}
