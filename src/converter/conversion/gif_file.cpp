/*
 * Writes a GIF document through a file that replaces its target, either as one plain stream or
 * with the frames encoded by parallel tasks. In the parallel case the header, the frames and the
 * trailer are built as separate strings and written in that order.
 */
#include "converter/conversion/gif_file.h"

#include <sstream>
#include <streambuf>

#include "converter/conversion/ordered_tasks.h"
#include "core/replace_file.h"

namespace {

// An output stream over a file that replaces its target on commit.
class ReplaceFileBuffer : public std::streambuf {
public:
    explicit ReplaceFileBuffer(ReplaceFile& file) : file_(file) {}

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        file_.write(data, static_cast<size_t>(count));
        return count;
    }
    // No put area is set, so single characters arrive here and longer runs go to xsputn. Returning
    // not_eof reports success even when c is eof; failures leave as exceptions from the file.
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            const char byte = traits_type::to_char_type(c);
            file_.write(&byte, 1);
        }
        return traits_type::not_eof(c);
    }

private:
    ReplaceFile& file_;
};

void Put(ReplaceFile& file, const std::string& bytes) {
    file.write(bytes.data(), bytes.size());
}

constexpr const char* kSaving = "Saving...";

void SaveInParallel(TGIFImage& image, ReplaceFile& file, int threads) {
    const int count = image.Count();
    image.Progress(psStarting, 0, false, kSaving);
    try {
        std::ostringstream header;
        image.Header.SaveToStream(header); // refuses a document without frames
        Put(file, header.str());
        int done = 0;
        OrderedTasks<std::string> frames(threads, [&](std::string&& bytes) {
            Put(file, bytes);
            ++done;
            // With 8 frames the third result reports 3 * 100 / 8 = 37.
            image.Progress(psRunning, done * 100 / count, false, kSaving);
        });
        for (int i = 0; i < count; ++i) {
            // The task keeps only a pointer, so the document's frames must stay in place until
            // Finish returns.
            const TGIFSubImage* frame = &image.Images(i);
            frames.Submit([frame] {
                std::ostringstream out;
                frame->SaveToStream(out);
                return std::move(out).str();
            });
        }
        frames.Finish();
        std::ostringstream trailer;
        // The trailer marks the end of a GIF, so it is written only after Finish.
        TGIFTrailer(&image).SaveToStream(trailer);
        Put(file, trailer.str());
    } catch (...) {
        // Progress that was started is also ended on failure, and the error travels on to
        // WriteFileReplacing.
        image.Progress(psEnding, 0, true, kSaving);
        throw;
    }
    image.Progress(psEnding, 100, true, kSaving);
}

} // namespace

void SaveGifReplacing(TGIFImage& image, const std::string& path, int threads) {
    WriteFileReplacing(path, [&](ReplaceFile& file) {
        // A single frame or a single thread gains nothing from tasks, so the document writes
        // itself.
        if (OrderedTasks<std::string>::ThreadCount(threads) > 1 && image.Count() > 1) {
            SaveInParallel(image, file, threads);
            return;
        }
        ReplaceFileBuffer buffer(file);
        std::ostream stream(&buffer);
        // A failing file throws from the buffer; the stream passes that error on unchanged.
        stream.exceptions(std::ios::badbit);
        image.SaveToStream(stream);
    });
}
