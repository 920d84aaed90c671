/*
 * Writes a whole document as one GIF stream and keeps what its frames share: screen size, global
 * colour map, settings and one cached bitmap. Saving runs the header, the frames in list order and
 * the trailer byte, reporting progress after each frame, where the callback can stop it. Saving to
 * a file wraps that same path in a replacing write that turns disk and memory errors into
 * GIFException. The bitmap is built on demand from frame 0 alone and dropped when the screen or
 * the frame list changes through the methods here.
 */
#include "gif/gif_image.h"

#include <functional>
#include <new>
#include <ostream>

#include "core/replace_file.h"
#include "gif/gif_stream.h"

namespace {

constexpr const char* kSaving = "Saving...";

// The disk's failures and a lack of memory become the encoder's error; anything else
// (OperationStopped among them) passes unchanged. Either way the target keeps what it held.
void SaveReplacing(const std::string& fileName, const std::function<void(std::ostream&)>& save) {
    try {
        WriteFileReplacing(fileName, [&](ReplaceFile& file) {
            ReplaceFileStream stream(file);
            save(stream);
        });
    } catch (const FileError& e) {
        throw GIFException(e.what());
    } catch (const std::bad_alloc&) {
        throw GIFException(sGIFOutOfMemory);
    }
}

} // namespace

void TGIFItem::Warning(TGIFSeverity severity, const std::string& message) const {
    if (TGIFImage* image = Image()) image->Warning(this, severity, message);
}

void TGIFItem::SaveToFile(const std::string& fileName) const {
    SaveReplacing(fileName, [&](std::ostream& stream) { SaveToStream(stream); });
}

void TGIFHeader::Clear() {
    Width = 0;
    Height = 0;
    Packed = 0;
    BackgroundColorIndex = 0;
    AspectRatio = 0;
    ColorMap.Clear();
}

void TGIFHeader::SaveToStream(std::ostream& stream) const {
    const TGIFImage& image = *Image();
    TGIFVersion version = image.Version();
    if (version == gvUnknown) throw GIFException(sGIFUnsupportedVersion);
    WriteBytes(stream, version == gv87a ? "GIF87a" : "GIF89a", 6);

    uint8_t packed = 0;
    if (!ColorMap.Empty()) {
        packed |= 0x80;
        if (ColorMap.Sorted) packed |= 0x08;
    }
    // With a largest depth of 8 bits the resolution is 7, giving 0x70; an unsorted global table of
    // that depth adds 0x80 and 7, so the byte becomes 0xF7.
    int resolution = image.ColorResolution();
    if (resolution > 0) packed |= static_cast<uint8_t>(resolution << 4);
    // The size bits must describe the global table that follows; without one they carry the
    // document's largest size.
    int sizeBits = ColorMap.Empty() ? image.BitsPerPixel() : ColorMap.BitsPerPixel();
    if (sizeBits > 0) packed |= static_cast<uint8_t>(sizeBits - 1);

    WriteWord(stream, Width);
    WriteWord(stream, Height);
    WriteByte(stream, packed);
    WriteByte(stream, BackgroundColorIndex);
    WriteByte(stream, AspectRatio);
    ColorMap.SaveToStream(stream);
}

void TGIFTrailer::SaveToStream(std::ostream& stream) const {
    WriteByte(stream, 0x3B);
}

TGIFImage::TGIFImage() : Header(this), Frames(this) {}

TGIFImage::~TGIFImage() {
    // Frames go while the other members still exist. Left to the language, members are destroyed
    // in reverse order of declaration, so the cached bitmap and the callbacks would be gone before
    // a frame that reaches back to its document is freed.
    Frames.Clear();
}

int TGIFImage::AddFrame(const Bitmap& bitmap) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(bitmap);
    return AddFrame(std::move(frame));
}

int TGIFImage::AddFrame(TIndexedFrame indexed) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(std::move(indexed));
    return AddFrame(std::move(frame));
}

int TGIFImage::AddFrame(std::unique_ptr<TGIFSubImage> frame) {
    if (!frame) throw GIFException(sGIFUnsupportedClass);
    // A frame built for another document has grown that document's screen, not this one. Once its
    // owner is switched, BoundsChanged(false) grows this screen around it and leaves its pixels
    // alone.
    if (frame->Image() != this) {
        frame->SetImage(this);
        frame->BoundsChanged(false);
    }
    Frames.Add(std::move(frame));
    FreeBitmap();
    return Frames.Count() - 1;
}

void TGIFImage::SetWidth(int width) {
    // Checked before anything is stored, so a refused width changes nothing. A frame at Left 10
    // and 20 wide needs at least 30.
    for (const auto& frame : Frames)
        if (frame->Left() + frame->Width() > width) throw GIFException(sGIFScreenBadWidth);
    if (width == Header.Width) return;
    Header.Width = static_cast<uint16_t>(width);
    FreeBitmap();
}

