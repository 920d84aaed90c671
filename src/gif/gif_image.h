#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/progress.h"
#include "gif/gif_color_map.h"
#include "gif/gif_exception.h"
#include "gif/gif_extensions.h"
#include "gif/gif_item.h"
#include "gif/gif_kinds.h"
#include "gif/gif_list.h"
#include "gif/quantize_frame.h"

class TGIFSubImage;

class TGIFExtensionList final : public TGIFList<TGIFExtension> {
public:
    explicit TGIFExtensionList(TGIFSubImage* subImage) : subImage_(subImage) {}
    TGIFSubImage* SubImage() const { return subImage_; }

private:
    TGIFSubImage* subImage_;
};

class TGIFImageList final : public TGIFList<TGIFSubImage> {
public:
    explicit TGIFImageList(TGIFImage* image) : image_(image) {}
    TGIFImage* Image() const { return image_; }

private:
    TGIFImage* image_;
};

// Signature, version and logical screen descriptor; owns the global colour map.
class TGIFHeader final : public TGIFItem {
public:
    explicit TGIFHeader(TGIFImage* image) : TGIFItem(image), ColorMap(this) {}

    // The 7 bytes of the logical screen descriptor; Packed is recomputed on every save.
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t Packed = 0;
    uint8_t BackgroundColorIndex = 0;
    uint8_t AspectRatio = 0;
    TGIFGlobalColorMap ColorMap;

    void Clear();
    // "GIF87a"/"GIF89a", the screen descriptor and the global colour table.
    void SaveToStream(std::ostream& stream) const override;
};

// The image descriptor exactly as written (Separator first).
struct TImageDescriptor {
    uint8_t Separator = 0x2C;
    uint16_t Left = 0;
    uint16_t Top = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t PackedFields = 0;
};

// One frame.
class TGIFSubImage final : public TGIFItem {
public:
    explicit TGIFSubImage(TGIFImage* image);
    ~TGIFSubImage() override;

    const TImageDescriptor& ImageDescriptor() const { return descriptor_; }
    int Left() const { return descriptor_.Left; }
    int Top() const { return descriptor_.Top; }
    int Width() const { return descriptor_.Width; }
    int Height() const { return descriptor_.Height; }
    bool Interlaced() const { return (descriptor_.PackedFields & 0x40) != 0; }
    // Each setter stores the value and grows the screen to contain the frame (with warnings
    // when the screen was not 0). A new width or height reallocates Pixels zero-filled and
    // drops the cached bitmaps.
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);
    void SetInterlaced(bool on);

    // No pixel buffer, or a width or height of 0.
    bool Empty() const;
    // Width x height colour indices, rows top to bottom, no padding.
    std::vector<uint8_t> Pixels;
    // "Invalid image dimensions" when a frame that is not empty has a Pixels of another size;
    // everything that reads Pixels by row and column checks this first.
    void CheckPixels() const;
    // "Invalid pixel coordinates" outside the frame.
    uint8_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint8_t index);
    uint8_t* ScanLine(int y);

    TGIFLocalColorMap ColorMap;
    // The local map when it has colours, else the global map when that has, else the local map.
    TGIFColorMap& ActiveColorMap();
    const TGIFColorMap& ActiveColorMap() const;

    TGIFExtensionList Extensions;
    // Mirrors the transparency bit of the frame's graphic control extension.
    bool Transparent = false;
    // The first graphic control extension created for this frame; cleared when it is freed.
    TGIFGraphicControlExtension* GraphicControl = nullptr;
    // The frame's bitmap form: the picture it was built from after colour reduction (8-bit
    // with a 256-entry table; 24-bit for rkNone; a copy for indexed sources). Empty when none.
    Bitmap ReducedBitmap;

    // Drops the cached bitmaps (and the document's).
    void FreeBitmap();
    // Extensions freed, map emptied, pixels freed, size 0, transparency off.
    void Clear();
    // Builds the frame from a bitmap, reducing its colours with the document's settings.
    void Assign(const Bitmap& bitmap);
    // Builds the frame from pixels whose colours are already reduced: no progress, no bitmap.
    void Assign(TIndexedFrame frame);

    // 89a when the local map is sorted or the frame has an extension.
    TGIFVersion Version() const override;
    // Extensions, then (for a non-empty frame) descriptor, local table and image data.
    void SaveToStream(std::ostream& stream) const override;

    // For AddFrame of a frame built for another document.
    void SetImage(TGIFImage* image) { image_ = image; }

