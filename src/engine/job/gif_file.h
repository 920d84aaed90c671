#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "gif/gif_image.h"

// Saves a GIF document beside its target and renames it over the target once every byte is
// out: a failed or stopped save keeps an existing file as it was. With more than one thread
// the frames' image data are compressed in parallel; the bytes and the progress reports are
// those of the document's own SaveToStream, and an OnProgress that throws stops the save.
// With maxBytes above 0 a file that comes out larger is not renamed: GifTooLarge says by how
// much.
void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads, int64_t maxBytes = 0);

// A save that came out above its byte limit: the target is left as it was.
class GifTooLarge : public std::runtime_error {
public:
    explicit GifTooLarge(int64_t bytes)
        : std::runtime_error("the GIF is above its size limit"), Bytes(bytes) {}
    int64_t Bytes;
};

// For a document whose frames keep their pixels elsewhere until they are written: load(i)
// gives frame i its pixels just before it is coded, unload(i) takes them away once it is out,
// so only the frames being coded hold pixels. The bytes are those of the loaded document.
struct FramePixelSource {
    std::function<void(int index)> load;
    std::function<void(int index)> unload;
};
void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads,
                      const FramePixelSource& pixels, int64_t maxBytes = 0);
