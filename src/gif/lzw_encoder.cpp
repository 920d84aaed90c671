#include "gif/lzw_encoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "gif/gif_exception.h"

size_t TGIFWriter::Read(void*, size_t) {
    throw GIFException(sGIFInvalidStream);
}

int64_t TGIFWriter::Seek(int64_t, int) {
    throw GIFException(sGIFInvalidStream);
}

size_t TGIFWriter::Write(const void* buffer, size_t count) {
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    for (size_t done = 0; done < count;) {
        size_t n = std::min(count - done, static_cast<size_t>(256 - fill_));
        std::memcpy(buffer_ + fill_, bytes + done, n);
        fill_ += static_cast<int>(n);
        done += n;
        if (fill_ == 256) Flush();
    }
    return count;
}

inline void TGIFEncoder::EmitCode(int code) {
    bucket_ |= static_cast<uint32_t>(code) << bitCount_;
    bitCount_ += codeWidth_;
    while (bitCount_ >= 8) {
        writer_->WriteByte(static_cast<uint8_t>(bucket_));
        bucket_ >>= 8;
        bitCount_ -= 8;
    }
    if (code == endCode_ && bitCount_ > 0) {
        // The last byte is padded with zero bits.
        writer_->WriteByte(static_cast<uint8_t>(bucket_));
        bucket_ = 0;
        bitCount_ = 0;
    }
    if (clearFlag_) {
        codeWidth_ = initialCodeWidth_;
        maxCode_ = (1 << codeWidth_) - 1;
        clearFlag_ = false;
    } else if (nextCode_ > maxCode_) {
        ++codeWidth_;
        // 12 bits is the ceiling: the table is reset before code 4095 would be assigned.
        maxCode_ = codeWidth_ == 12 ? 4096 : (1 << codeWidth_) - 1;
    }
}

inline void TGIFEncoder::EmitClear() {
    clearFlag_ = true;
    EmitCode(clearCode_);
}

