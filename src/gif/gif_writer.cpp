/*
 * Serialises indexed frames into a GIF stream. Start writes the screen header, Encode turns one
 * frame into a string of finished blocks, Put appends that string and Finish closes the stream, so
 * the calls must come in that order. Encode reads settings_ but leaves out_ alone, which lets
 * coding run apart from writing. StreamSettingsOf and TakeFrame build the same inputs from an
 * existing document.
 */
#include "gif/gif_writer.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "gif/gif_exception.h"
#include "gif/gif_image.h"
#include "gif/gif_stream.h"
#include "gif/lzw_encoder.h"

namespace {

// Smallest b >= 1 with 2^b >= count.
int BitsFor(size_t count) {
    // Starts at 1 because the smallest colour table has two entries, so counts 0 and 1 also give
    // 1; 5 entries give 3, as 4 < 5 <= 8.
    int bits = 1;
    while ((size_t(1) << bits) < count) ++bits;
    return bits;
}

// The entries, padded with black to 2^bits.
void WriteTable(std::ostream& out, const std::vector<RgbColor>& palette, int bits) {
    uint8_t bytes[3 * 256] = {};
    const size_t count = std::min<size_t>(palette.size(), 256);
    for (size_t i = 0; i < count; ++i) {
        bytes[3 * i] = palette[i].r;
        bytes[3 * i + 1] = palette[i].g;
        bytes[3 * i + 2] = palette[i].b;
    }
    // A reader derives the table's length from the size bits alone, so the full power of two is
    // written: 5 colours at 3 bits take 24 bytes, the last 9 zero.
    WriteBytes(out, bytes, 3 * (size_t(1) << bits));
}

} // namespace

TGIFFrameWriter::TGIFFrameWriter(std::ostream& out, TGIFStreamSettings settings)
    : out_(out), settings_(std::move(settings)) {}

void TGIFFrameWriter::Start() {
    const TGIFStreamSettings& s = settings_;
    WriteBytes(out_, s.Gif89a ? "GIF89a" : "GIF87a", 6);
    const bool global = !s.GlobalPalette.empty();
    const int globalBits = global ? BitsFor(s.GlobalPalette.size()) : 0;
    // For 5 unsorted global colours and TableBits 8 this ends as 0x80 | 0x70 | 0x02 = 0xF2.
    uint8_t packed = 0;
    if (global) packed |= s.GlobalSorted ? 0x88 : 0x80;
    if (s.TableBits > 1) packed |= static_cast<uint8_t>((s.TableBits - 1) << 4);
    // The size bits describe the global table that follows; without one they carry the
    // largest table's size.
    const int sizeBits = global ? globalBits : s.TableBits;
    if (sizeBits > 0) packed |= static_cast<uint8_t>(sizeBits - 1);
    WriteWord(out_, static_cast<uint16_t>(s.Width));
    WriteWord(out_, static_cast<uint16_t>(s.Height));
    WriteByte(out_, packed);
    WriteByte(out_, s.BackgroundIndex);
    WriteByte(out_, s.AspectRatio);
    if (global) WriteTable(out_, s.GlobalPalette, globalBits);
    // Comes ahead of the frames, matching the one position in which StreamSettingsOf accepts a
    // looping block.
    if (s.LoopCount >= 0) {
        static const uint8_t kHead[14] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S',
                                          'C',  'A',  'P', 'E', '2', '.', '0'};
        WriteBytes(out_, kHead, sizeof kHead);
        WriteByte(out_, 3);
        WriteByte(out_, 1);
        WriteWord(out_, static_cast<uint16_t>(s.LoopCount));
        WriteByte(out_, 0);
    }
}

