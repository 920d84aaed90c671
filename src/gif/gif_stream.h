#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "core/little_endian.h"

// Minimal stream interface of the encoder's adapters.
class TGIFStream {
public:
    virtual ~TGIFStream() = default;
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    virtual int64_t Seek(int64_t offset, int origin) = 0;
};

// Write-only adapter that packs bytes into GIF data sub-blocks of at most 255 bytes. The caller
// flushes the last partial sub-block; freeing the writer drops it, since a destructor that
// wrote could throw while a failed write is already unwinding. Never writes an empty
// sub-block (the caller writes the terminator).
class TGIFWriter final : public TGIFStream {
public:
    explicit TGIFWriter(std::ostream& stream) : stream_(stream) {}
    TGIFWriter(const TGIFWriter&) = delete;
    TGIFWriter& operator=(const TGIFWriter&) = delete;
    ~TGIFWriter() override = default;

    // "Invalid stream operation".
    size_t Read(void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    size_t Write(const void* buffer, size_t count) override;

    void WriteByte(uint8_t value) {
        buffer_[fill_++] = value;
        if (fill_ == 256) Flush();
    }
    void Flush() {
        if (fill_ <= 1) return;
        buffer_[0] = static_cast<uint8_t>(fill_ - 1);
        stream_.write(reinterpret_cast<const char*>(buffer_), fill_);
        fill_ = 1;
    }

private:
    std::ostream& stream_;
    // Byte 0 is reserved for the sub-block's length.
    uint8_t buffer_[256];
    int fill_ = 1;
};

// Small helpers for the little-endian fields of the GIF stream.
inline void WriteByte(std::ostream& stream, uint8_t value) {
    stream.put(static_cast<char>(value));
}
inline void WriteBytes(std::ostream& stream, const void* data, size_t count) {
    stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
}
inline void WriteWord(std::ostream& stream, uint16_t value) {
    WriteBytes(stream, LittleEndian<2>(value).data(), 2);
}