private:
    friend class TGIFImage;
    // Reallocates the pixels on a new size, then grows the screen to contain the frame.
    void BoundsChanged(bool sizeChanged);

    TImageDescriptor descriptor_;
};

class TGIFTrailer final : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void SaveToStream(std::ostream& stream) const override;
};

// Progress: stage, percent done 0..100, redraw flag, message. Answering false asks the operation
// to stop: it throws OperationStopped at its next report (per frame when saving and optimising,
// per 32 rows when building a frame); what is answered at psEnding is not read.
using TGIFProgressEvent =
    std::function<bool(TProgressStage stage, int percent, bool redraw, const std::string& message)>;
// Warning: the item that raised it (may be null), severity, message.
using TGIFWarningEvent =
    std::function<void(const TGIFItem* sender, TGIFSeverity severity, const std::string& message)>;

// The GIF document: header, frames and the writer of the GIF stream.
class TGIFImage {
public:
    TGIFImage();
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;
    ~TGIFImage();

    TGIFHeader Header;
    TGIFImageList Frames;

    TReductionKind ReductionKind = rkNetscape216;
    int32_t QuantizeBits = 8;
    TDitherKind DitherKind = dkNearest;
    TCompressionKind CompressionKind = ckLZW;
    TGIFProgressEvent OnProgress;
    TGIFWarningEvent OnWarning;

    // Builds a frame from the bitmap and appends it; returns its index. On failure nothing is
    // added.
    int AddFrame(const Bitmap& bitmap);
    // Builds a frame from indices and their palette and appends it; returns its index.
    int AddFrame(TIndexedFrame frame);
    // Appends the frame (null fails with "Object type not supported for operation").
    int AddFrame(std::unique_ptr<TGIFSubImage> frame);
    TGIFSubImage& Images(int index) const { return *Frames[index]; }
    int Count() const { return Frames.Count(); }
    bool Empty() const { return Frames.Empty(); }

    // The logical screen size; setting it smaller than a frame's extent fails.
    int Width() const { return Header.Width; }
    int Height() const { return Header.Height; }
    void SetWidth(int width);
    void SetHeight(int height);

    // The highest version its frames need; gvUnknown without frames.
    TGIFVersion Version() const;
    // The largest bits per pixel over the global map and every local map.
    int BitsPerPixel() const;
    int ColorResolution() const;

    // Writes the whole GIF stream; a document without frames fails with "Unsupported GIF
    // version" before anything is written, a lack of memory with "Out of memory".
    void SaveToStream(std::ostream& stream);
    // Writes the stream into a new file beside fileName and renames it over fileName once it is
    // complete: a failed or stopped save keeps an existing file as it was and leaves no other.
    // A failure of the disk is a GIFException naming the file.
    void SaveToFile(const std::string& fileName);

    // Clears the document and builds one frame from the bitmap.
    void Assign(const Bitmap& bitmap);
    // The bitmap receives the document's bitmap form; an empty document leaves it alone.
    void AssignTo(Bitmap& bitmap);
    // The document rendered as a bitmap, built on demand.
    const Bitmap& GetBitmap();

    // Frees all frames, empties the global map, screen 0 x 0; settings keep their values.
    void Clear();
    // Drops the cached bitmap.
    void FreeBitmap();

    // Throws OperationStopped when OnProgress asks to stop (never at psEnding).
    void Progress(TProgressStage stage, int percent, bool redraw, const std::string& message);
    void Warning(const TGIFItem* sender, TGIFSeverity severity, const std::string& message);

private:
    Bitmap bitmap_;
    bool hasBitmap_ = false;
};
