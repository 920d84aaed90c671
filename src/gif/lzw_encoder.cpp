#include "gif/lzw_encoder.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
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
    for (size_t i = 0; i < count; ++i) WriteByte(bytes[i]);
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

void TDirectCodeTable::FreeDeleter::operator()(uint16_t* p) const {
    std::free(p);
}

TDirectCodeTable::TDirectCodeTable() {
    // calloc hands out zeroed pages without touching them; only the entries used get paged in.
    codes_.reset(static_cast<uint16_t*>(std::calloc(size_t{1} << 20, sizeof(uint16_t))));
    if (!codes_) throw std::bad_alloc();
}

void TDirectCodeTable::Clear() {
    for (int i = 0; i < writtenCount_; ++i) codes_[written_[i]] = 0;
    writtenCount_ = 0;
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
    Table& table = *table_;
    const uint32_t limit = static_cast<uint32_t>(colorLimit_);
    Clear();
    int prefix = -1;
    WalkRows([&](const uint8_t* row) {
        int x = 0;
        if (prefix < 0) {
            if (row[0] >= limit) throw GIFException(sGIFBadColor);
            prefix = row[0];
            x = 1;
        }
        for (; x < width_; ++x) {
            const uint32_t pixel = row[x];
            if (pixel >= limit) throw GIFException(sGIFBadColor);
            const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | pixel;
            int code = table.Lookup(key);
            if (code >= 0) {
                prefix = code;
                continue;
            }
            EmitCode(prefix);
            prefix = static_cast<int>(pixel);
            if (nextCode_ >= 4095) {
                EmitClear();
                table.Clear();
                nextCode_ = clearCode_ + 2;
            } else {
                table.Insert(key, nextCode_++);
            }
        }
    });
    EmitCode(prefix);
}

template class TLZWEncoderOf<TDirectCodeTable>;
template class TLZWEncoderOf<THashTable>;
