#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Where a writer puts its bytes. Multi-byte helpers are little-endian unless named otherwise.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(const void* data, size_t size) = 0;

    void put(uint8_t b) { write(&b, 1); }
    void le16(uint16_t v);
    void le32(uint32_t v);
    void bytes(const std::vector<uint8_t>& v) { write(v.data(), v.size()); }
};

class MemorySink : public ByteSink {
public:
    void write(const void* data, size_t size) override;
    std::vector<uint8_t>& buffer() { return bytes_; }
    const std::vector<uint8_t>& buffer() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Writes to an open stdio stream; the caller owns the stream.
class StdioSink : public ByteSink {
public:
    explicit StdioSink(std::FILE* file) : file_(file) {}
    void write(const void* data, size_t size) override;

private:
    std::FILE* file_;
};

class ReplaceFile;

// Writes into a file that replaces its target when committed; the caller owns the file.
class ReplaceFileSink : public ByteSink {
public:
    explicit ReplaceFileSink(ReplaceFile& file) : file_(file) {}
    void write(const void* data, size_t size) override;

private:
    ReplaceFile& file_;
};
