#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <type_traits>

#include "gif/gif_exception.h"
#include "gif/gif_stream.h"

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

// The GIF LZW compressor: the table-based image data of one frame. The string table is a
// template argument so that the tests can check the compact table against a plain one; every
// table gives the same bytes. Codes, the end code and its padding leave through one emitter.
template <class Table> class TLZWEncoderOf {
public:
    // Writes the LZW minimum code size, the data sub-blocks and the 0 terminator. Pixel values
    // must be below colorLimit ("Color not in color table").
    void Compress(std::ostream& stream, int bitsPerPixel, int colorLimit, const uint8_t* pixels,
                  bool interlace, int height, int width);

private:
    template <bool Checked> void Run(TGIFWriter& writer);
    // The row read as the walked-th, interlaced or not.
    int RowOfWalk(int walked) const;

    int colorLimit_ = 0;
    int bitsPerPixel_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool interlace_ = false;
    const uint8_t* pixels_ = nullptr;
    std::unique_ptr<Table> table_ = std::make_unique<Table>();
};

template <class Table> int TLZWEncoderOf<Table>::RowOfWalk(int walked) const {
    if (!interlace_) return walked;
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int rows =
            kStart[pass] < height_ ? (height_ - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (walked < rows) return kStart[pass] + walked * kStep[pass];
        walked -= rows;
    }
    return height_ - 1;
}

template <class Table>
void TLZWEncoderOf<Table>::Compress(std::ostream& stream, int bitsPerPixel, int colorLimit,
                                    const uint8_t* pixels, bool interlace, int height, int width) {
    // Pixels are bytes, so more than 8 bits per pixel can never be needed.
    bitsPerPixel_ = std::min(std::max(bitsPerPixel, 2), 8);
    stream.put(static_cast<char>(bitsPerPixel_));
    colorLimit_ = colorLimit;
    pixels_ = pixels && width > 0 && height > 0 ? pixels : nullptr;
    interlace_ = interlace;
    height_ = height;
    width_ = width;
    {
        // A failure drops the partial sub-block the writer still holds.
        TGIFWriter writer(stream);
        // A prescan lets the common case skip the per-pixel colour check; a frame with a bad
        // pixel takes the checked loop, which fails at the same pixel with the same output so far.
        bool checked = false;
        if (pixels_ && colorLimit_ < 256) {
            uint8_t largest = 0;
            for (int y = 0; y < height_; ++y) {
                const uint8_t* row = pixels_ + static_cast<size_t>(y) * width_;
                for (int x = 0; x < width_; ++x) largest = std::max(largest, row[x]);
            }
            checked = largest >= colorLimit_;
        }
        if (checked)
            Run<true>(writer);
        else
            Run<false>(writer);
        writer.Flush();
    }
    stream.put(0);
}

