#include "imaging/byte_sink.h"

#include <cerrno>
#include <cstring>

#include "core/replace_file.h"
#include "imaging/image_error.h"

void ByteSink::le16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    write(b, 2);
}

void ByteSink::le32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    write(b, 4);
}

void MemorySink::write(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void StdioSink::write(const void* data, size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, file_) != size)
        throw ImageError(std::string("write failed: ") + std::strerror(errno));
}

void ReplaceFileSink::write(const void* data, size_t size) {
    file_.write(data, size);
}

void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
