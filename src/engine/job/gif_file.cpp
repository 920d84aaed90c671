/*
 * Encodes frames through OrderedTasks and puts their bytes, in order, into a stream over the
 * replacement file. Any exception leaves the WriteFileReplacing callback, so the target is not
 * replaced.
 */
#include "engine/job/gif_file.h"

#include <utility>

#include "core/progress.h"
#include "core/replace_file.h"
#include "engine/job/ordered_tasks.h"
#include "gif/gif_exception.h"

void WriteGifReplacing(const std::string& path, const TGIFStreamSettings& stream, int count,
                       const std::function<TGIFFrame(int index)>& frame, int threads,
                       const std::function<bool(int percent)>& progress, int64_t maxBytes) {
    auto report = [&](int percent) { return !progress || progress(percent); };
    WriteFileReplacing(path, [&](ReplaceFile& file) {
        ReplaceFileStream out(file); // a failing file's error comes out unchanged
        TGIFFrameWriter writer(out, stream);
        try {
            if (!report(0)) throw OperationStopped();
            if (count <= 0) throw GIFException(sGIFUnsupportedVersion);
            writer.Start();
            int done = 0;
            // This consumer runs on the calling thread, inside Submit or Finish, so Put and done
            // need no lock.
            OrderedTasks<std::string> frames(threads, [&](std::string&& bytes) {
                writer.Put(bytes);
                ++done;
                if (!report(done * 100 / count)) throw OperationStopped();
            });
            for (int i = 0; i < count; ++i) {
                // frame(i) runs here, before the task starts. The shared_ptr keeps the lambda
                // copyable, as std::function requires, without copying pixels.
                frames.Submit([&writer, next = std::make_shared<TGIFFrame>(frame(i))] {
                    return writer.Encode(*next);
                });
            }
            // Results still pending must be put before the writer closes the GIF.
            frames.Finish();
            writer.Finish();
            out.flush();
        } catch (...) {
            // Unwinding has already waited for running tasks; the answer no longer matters.
            report(100);
            throw;
        }
        report(100);
        const auto bytes = static_cast<int64_t>(file.bytesWritten());
        if (maxBytes > 0 && bytes > maxBytes) throw GifTooLarge(bytes);
    });
}
