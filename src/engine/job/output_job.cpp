#include "engine/job/output_job.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/progress.h"
#include "core/replace_file.h"
#include "engine/effects/frame_effects.h"
#include "engine/job/animated_gif.h"
#include "engine/job/gif_file.h"
#include "engine/job/job_request.h"
#include "engine/job/ordered_tasks.h"
#include "engine/job/sampler.h"
#include "engine/job/tv_wall.h"
#include "engine/video/video_state.h"
#include "imaging/image_error.h"
#include "imaging/resample.h"
#include "imaging/shared_palette.h"

std::string OutputResult::DamageSummary() const {
    auto seconds = [](int64_t us) {
        char text[40];
        std::snprintf(text, sizeof text, "%.2f", us / 1e6);
        std::string s = text;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    };
    std::string summary;
    if (InputEndUs != kNoTimeUs)
        summary = "the video ends at " + seconds(InputEndUs) + " s, before the range's end (" +
                  seconds(RangeEndUs) + " s); " + std::to_string(FramesReached) + " of " +
                  std::to_string(PicturesExpected) + " pictures written";
    if (PicturesUndecodable > 0) {
        if (!summary.empty()) summary += "; ";
        summary += std::to_string(PicturesUndecodable) +
                   (PicturesUndecodable == 1 ? " picture" : " pictures") + " could not be decoded";
    }
    return summary;
}

