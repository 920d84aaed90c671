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
    // The row read as the walked-th, interlaced or not.
    int RowOfWalk(int walked) const;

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

// The plain string table: 8009 open-addressed 32-bit slots, each (key << 12) | code, probed by
// doubling the slot number. Kept as the reference the compact table is checked against.
class THashTable {
public:
    static constexpr int Size = 8009;
    THashTable();
    void Clear();
    // The code stored for key ((prefix << 8) | pixel), or -1.
    int Lookup(uint32_t key) const;
    void Insert(uint32_t key, int code);

private:
    static uint32_t Home(uint32_t key) { return ((key >> 4) ^ key) % Size; }
    static uint32_t NextSlot(uint32_t slot) { return slot == 0 ? Size - 1 : (2 * slot) % Size; }
    uint32_t slots_[Size];
};

// Two parts. Strings whose prefix is a single pixel sit in a direct table indexed by the key:
// the lookup after each output code is one of them, and on noisy pictures, where strings are
// short, a hash probe that often ends on a miss was the costliest step. Longer strings go to open
// addressing over 8192 slots (32 KiB, small enough to stay in the first-level cache), with
// xor-shift hashing and linear probing. Both are cleared by undoing only the entries written
// since the last clear.
class TCompactHashTable {
public:
    static constexpr int Bits = 13;
    static constexpr uint32_t Size = 1u << Bits;
    TCompactHashTable();
    void Clear();
    // Remember: the string found becomes the one remembered for its prefix (see Remembered).
    template <bool Remember = false> int Lookup(uint32_t key) {
        if (key < kFirstKeys) {
            uint32_t code = first_[key];
            if (code == 0) return -1;
            if constexpr (Remember) lastChild_[key >> 8] = (key << 12) | code;
            return static_cast<int>(code);
        }
        // A slot of this key ^ (key << 12) leaves just its code; an empty slot (all ones)
        // never does, as no key is 0xFFFFF.
        const uint32_t shifted = key << 12;
        for (uint32_t slot = Home(key);; slot = (slot + 1) & (Size - 1)) {
            uint32_t value = slots_[slot];
            uint32_t code = value ^ shifted;
            if (code < 4096) {
                if constexpr (Remember) lastChild_[key >> 8] = value;
                return static_cast<int>(code);
            }
            if (value == kEmpty) {
                missSlot_ = slot;
                return -1;
            }
        }
    }
    // Follows the failed Lookup of the same key: for a hashed key, the empty slot that ended
    // its probe is the one linear probing would choose.
    void Insert(uint32_t key, int code) {
        uint32_t value = (key << 12) | static_cast<uint32_t>(code);
        lastChild_[key >> 8] = value;
        if (key < kFirstKeys) {
            first_[key] = static_cast<uint16_t>(code);
            firstWritten_[firstWrittenCount_++] = static_cast<uint16_t>(key);
            return;
        }
        slots_[missSlot_] = value;
        written_[writtenCount_++] = static_cast<uint16_t>(missSlot_);
    }
    // The code of key when it is the string last remembered or added for its prefix, else -1.
    // It needs no hashing, which shortens the chain from one code to the next on flat pictures.
    int Remembered(uint32_t key) const {
        uint32_t code = lastChild_[key >> 8] ^ (key << 12);
        return code < 4096 ? static_cast<int>(code) : -1;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;
    static constexpr uint32_t kFirstKeys = 256 * 256;
    static uint32_t Home(uint32_t key) { return ((key >> 12) ^ (key >> 5) ^ key) & (Size - 1); }
    uint32_t slots_[Size];
    uint32_t lastChild_[4096]; // by prefix code, as a slot value
    uint16_t written_[4096];
    int writtenCount_ = 0;
    uint16_t first_[kFirstKeys]; // code by key (0 when absent: no string gets code 0)
    uint16_t firstWritten_[4096];
    int firstWrittenCount_ = 0;
    uint32_t missSlot_ = 0;
};

// The GIF LZW compressor. The string table is a template argument so that the plain hash table
// and the faster compact one can be compared; both give the same bytes.
template <class Table> class TLZWEncoderOf final : public TGIFEncoder {
protected:
    void Output(int code) override;
    void Clear() override;
    void DoCompress() override;

private:
    template <bool Checked> void Run();
    std::unique_ptr<Table> table_ = std::make_unique<Table>();
};

using TLZWEncoder = TLZWEncoderOf<TCompactHashTable>;
using TLZWHashEncoder = TLZWEncoderOf<THashTable>;