void TGIFImage::SetHeight(int height) {
    for (const auto& frame : Frames)
        if (frame->Top() + frame->Height() > height) throw GIFException(sGIFScreenBadHeight);
    if (height == Header.Height) return;
    Header.Height = static_cast<uint16_t>(height);
    FreeBitmap();
}

TGIFVersion TGIFImage::Version() const {
    // Relies on the enum values rising with the version: 0 without frames, which the header
    // refuses to save, then 87a, then 89a, after which no frame can raise it.
    TGIFVersion version = gvUnknown;
    for (const auto& frame : Frames) {
        TGIFVersion v = frame->Version();
        if (v > version) version = v;
        if (version == gv89a) break;
    }
    return version;
}

int TGIFImage::BitsPerPixel() const {
    int bits = Header.ColorMap.BitsPerPixel();
    for (const auto& frame : Frames) bits = std::max(bits, frame->ColorMap.BitsPerPixel());
    return bits;
}

int TGIFImage::ColorResolution() const {
    return std::max(0, BitsPerPixel() - 1);
}

void TGIFImage::SaveToStream(std::ostream& stream) {
    try {
        Progress(psStarting, 0, false, kSaving); // a stop here still reports the end
        Header.SaveToStream(stream);
        int count = Frames.Count();
        for (int i = 0; i < count; ++i) {
            Frames[i]->SaveToStream(stream);
            // Three frames report 33, 66 and 100. A document without frames does not get here, as
            // the header has already thrown.
            Progress(psRunning, (i + 1) * 100 / count, false, kSaving);
        }
        TGIFTrailer(this).SaveToStream(stream);
        // A stream that has failed stays failed, so one check at the end covers the blocks before
        // it.
        if (!stream) throw GIFException(sGIFStreamWriteError);
    } catch (const std::bad_alloc&) {
        Progress(psEnding, 0, true, kSaving);
        throw GIFException(sGIFOutOfMemory);
    } catch (...) {
        Progress(psEnding, 0, true, kSaving);
        throw;
    }
    Progress(psEnding, 100, true, kSaving);
}

void TGIFImage::SaveToFile(const std::string& fileName) {
    SaveReplacing(fileName, [&](std::ostream& stream) { SaveToStream(stream); });
}

void TGIFImage::Assign(const Bitmap& bitmap) {
    Clear();
    AddFrame(bitmap);
}

void TGIFImage::AssignTo(Bitmap& bitmap) {
    if (Frames.Empty()) return;
    bitmap = GetBitmap();
}

const Bitmap& TGIFImage::GetBitmap() {
    if (hasBitmap_) return bitmap_;
    bitmap_ = Bitmap();
    if (!Frames.Empty()) {
        const TGIFSubImage& frame = *Frames[0];
        if (frame.Width() == Width() && frame.Height() == Height() &&
            !frame.ReducedBitmap.empty()) {
            bitmap_ = frame.ReducedBitmap;
        } else if (Width() > 0 && Height() > 0) {
            // A plain rendering of frame 0 on the screen; the rest of the screen is index 0.
            bitmap_ = Bitmap(Width(), Height(), PixelFormat::Indexed8);
            std::vector<RgbColor> palette = frame.ActiveColorMap().ExportPalette();
            palette.resize(256);
            bitmap_.palette() = palette;
            if (!frame.Empty()) {
                // Shifts the frame to its place and clips it to the screen: with Left 4 and Top 2,
                // its pixel (0, 0) lands in row 2, column 4.
                for (int y = 0; y < frame.Height() && frame.Top() + y < Height(); ++y)
                    for (int x = 0; x < frame.Width() && frame.Left() + x < Width(); ++x)
                        bitmap_.row(frame.Top() + y)[frame.Left() + x] = frame.Pixel(x, y);
            }
        }
    }
    // Set last, so a rendering cut short by an exception is begun again at the next call. An empty
    // document is remembered too, as an empty bitmap.
    hasBitmap_ = true;
    return bitmap_;
}

void TGIFImage::Clear() {
    Frames.Clear();
    Header.Clear();
    FreeBitmap();
}

void TGIFImage::FreeBitmap() {
    if (!hasBitmap_ && bitmap_.empty()) return;
    hasBitmap_ = false;
    bitmap_ = Bitmap();
}

void TGIFImage::Progress(TProgressStage stage, int percent, bool redraw,
                         const std::string& message) {
    // The answer at psEnding is ignored because the end is also reported from catch blocks, where
    // a new exception would replace the one being passed on.
    if (OnProgress && !OnProgress(stage, percent, redraw, message) && stage != psEnding)
        throw OperationStopped();
}

void TGIFImage::Warning(const TGIFItem* sender, TGIFSeverity severity, const std::string& message) {
    if (OnWarning) OnWarning(sender, severity, message);
}
