#include "engine/job/gif_file.h"

#include <sstream>

#include "core/replace_file.h"
#include "engine/job/ordered_tasks.h"

namespace {

void Put(ReplaceFile& file, const std::string& bytes) {
    file.write(bytes.data(), bytes.size());
}

constexpr const char* kSaving = "Saving...";

void SaveInParallel(TGIFImage& image, ReplaceFile& file, int threads,
                    const FramePixelSource* pixels = nullptr) {
    const int count = image.Count();
    image.Progress(psStarting, 0, false, kSaving);
    try {
        std::ostringstream header;
        image.Header.SaveToStream(header); // refuses a document without frames
        Put(file, header.str());
        int done = 0;
        OrderedTasks<std::string> frames(threads, [&](std::string&& bytes) {
            Put(file, bytes);
            if (pixels) pixels->unload(done);
            ++done;
            image.Progress(psRunning, done * 100 / count, false, kSaving);
        });
        for (int i = 0; i < count; ++i) {
            if (pixels) pixels->load(i);
            const TGIFSubImage* frame = &image.Images(i);
            frames.Submit([frame] {
                std::ostringstream out;
                frame->SaveToStream(out);
                return std::move(out).str();
            });
        }
        frames.Finish();
        std::ostringstream trailer;
        TGIFTrailer(&image).SaveToStream(trailer);
        Put(file, trailer.str());
    } catch (...) {
        image.Progress(psEnding, 0, true, kSaving);
        throw;
    }
    image.Progress(psEnding, 100, true, kSaving);
}

void CheckLimit(const ReplaceFile& file, int64_t maxBytes) {
    const auto bytes = static_cast<int64_t>(file.bytesWritten());
    if (maxBytes > 0 && bytes > maxBytes) throw GifTooLarge(bytes);
}

} // namespace

void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads, int64_t maxBytes) {
    WriteFileReplacing(path, [&](ReplaceFile& file) {
        if (OrderedTasks<std::string>::ThreadCount(threads) > 1 && image.Count() > 1) {
            SaveInParallel(image, file, threads);
        } else {
            ReplaceFileStream stream(file); // a failing file's error comes out unchanged
            image.SaveToStream(stream);
            stream.flush();
        }
        CheckLimit(file, maxBytes);
    });
}

void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads,
                      const FramePixelSource& pixels, int64_t maxBytes) {
    WriteFileReplacing(path, [&](ReplaceFile& file) {
        SaveInParallel(image, file, threads, &pixels);
        CheckLimit(file, maxBytes);
    });
}
