#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "gif/gif_stream.h"

// Base of the compressors: the code emitter with its width rules, and one Compress call that
// writes the table-based image data of one frame.
class TGIFEncoder {
public:
    virtual ~TGIFEncoder() = default;

    // Writes the LZW minimum code size, the data sub-blocks and the 0 terminator. Pixel values
    // must be below colorLimit ("Color not in color table").
    void Compress(std::ostream& stream, int bitsPerPixel, int colorLimit, const uint8_t* pixels,
                  bool interlace, int height, int width);

protected:
    virtual void Output(int code) = 0;
    virtual void Clear() = 0;
    virtual void DoCompress() = 0;

    // Appends a code at the current width, then applies the width rules.
    inline void EmitCode(int code);
    inline void EmitClear();
    // Calls visit(row pointer) for each row in walk order.
    template <class Visit> void WalkRows(Visit&& visit) const;

    int colorLimit_ = 0;
    int bitsPerPixel_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool interlace_ = false;
    const uint8_t* pixels_ = nullptr;
    uint32_t bucket_ = 0;
    int bitCount_ = 0;
    bool clearFlag_ = false;
    int codeWidth_ = 0;
    int initialCodeWidth_ = 0;
    int maxCode_ = 0;
    int clearCode_ = 0;
    int endCode_ = 0;
    int firstFreeCode_ = 0;
    int nextCode_ = 0;
    TGIFWriter* writer_ = nullptr;
};

// The string table of the GIF encoder's original scheme: 8009 open-addressed 32-bit slots.
class THashTable {
public:
    static constexpr int Size = 8009;
    THashTable();
    void Clear();
    // The code stored for key ((prefix shl 8) or pixel), or -1.
    int Lookup(uint32_t key) const;
    void Insert(uint32_t key, int code);

private:
    static uint32_t Home(uint32_t key) { return ((key >> 4) ^ key) % Size; }
    static uint32_t NextSlot(uint32_t slot) { return slot == 0 ? Size - 1 : (2 * slot) % Size; }
    uint32_t slots_[Size];
};

// A table indexed directly by (prefix shl 8) or pixel. Clearing undoes only the entries written
// since the last clear, so a clear costs as much as the codes it forgets.
class TDirectCodeTable {
public:
    TDirectCodeTable();
    void Clear();
    int Lookup(uint32_t key) const {
        int code = codes_[key];
        return code == 0 ? -1 : code;
    }
    void Insert(uint32_t key, int code) {
        codes_[key] = static_cast<uint16_t>(code);
        written_[writtenCount_++] = key;
    }

private:
    struct FreeDeleter {
        void operator()(uint16_t* p) const;
    };
    // 0 is never a new code (new codes start at 6), so it marks an empty entry.
    std::unique_ptr<uint16_t[], FreeDeleter> codes_;
    uint32_t written_[4096];
    int writtenCount_ = 0;
};

// The GIF LZW compressor. The string table is a template argument so that the original
// hash table and the faster direct table can be compared; both give the same bytes.
template <class Table> class TLZWEncoderOf final : public TGIFEncoder {
protected:
    void Output(int code) override;
    void Clear() override;
    void DoCompress() override;

private:
    std::unique_ptr<Table> table_ = std::make_unique<Table>();
};

using TLZWEncoder = TLZWEncoderOf<TDirectCodeTable>;
using TLZWHashEncoder = TLZWEncoderOf<THashTable>;
