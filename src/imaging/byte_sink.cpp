/*
 * Implements the writers' byte destinations: integers are laid out in little-endian order and go
 * through the virtual write, which appends to memory, a stdio stream or a replacement file.
 */
#include "imaging/byte_sink.h"

#include <cerrno>
#include <cstring>

#include "core/little_endian.h"
#include "core/replace_file.h"
#include "imaging/image_error.h"

void ByteSink::le16(uint16_t v) {
    write(LittleEndian<2>(v).data(), 2);
}

void ByteSink::le32(uint32_t v) {
    write(LittleEndian<4>(v).data(), 4);
}

void MemorySink::write(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

// A short count from fwrite means an error, so nothing is retried.
void StdioSink::write(const void* data, size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, file_) != size)
        throw ImageError(std::string("write failed: ") + std::strerror(errno));
}

void ReplaceFileSink::write(const void* data, size_t size) {
    file_.write(data, size);
}
