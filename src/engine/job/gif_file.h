#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "gif/gif_writer.h"
#include "gif/quantize_frame.h"

// Writes a GIF of `count` frames beside its target and renames it over the target once every
// byte is out: a failed or stopped write keeps an existing file as it was. frame(i) is asked
// for each frame in order on the calling thread and may drop the frame's pixels from wherever
// they were kept; with more than one thread the frames are coded in parallel, and the bytes are
// those one thread writes. progress(percent) hears 0 first, then each frame, then 100 (also
// after a failure); answering false before that last report stops with OperationStopped. No
// frames fails with "Unsupported GIF version". With maxBytes above 0 a file that comes out
// larger is not renamed: GifTooLarge says by how much.
void WriteGifReplacing(const std::string& path, const TGIFStreamSettings& stream, int count,
                       const std::function<TGIFFrame(int index)>& frame, int threads,
                       const std::function<bool(int percent)>& progress, int64_t maxBytes = 0);

// A save that came out above its byte limit: the target is left as it was.
class GifTooLarge : public std::runtime_error {
public:
    explicit GifTooLarge(int64_t bytes)
        : std::runtime_error("the GIF is above its size limit"), Bytes(bytes) {}
    int64_t Bytes;
};
