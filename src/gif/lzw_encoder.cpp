/*
 * Gathers output bytes into a 256-byte buffer for the stream, and resets the encoder's string
 * table by replaying lists of the entries written.
 */
#include "gif/lzw_encoder.h"

#include <algorithm>
#include <cstring>

#include "gif/gif_exception.h"

size_t TGIFWriter::Read(void*, size_t) {
    throw GIFException(sGIFInvalidStream);
}

int64_t TGIFWriter::Seek(int64_t, int) {
    throw GIFException(sGIFInvalidStream);
}

size_t TGIFWriter::Write(const void* buffer, size_t count) {
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    // Relies on Flush lowering fill_; with a full buffer n would stay 0 and the loop would not
    // end.
    for (size_t done = 0; done < count;) {
        size_t n = std::min(count - done, static_cast<size_t>(256 - fill_));
        std::memcpy(buffer_ + fill_, bytes + done, n);
        fill_ += static_cast<int>(n);
        done += n;
        if (fill_ == 256) Flush();
    }
    return count;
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
    // Wiped whole, as no list records its writes; all ones matches no key in Remembered.
    std::memset(lastChild_, 0xFF, sizeof lastChild_);
}

template class TLZWEncoderOf<TCompactHashTable>;
