/*
 * Builds the EXIF block in one pass: directory entries go directly to the output while longer
 * texts collect in a second buffer, appended after the directory.
 */
#include "imaging/exif.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "imaging/byte_sink.h"
#include "imaging/image_error.h"

std::vector<uint8_t> BuildExifApp1(const ExifTexts& texts) {
    struct Entry {
        uint16_t tag;
        const std::string* text;
    };
    // Listed by ascending tag, the order TIFF requires in a directory.
    const Entry entries[] = {
        {0x010F, &texts.make}, {0x0110, &texts.model}, {0x0131, &texts.software}};
    constexpr uint32_t DirectoryStart = 8;
    // Entry count, three 12-byte entries and the next-directory offset: 42 bytes, so the texts
    // start at 50.
    constexpr uint32_t DirectoryBytes = 2 + 3 * 12 + 4;
    MemorySink out;
    out.bytes({'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0});
    out.le32(DirectoryStart);
    out.le16(3);
    // Offsets count from the TIFF header, six bytes into the block.
    uint32_t data = DirectoryStart + DirectoryBytes;
    std::vector<uint8_t> values;
    for (const Entry& e : entries) {
        const uint32_t count = static_cast<uint32_t>(e.text->size()) + 1;
        out.le16(e.tag);
        out.le16(2); // ASCII
        out.le32(count);
        if (count <= 4) {
            uint8_t inline4[4] = {}; // at most three characters and their 0
            std::memcpy(inline4, e.text->data(), std::min<size_t>(e.text->size(), 3));
            out.write(inline4, 4);
            continue;
        }
        // If the first text is "Acme", it is stored at 50 with its 0 and a padding byte, and the
        // next long text starts at 56.
        out.le32(data + static_cast<uint32_t>(values.size()));
        values.insert(values.end(), e.text->begin(), e.text->end());
        values.push_back(0);
        if (values.size() % 2) values.push_back(0); // values start on word boundaries
    }
    out.le32(0); // no further directory
    out.bytes(values);
    // A JPEG segment's 16-bit length includes its own two bytes, leaving 65533 for the body.
    if (out.buffer().size() > 65533) throw ImageError("The EXIF texts are too long");
    return std::move(out.buffer());
}