std::string OutputResult::FailureSummary() const {
    if (FilesFailed == 0) return {};
    return std::to_string(FilesFailed) + (FilesFailed == 1 ? " file" : " files") +
           " could not be written: " + FirstFailure;
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A dangling symlink counts: replacing it loses what it named.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A device, a pipe or a socket would be replaced by a file, and is refused before the run. A
// symlink is replaced, never followed; a folder fails at the rename like any unwritable file.
bool ReplaceableOrMissing(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ||
           S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool NameTooLong(const std::string& path) {
    const std::string folder = FolderOf(path);
    long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    return static_cast<long>(path.size() - folder.size()) > limit;
}

std::string NotEnoughMemoryMessage(const std::string& target) {
    return "not enough memory for \"" + target +
           "\": lower the output size or the images per second";
}

// The folder of a file that could not be written refuses every further one for a reason that
// does not pass: no permission, a read-only file system, no such folder. Asked by making a file
// there, as permission bits tell root nothing.
bool FolderRefusesWriting(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string probe = folder + ".lumaflip-" + std::to_string(::getpid()) + ".probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT ||
           errno == ENOTDIR;
}

std::string IsInputMessage(const std::string& path) {
    return "\"" + path +
           "\" is the video being converted and cannot be overwritten. Choose another folder "
           "or name for the output.";
}

using GifProgressReport = TAnimatedGif::Progress;

// 16- and 256-colour pictures get their palette here, the way every still of the output does;
// the writers take an indexed picture as it is. The icon reduces after its own resize.
void WriteStillFile(Bitmap picture, const std::string& path, ImageFormat format,
                    const WriteOptions& options) {
    const int bits = options.bitsPerPixel;
    if (format != ImageFormat::Ico && (bits == 8 || bits == 4) && !picture.indexed()) {
        picture = ReduceWithOwnPalette(picture, bits == 4 ? 16 : 256);
        if (bits == 4) picture.setFormat(PixelFormat::Indexed4);
    }
    WriteImageFile(picture, path, format, options);
}

struct WriteOutcome {
    std::string path;
    std::string error;        // empty when written
    bool dropped = false;     // not written because the run stopped first
    bool outOfMemory = false; // memory ran out
};

class OutputRun {
public:
    OutputRun(TVideoSource& source, const JobSettings& job, const OutputSettings& settings,
              const OutputNaming& naming, const TFrameList* frames, EffectNoise& noise,
              const OutputCallbacks& callbacks)
        : source_(source), job_(job), settings_(settings), naming_(naming), noise_(noise),
          cb_(callbacks), numbered_(WritesNumberedFiles(settings.Format, job.TVWall)),
          rows_(std::max(job.Rows, 1)), cols_(std::max(job.Cols, 1)),
          space_(std::max(job.Space, 0)),
          stills_(settings.Threads, [this](WriteOutcome&& outcome) { Count(outcome); }) {
        // The strip may be edited while the run lets events run: it writes the selection it
        // started with.
        if (frames) {
            haveList_ = true;
            for (int64_t i = 0; i < frames->Count(); ++i)
                selected_.push_back(frames->IsSelected(i));
            selectedCount_ = frames->SelectedCount;
            lastSelected_ = frames->LastSelected;
        }
    }

    OutputResult Run();

private:
    bool CheckDestination();
    bool CheckSizes();
    bool CheckTargets();
    void Pump() {
        if (cb_.LetEventsRun) cb_.LetEventsRun();
    }
    bool StopRequested() const { return cb_.StopRequested && cb_.StopRequested(); }
    void Report(const char* stage, int64_t position, int64_t maximum) {
        if (cb_.Progress) cb_.Progress(OutputProgress{stage, position, maximum});
    }
    OverwriteAnswer Ask(const std::string& path) {
        OverwriteAnswer a = cb_.AskOverwrite ? cb_.AskOverwrite(path) : OverwriteAnswer::No;
        Pump();
        return a;
    }
    void NameBuilt(const std::string& path) {
        result_.LastOutputPath = path;
        if (cb_.NameBuilt) cb_.NameBuilt(path);
    }
    void Count(const WriteOutcome& outcome) {
        if (outcome.dropped) return;
        if (outcome.outOfMemory) outOfMemory_ = true;
        Count(outcome.path, outcome.error);
    }
    void Count(const std::string& path, const std::string& error) {
        if (error.empty()) {
            ++result_.FilesWritten;
            result_.LastWrittenPath = path;
        } else if (result_.FilesFailed++ == 0) {
            result_.FirstFailure = error;
            // Every other frame would fail the same way: the run ends with this one reason.
            if (numbered_ && result_.FilesWritten == 0 && !path.empty() &&
                FolderRefusesWriting(path)) {
                result_.Message = error;
                result_.Refusal = OutputRefusal::FolderUnwritable;
                refused_ = true;
            }
        }
    }
    bool Prepare(Bitmap& picture);
    void WriteStill(Bitmap picture, const std::string& path);
    void AddToOneFile(Bitmap picture);
    void WriteOneFile();
    void FrameLoop(FrameSampler& sampler);
    GifProgressReport FinishingProgress();

    TVideoSource& source_;
    // Copies: what the window shows may change while the run lets events run.
    const JobSettings job_;
    const OutputSettings settings_;
    const OutputNaming naming_;
    EffectNoise& noise_;
    const OutputCallbacks& cb_;
    const bool numbered_;
    const int rows_, cols_, space_;
    bool haveList_ = false;
    std::vector<bool> selected_;
    int64_t selectedCount_ = 0;
    int64_t lastSelected_ = -1;

    OutputResult result_;
    int64_t framesToWrite_ = 0;
    bool yesToAll_ = false;
    bool stopped_ = false;
    bool cancelled_ = false;
    bool refused_ = false;
    bool outOfMemory_ = false;
    bool inputEnded_ = false; // the decoding ran out of pictures, not of frames to write
    // Numbered files answered No before the run: they are not written.
    std::vector<bool> keep_;
    // Stills queued when memory runs out are dropped rather than written. A stop lets the few
    // in flight finish, so what was named before it is kept; a signal's stop is kept out of the
    // target by StopReplacing.
    std::shared_ptr<std::atomic<bool>> halted_ = std::make_shared<std::atomic<bool>>(false);
    int64_t undecodableAtStart_ = 0;
    int frameWidth_ = 0; // fixed by the first picture
    int frameHeight_ = 0;
    OrderedTasks<WriteOutcome> stills_;
    std::unique_ptr<TAnimatedGif> gif_;
    std::unique_ptr<TMontage> montage_;
};

bool OutputRun::CheckDestination() {
    if (!settings_.ToFolder) return true;
    if (settings_.Folder.empty()) {
        result_.Message = kSelectFolderMessage;
        result_.Refusal = OutputRefusal::NoFolder;
        return false;
    }
    bool created = false;
    if (PrepareFolder(settings_.Folder, created) == FolderState::Ready) return true;
    result_.Message = kFolderDisabledMessage;
    result_.Refusal = OutputRefusal::FolderUnusable;
    return false;
}

// Every target before anything is decoded: a name the folder cannot hold, something that is
// no file, the input itself, and the files that exist (asked about once each). Temporary files
// that a killed earlier run left for these targets go.
bool OutputRun::CheckTargets() {
    const int64_t count = numbered_ ? framesToWrite_ : 1;
    std::vector<std::string> targets;
    targets.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        targets.push_back(numbered_ ? naming_.NumberedName(i, framesToWrite_)
                                    : naming_.OneFileName());
    auto refuse = [&](std::string message) {
        result_.Message = std::move(message);
        result_.Refusal = OutputRefusal::Target;
        result_.Outcome = OutputOutcome::Refused;
        return false;
    };
    for (const std::string& path : targets) {
        if (NameTooLong(path)) return refuse(CannotWriteMessage(path, std::strerror(ENAMETOOLONG)));
        if (SameFile(path, job_.FileName)) return refuse(IsInputMessage(path));
        if (!ReplaceableOrMissing(path))
            return refuse("\"" + path + "\" exists and is not a regular file");
    }
    keep_.assign(static_cast<size_t>(count), true);
    for (int64_t i = 0; i < count; ++i) {
        const std::string& path = targets[static_cast<size_t>(i)];
        if (yesToAll_ || !Exists(path)) continue;
        NameBuilt(path);
        switch (Ask(path)) {
        case OverwriteAnswer::Cancel:
            ++result_.FilesSkipped;
            result_.Outcome = OutputOutcome::Cancelled;
            return false;
        case OverwriteAnswer::No:
            ++result_.FilesSkipped;
            keep_[static_cast<size_t>(i)] = false;
            break;
        case OverwriteAnswer::YesToAll: yesToAll_ = true; break;
        case OverwriteAnswer::Yes: break;
        }
    }
    if (cb_.TargetsChecked && !cb_.TargetsChecked()) {
        result_.Outcome = OutputOutcome::Cancelled;
        return false;
    }
    RemoveStaleTemporaries(FolderOf(targets.front()), targets);
    return true;
}

// The size the pictures will have before any is decoded: the output size, or the source's.
bool OutputRun::CheckSizes() {
    const int w = job_.OutputWidth > 0 ? job_.OutputWidth : job_.SourceWidth;
    const int h = job_.OutputHeight > 0 ? job_.OutputHeight : job_.SourceHeight;
    std::string refusal;
    if (job_.TVWall) {
        refusal = MontageRefusal(
            MontageSizeOf(std::max(w, 1), std::max(h, 1), rows_, cols_, space_), settings_.Format);
    } else if (settings_.Format == OutputFormat::AnimatedGif &&
               settings_.GifQuality == kBestQuality) {
        refusal = StripRefusal(std::max(w, 1), std::max(h, 1), framesToWrite_);
    }
    if (refusal.empty()) return true;
    result_.Message = refusal;
    result_.Refusal = OutputRefusal::Size;
    return false;
}

OutputResult OutputRun::Run() {
    auto refuse = [&](OutputOutcome outcome) {
        result_.Outcome = outcome;
        return result_;
    };
    if (!CheckDestination()) return refuse(OutputOutcome::Refused);

    const SamplingPlan plan = MakeSamplingPlan(job_);
    framesToWrite_ = haveList_ ? selectedCount_ : ExpectedRangeSamples(plan);
    if (job_.TVWall) framesToWrite_ = std::min<int64_t>(framesToWrite_, int64_t{rows_} * cols_);
    if (framesToWrite_ <= 0) {
        result_.Message = kNothingSelectedMessage;
        return refuse(OutputOutcome::NothingSelected);
    }
    if (!CheckSizes()) return refuse(OutputOutcome::Refused);
    if (!numbered_) NameBuilt(naming_.OneFileName());
    if (!CheckTargets()) return result_;
    // Nothing is left to write: every target exists and is kept.
    if (result_.FilesSkipped >= (numbered_ ? framesToWrite_ : 1)) return result_;
    result_.RangeEndUs = job_.EndUs;
    result_.PicturesExpected = framesToWrite_;
    undecodableAtStart_ = source_.UndecodablePictures();

    source_.SetOutputBits(24); // the preview sets its own depth before each of its copies
    source_.SetUpright(true);
    FrameSampler sampler(source_, plan);
    sampler.Start();
    Report("Frames", 0, framesToWrite_);
    Pump();
    try {
        FrameLoop(sampler);
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
    }
    if (outOfMemory_) halted_->store(true);
    stills_.Finish();
    result_.PicturesUndecodable = source_.UndecodablePictures() - undecodableAtStart_;
    if (inputEnded_ && result_.FramesReached < framesToWrite_ &&
        sampler.LastTimeUs() != kNoTimeUs &&
        sampler.LastTimeUs() + 2 * plan.FrameDurationUs < job_.EndUs)
        result_.InputEndUs = sampler.LastTimeUs();
    if (outOfMemory_) {
        result_.Message = NotEnoughMemoryMessage(naming_.OneFileName());
        return refuse(OutputOutcome::OutOfMemory);
    }
    if (refused_) return refuse(OutputOutcome::Refused);
    if (stopped_) return refuse(OutputOutcome::Stopped);
    if (cancelled_) return refuse(OutputOutcome::Cancelled);
    try {
        WriteOneFile();
    } catch (const OperationStopped&) {
        return refuse(OutputOutcome::Stopped);
    } catch (const std::bad_alloc&) {
        result_.Message = NotEnoughMemoryMessage(naming_.OneFileName());
        return refuse(OutputOutcome::OutOfMemory);
    }
    if (result_.FramesReached == 0 && result_.FilesWritten == 0 && result_.FilesFailed == 0) {
        result_.Message = kNothingSelectedMessage;
        return refuse(OutputOutcome::NothingSelected);
    }
    return result_;
}

void OutputRun::FrameLoop(FrameSampler& sampler) {
    // Without a frame list the count is only expected: the range decides where the run ends.
    const int64_t cells = int64_t{rows_} * cols_;
    const int64_t limit = haveList_ ? framesToWrite_ : job_.TVWall ? cells : INT64_MAX;
    auto onPicture = [&](int64_t) {
        Pump();
        return !StopRequested();
    };
    for (;;) {
        if (StopRequested()) {
            stopped_ = true;
            return;
        }
        std::optional<Sample> sample = sampler.Next(onPicture);
        if (!sample) {
            stopped_ = sampler.Stopped();
            inputEnded_ = !stopped_;
            return;
        }
        if (haveList_) {
            const int64_t u = sample->Index;
            if (u >= static_cast<int64_t>(selected_.size())) return;
            if (!selected_[static_cast<size_t>(u)]) {
                if (u > lastSelected_) return;
                continue;
            }
        } else if (sample->Phase == SamplePhase::LeadIn) {
            continue;
        } else if (sample->Phase == SamplePhase::Tail) {
            return;
        }

        if (refused_) return;
        const int64_t index = result_.FramesReached++;
        if (numbered_) {
            const std::string path = naming_.NumberedName(index, framesToWrite_);
            NameBuilt(path);
            if (index >= static_cast<int64_t>(keep_.size()) &&
                (SameFile(path, job_.FileName) || !ReplaceableOrMissing(path))) {
                result_.Message = SameFile(path, job_.FileName)
                                      ? IsInputMessage(path)
                                      : "\"" + path + "\" exists and is not a regular file";
                result_.Refusal = OutputRefusal::Target;
                refused_ = true;
                return;
            }
            bool write = true;
            if (index < static_cast<int64_t>(keep_.size())) {
                write = keep_[static_cast<size_t>(index)];
            } else if (!yesToAll_ && Exists(path)) {
                switch (Ask(path)) {
                case OverwriteAnswer::Cancel:
                    ++result_.FilesSkipped;
                    cancelled_ = true;
                    return;
                case OverwriteAnswer::No:
                    ++result_.FilesSkipped;
                    write = false;
                    break;
                case OverwriteAnswer::YesToAll: yesToAll_ = true; break;
                case OverwriteAnswer::Yes: break;
                }
            }
            Bitmap picture;
            if (write && Prepare(picture)) WriteStill(std::move(picture), path);
        } else {
            Bitmap picture;
            try {
                if (Prepare(picture)) AddToOneFile(std::move(picture));
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                // The animation's scratch file could not be made or written: it fails whole.
                Count(naming_.OneFileName(), e.what());
                gif_.reset();
                return;
            }
            if (refused_ || (montage_ && montage_->Full())) return;
        }
        Report("Frames", result_.FramesReached, framesToWrite_);
        if (StopRequested()) {
            stopped_ = true;
            return;
        }
        if (result_.FramesReached >= limit) return;
    }
}

// A picture that cannot be prepared is abandoned; a numbered file then counts as failed.
bool OutputRun::Prepare(Bitmap& picture) {
    try {
        if (!source_.CopyPictureTo(picture)) throw ImageError(source_.LastError());
        picture.setFormat(PixelFormat::Bgr24);
        if (frameWidth_ == 0) {
            const PictureSize shown = DisplaySizeOf(source_, picture.width(), picture.height());
            frameWidth_ = job_.OutputWidth > 0 ? job_.OutputWidth : shown.Width;
            frameHeight_ = job_.OutputHeight > 0 ? job_.OutputHeight : shown.Height;
        }
        // The decoded picture decides, not what the stream claimed at open.
        if (picture.width() != frameWidth_ || picture.height() != frameHeight_)
            picture = Resample(picture, frameWidth_, frameHeight_,
                               static_cast<ResampleFilter>(std::clamp(job_.ResampleFilter, 0, 2)));
        ApplyEffect(picture, job_.EffectName, noise_);
        Pump();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        if (numbered_) Count({}, e.what());
        return false;
    }
}

void OutputRun::WriteStill(Bitmap picture, const std::string& path) {
    const ImageFormat format = StillImageFormat(settings_.Format);
    const WriteOptions options = StillWriteOptions(settings_);
    stills_.Submit([picture = std::move(picture), path, format, options, halted = halted_] {
        WriteOutcome outcome{path, {}};
        if (halted->load()) {
            outcome.dropped = true;
            return outcome;
        }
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

void OutputRun::AddToOneFile(Bitmap picture) {
    if (job_.TVWall) {
        if (!montage_) {
            std::string refusal = MontageRefusal(
                MontageSizeOf(frameWidth_, frameHeight_, rows_, cols_, space_), settings_.Format);
            if (!refusal.empty()) {
                result_.Message = refusal;
                result_.Refusal = OutputRefusal::Size;
                refused_ = true;
                return;
            }
            montage_ = std::make_unique<TMontage>(frameWidth_, frameHeight_, rows_, cols_, space_);
        }
        montage_->Place(picture);
        return;
    }
    if (!gif_) gif_ = std::make_unique<TAnimatedGif>(settings_, false, framesToWrite_);
    if (cb_.PictureMade) cb_.PictureMade(picture);
    gif_->Add(std::move(picture));
}

GifProgressReport OutputRun::FinishingProgress() {
    return [this](const char* stage, int percent) {
        Report(stage, percent, 100);
        Pump();
        return !StopRequested();
    };
}

// The animation or the TV Wall, once the frames are in. A montage is written as soon as one
// cell holds a frame; its empty cells stay white.
void OutputRun::WriteOneFile() {
    const std::string path = naming_.OneFileName();
    try {
        if (montage_ && montage_->Placed() > 0) {
            if (settings_.Format == OutputFormat::AnimatedGif) {
                TAnimatedGif gif(settings_, true, 1);
                gif.Add(montage_->Picture());
                gif.Save(path, FinishingProgress());
            } else {
                WriteStillFile(montage_->Picture(), path, StillImageFormat(settings_.Format),
                               StillWriteOptions(settings_));
            }
            Count(path, {});
        } else if (gif_) {
            // Finishes the reductions still running before it counts the frames.
            gif_->Save(path, FinishingProgress());
            Count(path, {});
        }
    } catch (const OperationStopped&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const GifTooLarge& e) {
        result_.OversizeBytes = e.Bytes;
    } catch (const std::exception& e) {
        Count(path, e.what());
    }
}

} // namespace

OutputResult GenerateOutput(TVideoSource& source, const JobSettings& job,
                            const OutputSettings& settings, const OutputNaming& naming,
                            const TFrameList* frames, EffectNoise& noise,
                            const OutputCallbacks& callbacks) {
    try {
        OutputRun run(source, job, settings, naming, frames, noise, callbacks);
        return run.Run();
    } catch (const std::bad_alloc&) {
        OutputResult result;
        result.Outcome = OutputOutcome::OutOfMemory;
        result.Message = NotEnoughMemoryMessage(naming.OneFileName());
        return result;
    }
}