int TGIFEncoder::RowOfWalk(int walked) const {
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

template <class Visit> void TGIFEncoder::WalkRows(Visit&& visit) const {
    if (!interlace_) {
        for (int y = 0; y < height_; ++y) visit(pixels_ + static_cast<size_t>(y) * width_);
        return;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height_; y += kStep[pass])
            visit(pixels_ + static_cast<size_t>(y) * width_);
}

void TGIFEncoder::Compress(std::ostream& stream, int bitsPerPixel, int colorLimit,
                           const uint8_t* pixels, bool interlace, int height, int width) {
    // Pixels are bytes, so more than 8 bits per pixel can never be needed.
    bitsPerPixel_ = std::min(std::max(bitsPerPixel, 2), 8);
    stream.put(static_cast<char>(bitsPerPixel_));

    colorLimit_ = colorLimit;
    pixels_ = pixels;
    interlace_ = interlace;
    height_ = height;
    width_ = width;
    initialCodeWidth_ = bitsPerPixel_ + 1;
    codeWidth_ = initialCodeWidth_;
    maxCode_ = (1 << codeWidth_) - 1;
    clearCode_ = 1 << bitsPerPixel_;
    endCode_ = clearCode_ + 1;
    firstFreeCode_ = clearCode_ + 2;
    nextCode_ = firstFreeCode_;
    bucket_ = 0;
    bitCount_ = 0;
    clearFlag_ = false;
    {
        TGIFWriter writer(stream);
        writer_ = &writer;
        try {
            if (pixels && width > 0 && height > 0) DoCompress();
            Output(endCode_);
            writer.Flush();
        } catch (...) {
            writer_ = nullptr;
            throw;
        }
        writer_ = nullptr;
    }
    stream.put(0);
}

THashTable::THashTable() {
    Clear();
}

void THashTable::Clear() {
    std::memset(slots_, 0xFF, sizeof slots_);
}

int THashTable::Lookup(uint32_t key) const {
    uint32_t slot = Home(key);
    // The probe sequence visits one of two cycles of 4004 slots; bounding it keeps a
    // lopsided table from looping for ever.
    for (int probes = 0; probes <= Size; ++probes) {
        uint32_t value = slots_[slot];
        if ((value >> 12) == 0xFFFFF) return -1;
        if ((value >> 12) == key) return static_cast<int>(value & 0xFFF);
        slot = NextSlot(slot);
    }
    return -1;
}

void THashTable::Insert(uint32_t key, int code) {
    uint32_t slot = Home(key);
    for (int probes = 0; probes <= Size; ++probes) {
        if ((slots_[slot] >> 12) == 0xFFFFF) {
            slots_[slot] = (key << 12) | static_cast<uint32_t>(code);
            return;
        }
        slot = NextSlot(slot);
    }
    throw std::logic_error("LZW hash table full");
}

TCompactHashTable::TCompactHashTable() {
    std::memset(slots_, 0xFF, sizeof slots_);
    std::memset(lastChild_, 0xFF, sizeof lastChild_);
    std::memset(first_, 0, sizeof first_);
}

void TCompactHashTable::Clear() {
    for (int i = 0; i < writtenCount_; ++i) slots_[written_[i]] = kEmpty;
    writtenCount_ = 0;
    for (int i = 0; i < firstWrittenCount_; ++i) first_[firstWritten_[i]] = 0;
    firstWrittenCount_ = 0;
    std::memset(lastChild_, 0xFF, sizeof lastChild_);
}

template <class Table> void TLZWEncoderOf<Table>::Output(int code) {
    EmitCode(code);
}

template <class Table> void TLZWEncoderOf<Table>::Clear() {
    table_->Clear();
    nextCode_ = clearCode_ + 2;
    EmitClear();
}

template <class Table> void TLZWEncoderOf<Table>::DoCompress() {
    // A prescan lets the common case skip the per-pixel colour check; a frame with a bad pixel
    // takes the checked loop, which fails at the same pixel with the same output so far.
    bool checked = false;
    if (colorLimit_ < 256) {
        uint8_t largest = 0;
        WalkRows([&](const uint8_t* row) {
            for (int x = 0; x < width_; ++x) largest = std::max(largest, row[x]);
        });
        checked = largest >= colorLimit_;
    }
    if (checked)
        Run<true>();
    else
        Run<false>();
}

// The whole loop works on locals: stores of output bytes could otherwise alias every member
// and force reloads on each pixel.
template <class Table> template <bool Checked> void TLZWEncoderOf<Table>::Run() {
    Table& table = *table_;
    const uint32_t limit = static_cast<uint32_t>(colorLimit_);
    const int initialWidth = initialCodeWidth_;
    const uint32_t clearCode = static_cast<uint32_t>(clearCode_);
    uint64_t bucket = bucket_;
    int bitCount = bitCount_;
    int width = codeWidth_;
    int maxCode = maxCode_;
    int next = nextCode_;
    // Whole bytes leave the bucket eight at a time, without a branch per byte; the block has
    // room for the spare ones. The bucket's low byte comes first in memory.
    static_assert(std::endian::native == std::endian::little);
    uint8_t block[256 + 8];
    int fill = 0;

    auto emit = [&](uint32_t code, bool clear) __attribute__((always_inline)) {
        bucket |= static_cast<uint64_t>(code) << bitCount;
        bitCount += width;
        std::memcpy(block + fill, &bucket, 8);
        fill += bitCount >> 3;
        bucket >>= bitCount & ~7;
        bitCount &= 7;
        if (fill >= 248) {
            writer_->Write(block, fill);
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

    constexpr bool kCanGuess = requires(Table & t) {
        t.Remembered(0u);
    };
    bool guessFirst = false;
    int guessed = 0, lookups = 0, rowNumber = 0;

    table.Clear();
    next = static_cast<int>(clearCode) + 2;
    emit(clearCode, true);
    int prefix = -1;
    // A plain loop rather than WalkRows: a callback per row would keep this loop's state in
    // memory instead of registers.
    for (int walked = 0; walked < height_; ++walked) {
        const uint8_t* row = pixels_ + static_cast<size_t>(RowOfWalk(walked)) * width_;
        int x = 0;
        if (prefix < 0) {
            if (Checked && row[0] >= limit) {
                writer_->Write(block, fill); // the clear code, as far as it is whole bytes
                throw GIFException(sGIFBadColor);
            }
            prefix = row[0];
            x = 1;
        }
        // Rows where the remembered strings hit at least half the time try them first; elsewhere
        // a miss of that guess costs more than it saves. Every eighth row measures how often
        // they would hit.
        enum Mode { kPlain, kMeasure, kGuess };
        // The table comes in as a parameter so that, for the table that cannot guess, the modes
        // never called are never compiled either.
        auto scan = [&](auto mode, auto& strings) __attribute__((always_inline)) {
            for (; x < width_; ++x) {
                const uint32_t pixel = row[x];
                if (Checked && pixel >= limit) {
                    writer_->Write(block, fill);
                    throw GIFException(sGIFBadColor);
                }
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
    writer_->Write(block, fill);
    bucket_ = static_cast<uint32_t>(bucket);
    bitCount_ = bitCount;
    codeWidth_ = width;
    maxCode_ = maxCode;
    nextCode_ = next;
    clearFlag_ = false;
}

template class TLZWEncoderOf<THashTable>;
template class TLZWEncoderOf<TCompactHashTable>;
