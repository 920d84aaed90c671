/*
 * Takes a still from its place in the numbering to its file. WriteNumbered settles the name and
 * the overwrite answer, then WriteStill queues a task that reduces and writes the picture through
 * WriteStillFile. Each task works on its own captures and the shared halted flag, not on the run's
 * members; its WriteOutcome comes back through the callback given to stills_, which counts it.
 */
#include "engine/job/output_run.h"

namespace output_job_detail {

void WriteStillFile(Bitmap picture, const std::string& path, ImageFormat format,
                    const WriteOptions& options) {
    const int bits = options.bitsPerPixel;
    // 1-bit and 24-bit pictures go to the writer unreduced.
    if (format != ImageFormat::Ico && (bits == 8 || bits == 4) && !picture.indexed()) {
        picture = ReduceWithOwnPalette(picture, bits == 4 ? 16 : 256);
        if (bits == 4) picture.setFormat(PixelFormat::Indexed4);
    }
    WriteImageFile(picture, path, format, options);
}

// The still at this place of the numbering: its name checked, asked about when it exists and
// not asked before, then written from the prepared picture or the source's current one. False
// ends the run.
bool OutputRun::WriteNumbered(int64_t index, const Bitmap* prepared) {
    const std::string path = naming_.NumberedName(index, framesToWrite_);
    NameBuilt(path);
    // CheckTargets has already checked and asked about the places keep_ covers. Only a place past
    // its end is checked here, and asked about below.
    if (index >= static_cast<int64_t>(keep_.size()) &&
        (SameFile(path, job_.FileName) || !ReplaceableOrMissing(path))) {
        Refuse(SameFile(path, job_.FileName) ? OutputRefusal::TargetIsInput
                                             : OutputRefusal::TargetNotAFile,
               path);
        refused_ = true;
        return false;
    }
    bool write = true;
    if (index < static_cast<int64_t>(keep_.size())) {
        write = keep_[static_cast<size_t>(index)];
    } else if (!yesToAll_ && Exists(path)) {
        switch (Ask(path)) {
        case OverwriteAnswer::Cancel:
            ++result_.FilesSkipped;
            cancelled_ = true;
            return false;
        case OverwriteAnswer::No:
            ++result_.FilesSkipped;
            write = false;
            break;
        case OverwriteAnswer::YesToAll: yesToAll_ = true; break;
        case OverwriteAnswer::Yes: break;
        }
    }
    // A No skips this file alone; returning true lets the run go on.
    if (!write) return true;
    if (prepared) {
        // One that could not be prepared was counted when it came.
        if (!prepared->empty()) WriteStill(*prepared, path);
        return true;
    }
    Bitmap picture;
    if (Prepare(picture)) WriteStill(std::move(picture), path);
    return true;
}

void OutputRun::WriteStill(Bitmap picture, const std::string& path) {
    const ImageFormat format = StillImageFormat(settings_.Format);
    const WriteOptions options = StillWriteOptions(settings_);
    stills_.Submit([picture = std::move(picture), path, format, options, halted = halted_] {
        WriteOutcome outcome{path, {}};
        // Looked at once, before the writing: a task already past this point finishes its file.
        if (halted->load()) {
            outcome.dropped = true;
            return outcome;
        }
        // Exceptions end here as outcomes. A stopped write is marked dropped, so Count takes it
        // neither as written nor as failed. bad_alloc must be caught before std::exception, its
        // base, or running out of memory would count as an ordinary failure.
        try {
            WriteStillFile(picture, path, format, options);
        } catch (const OperationStopped&) {
            outcome.dropped = true;
        } catch (const std::bad_alloc&) {
            outcome.outOfMemory = true;
            outcome.error = "not enough memory";
        } catch (const std::exception& e) {
            outcome.error = e.what();
        }
        return outcome;
    });
}

} // namespace output_job_detail
