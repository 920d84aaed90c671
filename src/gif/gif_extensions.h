#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gif/gif_item.h"

class TGIFSubImage;

// Base of the extension blocks of a frame; written before its image descriptor.
class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage* subImage);

    TGIFSubImage* SubImage() const { return subImage_; }
    TGIFImage* Image() const override;
    TGIFVersion Version() const override { return gv89a; }
    // The label that follows the 0x21 introducer.
    virtual uint8_t ExtensionType() const = 0;

protected:
    TGIFSubImage* subImage_;
};

// Disposal, user input, transparency and delay of one frame.
class TGIFGraphicControlExtension final : public TGIFExtension {
public:
    static constexpr uint8_t Label = 0xF9;

    // The first one created for a frame becomes its GraphicControl; the creator appends it to
    // the frame's Extensions.
    explicit TGIFGraphicControlExtension(TGIFSubImage* subImage);
    // Switches the frame's transparency off when this one had it on.
    ~TGIFGraphicControlExtension() override;

    uint8_t ExtensionType() const override { return Label; }
    void SaveToStream(std::ostream& stream) const override;

    uint8_t Packed() const { return packed_; }
    int Disposal() const { return (packed_ >> 2) & 7; }
    void SetDisposal(int disposal);
    bool UserInput() const { return (packed_ & 0x02) != 0; }
    void SetUserInput(bool on);
    bool Transparent() const { return (packed_ & 0x01) != 0; }
    // Also switches the frame's Transparent.
    void SetTransparent(bool on);
    uint16_t Delay() const { return delay_; }
    void SetDelay(uint16_t hundredths) { delay_ = hundredths; }
    uint8_t TransparentColorIndex() const { return transparentIndex_; }
    // An index not below the count of the frame's active map (when it has colours) warns
    // "Invalid color index" and stores 0.
    void SetTransparentColorIndex(int index);

private:
    uint8_t packed_ = 0;
    uint16_t delay_ = 0;
    uint8_t transparentIndex_ = 0;
};

// Lines of text, each written as sub-blocks of at most 255 bytes; without any text nothing is
// written.
class TGIFCommentExtension final : public TGIFExtension {
public:
    static constexpr uint8_t Label = 0xFE;
    using TGIFExtension::TGIFExtension;
    uint8_t ExtensionType() const override { return Label; }
    void SaveToStream(std::ostream& stream) const override;

    std::vector<std::string> Text;
};

class TGIFTextExtension final : public TGIFExtension {
public:
    static constexpr uint8_t Label = 0x01;
    using TGIFExtension::TGIFExtension;
    uint8_t ExtensionType() const override { return Label; }
    void SaveToStream(std::ostream& stream) const override;

    // The 13-byte plain-text record after the label (block size 12 first).
    uint16_t Left = 0;
    uint16_t Top = 0;
    uint16_t GridWidth = 0;
    uint16_t GridHeight = 0;
    uint8_t CharWidth = 0;
    uint8_t CharHeight = 0;
    uint8_t ForegroundColorIndex = 0;
    uint8_t BackgroundColorIndex = 0;
    std::vector<std::string> Text;
};

// An application extension: 8-byte identifier, 3-byte authentication code, then data
// sub-blocks that each kind writes itself.
class TGIFApplicationExtension : public TGIFExtension {
public:
    static constexpr uint8_t Label = 0xFF;
    using TGIFExtension::TGIFExtension;
    uint8_t ExtensionType() const override { return Label; }
    void SaveToStream(std::ostream& stream) const override;

    std::array<char, 8> Identifier{};
    std::array<char, 3> Authentication{};

protected:
    // The data sub-blocks, without the terminator.
    virtual void SaveData(std::ostream& stream) const = 0;
};

// Looping: "NETSCAPE2.0", loop count and optional buffer size.
class TGIFAppExtNSLoop final : public TGIFApplicationExtension {
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage* subImage);

    // 0 repeats forever, else the repetitions after the first play.
    uint16_t Loops = 0;
    // Written only when not 0.
    uint32_t BufferSize = 0;

protected:
    void SaveData(std::ostream& stream) const override;
};

// An application extension this program does not know: raw sub-blocks, kept as they were.
class TGIFUnknownAppExtension final : public TGIFApplicationExtension {
public:
    using TGIFApplicationExtension::TGIFApplicationExtension;
    // Each entry is one sub-block of 1 to 255 bytes.
    std::vector<std::vector<uint8_t>> Blocks;

protected:
    void SaveData(std::ostream& stream) const override;
};