std::string TGIFFrameWriter::Encode(const TIndexedFrame& frame,
                                    const TGIFFrameSettings& settings) const {
    const bool empty = frame.Pixels.empty() || frame.Width <= 0 || frame.Height <= 0;
    // The cast widens before multiplying, so large dimensions do not overflow int.
    if (!empty && frame.Pixels.size() != static_cast<size_t>(frame.Width) * frame.Height)
        throw GIFException(sGIFInvalidDimensions);
    std::ostringstream out;
    if (settings.GraphicControl) {
        const uint8_t packed =
            static_cast<uint8_t>(((settings.Disposal & 7) << 2) | (settings.UserInput ? 0x02 : 0) |
                                 (settings.Transparent ? 0x01 : 0));
        const uint8_t head[4] = {0x21, 0xF9, 4, packed};
        WriteBytes(out, head, sizeof head);
        // Clamped before narrowing: 70000 would otherwise wrap to 4464.
        WriteWord(out, static_cast<uint16_t>(std::clamp(settings.DelayCs, 0, 65535)));
        WriteByte(out, settings.TransparentIndex);
        WriteByte(out, 0);
    }
    if (empty) return std::move(out).str();

    const bool local = !frame.Palette.empty();
    const int bits = local ? BitsFor(frame.Palette.size()) : settings_.TableBits;
    // A local palette is limited to its real entries, not the padded ones: with 5 colours, index 5
    // fails although the table has 8 entries. On the global table the limit is 2^TableBits.
    const int colorLimit =
        local ? static_cast<int>(std::min<size_t>(frame.Palette.size(), 256)) : 1 << bits;
    uint8_t packed = settings.Interlaced ? 0x40 : 0;
    if (local)
        packed |= static_cast<uint8_t>(0x80 | (settings.SortedPalette ? 0x20 : 0) | (bits - 1));
    WriteByte(out, 0x2C);
    WriteWord(out, static_cast<uint16_t>(settings.Left));
    WriteWord(out, static_cast<uint16_t>(settings.Top));
    WriteWord(out, static_cast<uint16_t>(frame.Width));
    WriteWord(out, static_cast<uint16_t>(frame.Height));
    WriteByte(out, packed);
    if (local) WriteTable(out, frame.Palette, bits);
    // A fresh encoder for each call keeps its string table from being shared between concurrent
    // calls. Pixels are passed top to bottom even when interlaced; the encoder chooses the row
    // order.
    TLZWEncoder encoder;
    encoder.Compress(out, bits, colorLimit, frame.Pixels.data(), settings.Interlaced, frame.Height,
                     frame.Width);
    return std::move(out).str();
}

void TGIFFrameWriter::Put(const std::string& encoded) {
    WriteBytes(out_, encoded.data(), encoded.size());
}

void TGIFFrameWriter::Finish() {
    WriteByte(out_, 0x3B);
}

TGIFStreamSettings StreamSettingsOf(const TGIFImage& document) {
    TGIFStreamSettings s;
    s.Width = document.Width();
    s.Height = document.Height();
    s.GlobalPalette = document.Header.ColorMap.ExportPalette();
    s.GlobalSorted = document.Header.ColorMap.Sorted;
    s.TableBits = document.BitsPerPixel();
    s.BackgroundIndex = document.Header.BackgroundColorIndex;
    s.AspectRatio = document.Header.AspectRatio;
    s.Gif89a = document.Version() == gv89a;
    for (int i = 0; i < document.Count(); ++i) {
        const TGIFSubImage& frame = document.Images(i);
        for (int k = 0; k < frame.Extensions.Count(); ++k) {
            const TGIFExtension* extension = frame.Extensions[k];
            const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(extension);
            // The loop counts only as the very first extension of frame 0. A later one, or a
            // graphic control block other than the one GraphicControl points to, reaches the
            // throw.
            if (loop && i == 0 && k == 0 && loop->BufferSize == 0)
                s.LoopCount = loop->Loops;
            else if (extension != frame.GraphicControl)
                throw std::logic_error("the document has a block the frame writer does not place");
        }
    }
    return s;
}

TGIFFrame TakeFrame(TGIFSubImage& frame) {
    TGIFFrame f;
    f.Image.Width = frame.Width();
    f.Image.Height = frame.Height();
    // Moved rather than copied, so a frame can be taken only once.
    f.Image.Pixels = std::move(frame.Pixels);
    f.Image.Palette = frame.ColorMap.ExportPalette();
    f.Settings.Left = frame.Left();
    f.Settings.Top = frame.Top();
    // The document writes a frame with a table of its own without interlacing.
    f.Settings.Interlaced = frame.Interlaced() && frame.ColorMap.Empty();
    f.Settings.SortedPalette = frame.ColorMap.Sorted;
    const TGIFGraphicControlExtension* control = frame.GraphicControl;
    // Assigned even without a control block, because the field defaults to true and Encode would
    // then write one.
    f.Settings.GraphicControl = control != nullptr;
    if (control) {
        f.Settings.DelayCs = control->Delay();
        f.Settings.Disposal = control->Disposal();
        f.Settings.UserInput = control->UserInput();
        f.Settings.Transparent = control->Transparent();
        f.Settings.TransparentIndex = control->TransparentColorIndex();
    }
    return f;
}
