#pragma once

#include <functional>
#include <string>

#include "gif/gif_image.h"

// Saves a GIF document beside its target and renames it over the target once every byte is
// out: a failed or stopped save keeps an existing file as it was. With more than one thread
// the frames' image data are compressed in parallel; the bytes and the progress reports are
// those of the document's own SaveToStream, and an OnProgress that throws stops the save.
void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads);

// For a document whose frames keep their pixels elsewhere until they are written: load(i)
// gives frame i its pixels just before it is coded, unload(i) takes them away once it is out,
// so only the frames being coded hold pixels. The bytes are those of the loaded document.
struct FramePixelSource {
    std::function<void(int index)> load;
    std::function<void(int index)> unload;
};
void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads,
                      const FramePixelSource& pixels);