// The whole loop works on locals: stores of output bytes could otherwise alias every member
// and force reloads on each pixel.
template <class Table> template <bool Checked> void TLZWEncoderOf<Table>::Run(TGIFWriter& writer) {
    Table& table = *table_;
    const uint32_t limit = static_cast<uint32_t>(colorLimit_);
    const int initialWidth = bitsPerPixel_ + 1;
    const uint32_t clearCode = 1u << bitsPerPixel_;
    const uint32_t endCode = clearCode + 1;
    uint64_t bucket = 0;
    int bitCount = 0;
    int width = initialWidth;
    int maxCode = (1 << width) - 1;
    int next = static_cast<int>(clearCode) + 2;
    // Whole bytes leave the bucket eight at a time, without a branch per byte; the block has
    // room for the spare ones. The bucket's low byte comes first in memory.
    static_assert(std::endian::native == std::endian::little);
    uint8_t block[256 + 8];
    int fill = 0;

    // The one code emitter: appends the code at the current width, then applies the width
    // rules (a clear code starts again at the initial width; 12 bits is the ceiling, as the
    // table is reset before code 4095 would be assigned).
    auto emit = [&](uint32_t code, bool clear) __attribute__((always_inline)) {
        bucket |= static_cast<uint64_t>(code) << bitCount;
        bitCount += width;
        std::memcpy(block + fill, &bucket, 8);
        fill += bitCount >> 3;
        bucket >>= bitCount & ~7;
        bitCount &= 7;
        if (fill >= 248) {
            writer.Write(block, fill);
            fill = 0;
        }
        if (clear) {
            width = initialWidth;
            maxCode = (1 << width) - 1;
        } else if (next > maxCode) {
            ++width;
            maxCode = width == 12 ? 4096 : (1 << width) - 1;
        }
    };
    auto fail = [&]() {
        writer.Write(block, fill); // the codes so far, as far as they are whole bytes
        throw GIFException(sGIFBadColor);
    };

    if (pixels_) {
        constexpr bool kCanGuess = requires(Table & t) {
            t.Remembered(0u);
        };
        bool guessFirst = false;
        int guessed = 0, lookups = 0, rowNumber = 0;

        table.Clear();
        emit(clearCode, true);
        int prefix = -1;
        // A plain loop: a callback per row would keep this loop's state in memory instead of
        // registers.
        for (int walked = 0; walked < height_; ++walked) {
            const uint8_t* row = pixels_ + static_cast<size_t>(RowOfWalk(walked)) * width_;
            int x = 0;
            if (prefix < 0) {
                if (Checked && row[0] >= limit) fail();
                prefix = row[0];
                x = 1;
            }
            // Rows where the remembered strings hit at least half the time try them first;
            // elsewhere a miss of that guess costs more than it saves. Every eighth row measures
            // how often they would hit.
            enum Mode { kPlain, kMeasure, kGuess };
            // The table comes in as a parameter so that, for a table that cannot guess, the
            // modes never called are never compiled either.
            auto scan = [&](auto mode, auto& strings) __attribute__((always_inline)) {
                for (; x < width_; ++x) {
                    const uint32_t pixel = row[x];
                    if (Checked && pixel >= limit) fail();
                    const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | pixel;
                    constexpr Mode kMode = decltype(mode)::value;
                    int code;
                    if constexpr (kMode == kGuess) {
                        ++lookups;
                        code = strings.Remembered(key);
                        if (code >= 0) {
                            ++guessed;
                            prefix = code;
                            continue;
                        }
                    } else if constexpr (kMode == kMeasure) {
                        ++lookups;
                        guessed += strings.Remembered(key) >= 0;
                    }
                    if constexpr (kMode == kPlain)
                        code = strings.Lookup(key);
                    else
                        code = strings.template Lookup<true>(key);
                    if (code >= 0) {
                        prefix = code;
                        continue;
                    }
                    emit(static_cast<uint32_t>(prefix), false);
                    prefix = static_cast<int>(pixel);
                    if (next >= 4095) {
                        emit(clearCode, true);
                        strings.Clear();
                        next = static_cast<int>(clearCode) + 2;
                    } else {
                        strings.Insert(key, next++);
                    }
                }
            };
            if constexpr (!kCanGuess) {
                scan(std::integral_constant<Mode, kPlain>{}, table);
            } else if (guessFirst) {
                scan(std::integral_constant<Mode, kGuess>{}, table);
            } else if (rowNumber % 8 == 0) {
                scan(std::integral_constant<Mode, kMeasure>{}, table);
            } else {
                scan(std::integral_constant<Mode, kPlain>{}, table);
            }
            if (guessFirst || rowNumber % 8 == 0) {
                guessFirst = guessed * 2 >= lookups;
                guessed = lookups = 0;
            }
            ++rowNumber;
        }
        emit(static_cast<uint32_t>(prefix), false);
    }
    emit(endCode, false);
    // The last byte is padded with zero bits.
    if (bitCount > 0) block[fill++] = static_cast<uint8_t>(bucket);
    writer.Write(block, fill);
}

extern template class TLZWEncoderOf<TCompactHashTable>;
using TLZWEncoder = TLZWEncoderOf<TCompactHashTable>;
