/*
 * Writes the GIF extension blocks: an introducer 0x21, a label, sub-blocks that each begin with
 * their length, and a zero byte that ends the chain. Application extensions share one SaveToStream
 * for the fixed head and leave the sub-blocks to SaveData. The graphic control extension also
 * keeps its frame's GraphicControl pointer and Transparent flag in step with itself.
 */
#include "gif/gif_extensions.h"

#include <algorithm>
#include <ostream>

#include "gif/gif_image.h"
#include "gif/gif_stream.h"

namespace {

// Each line as sub-blocks of at most 255 bytes; an empty line has nothing to write.
void WriteTextBlocks(std::ostream& stream, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        // A 600-byte line becomes blocks of 255, 255 and 90. An empty line must write nothing,
        // because a zero length would end the extension early.
        for (size_t at = 0; at < line.size(); at += 255) {
            size_t n = std::min<size_t>(255, line.size() - at);
            WriteByte(stream, static_cast<uint8_t>(n));
            WriteBytes(stream, line.data() + at, n);
        }
    }
}

} // namespace

TGIFExtension::TGIFExtension(TGIFSubImage* subImage)
    : TGIFItem(subImage ? subImage->Image() : nullptr), subImage_(subImage) {}

TGIFImage* TGIFExtension::Image() const {
    return subImage_ ? subImage_->Image() : image_;
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* subImage)
    : TGIFExtension(subImage) {
    // The first control extension of a frame stays registered; a later one does not replace it.
    if (subImage_ && !subImage_->GraphicControl) subImage_->GraphicControl = this;
}

// Reads and writes the frame, so the frame must still be alive when the extension is destroyed.
TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
    if (!subImage_) return;
    if (subImage_->GraphicControl == this) subImage_->GraphicControl = nullptr;
    if (Transparent()) subImage_->Transparent = false;
}

void TGIFGraphicControlExtension::SetDisposal(int disposal) {
    // Disposal sits in bits 2 to 4 and is cut to 0..7: a value of 2 sets 0x08 and leaves the other
    // flags alone.
    packed_ = static_cast<uint8_t>((packed_ & ~0x1C) | ((disposal & 7) << 2));
}

void TGIFGraphicControlExtension::SetUserInput(bool on) {
    packed_ = static_cast<uint8_t>(on ? (packed_ | 0x02) : (packed_ & ~0x02));
}

void TGIFGraphicControlExtension::SetTransparent(bool on) {
    packed_ = static_cast<uint8_t>(on ? (packed_ | 0x01) : (packed_ & ~0x01));
    if (subImage_) subImage_->Transparent = on;
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index) {
    // Without a frame, or with an empty colour map, only the 0..255 range is checked. With 16
    // colours, index 16 gives a warning and is stored as 0.
    int count = subImage_ ? subImage_->ActiveColorMap().Count() : 0;
    if (index < 0 || index > 255 || (count > 0 && index >= count)) {
        Warning(gsWarning, sGIFBadColorIndex);
        index = 0;
    }
    transparentIndex_ = static_cast<uint8_t>(index);
}

void TGIFGraphicControlExtension::SaveToStream(std::ostream& stream) const {
    const uint8_t head[4] = {0x21, Label, 4, packed_};
    WriteBytes(stream, head, sizeof head);
    WriteWord(stream, delay_);
    WriteByte(stream, transparentIndex_);
    WriteByte(stream, 0);
}

void TGIFCommentExtension::SaveToStream(std::ostream& stream) const {
    WriteByte(stream, 0x21);
    WriteByte(stream, Label);
    WriteTextBlocks(stream, Text);
    WriteByte(stream, 0);
}

void TGIFTextExtension::SaveToStream(std::ostream& stream) const {
    WriteByte(stream, 0x21);
    WriteByte(stream, Label);
    // Four words and four single bytes: 4 * 2 + 4 = 12.
    WriteByte(stream, 12);
    WriteWord(stream, Left);
    WriteWord(stream, Top);
    WriteWord(stream, GridWidth);
    WriteWord(stream, GridHeight);
    WriteByte(stream, CharWidth);
    WriteByte(stream, CharHeight);
    WriteByte(stream, ForegroundColorIndex);
    WriteByte(stream, BackgroundColorIndex);
    WriteTextBlocks(stream, Text);
    WriteByte(stream, 0);
}

void TGIFApplicationExtension::SaveToStream(std::ostream& stream) const {
    WriteByte(stream, 0x21);
    WriteByte(stream, Label);
    // Covers the 8 identifier bytes and the 3 authentication bytes.
    WriteByte(stream, 11);
    WriteBytes(stream, Identifier.data(), Identifier.size());
    WriteBytes(stream, Authentication.data(), Authentication.size());
    // SaveData has to write whole sub-blocks, since the terminator follows directly.
    SaveData(stream);
    WriteByte(stream, 0);
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* subImage) : TGIFApplicationExtension(subImage) {
    Identifier = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E'};
    Authentication = {'2', '.', '0'};
}

void TGIFAppExtNSLoop::SaveData(std::ostream& stream) const {
    // Three bytes follow: the sub-block id 1 and the loop count as a word.
    WriteByte(stream, 3);
    WriteByte(stream, 1);
    WriteWord(stream, Loops);
    if (BufferSize != 0) {
        // Five bytes follow: the id 2 and a 32-bit size, low word first, so 0x00012345 goes out as
        // 0x2345, then 0x0001.
        WriteByte(stream, 5);
        WriteByte(stream, 2);
        WriteWord(stream, static_cast<uint16_t>(BufferSize & 0xFFFF));
        WriteWord(stream, static_cast<uint16_t>(BufferSize >> 16));
    }
}

void TGIFUnknownAppExtension::SaveData(std::ostream& stream) const {
    // A block longer than 255 bytes is cut rather than lost.
    for (const auto& block : Blocks) {
        // An empty block is skipped, as its zero length would read as the terminator.
        for (size_t at = 0; at < block.size(); at += 255) {
            size_t n = std::min<size_t>(255, block.size() - at);
            WriteByte(stream, static_cast<uint8_t>(n));
            WriteBytes(stream, block.data() + at, n);
        }
    }
}
