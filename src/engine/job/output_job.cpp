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
#include <utility>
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
#include "engine/job/picture_spool.h"
#include "engine/job/sampler.h"
#include "engine/job/tv_wall.h"
#include "engine/video/crop.h"
#include "engine/video/video_state.h"
#include "imaging/image_error.h"
#include "imaging/resample.h"
#include "imaging/shared_palette.h"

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
          // A grid has no playing order, and only an animation has a speed.
          order_(job.TVWall ? FrameOrder::Forward : settings.Order),
          keepEvery_(settings.Format == OutputFormat::AnimatedGif && !job.TVWall
                         ? SpeedPlanOf(settings).KeepEvery
                         : 1),
          stills_(settings.Threads, [this](WriteOutcome&& outcome) { Count(outcome); }) {
        if (!settings.Caption.Text.empty()) caption_ = std::make_unique<TCaption>(settings.Caption);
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
    // The answer to the last report, or the last report asked again.
    bool StopRequested() {
        if (!stopAsked_ && cb_.Progress) stopAsked_ = !cb_.Progress(last_);
        return stopAsked_;
    }
    void Report(JobStage stage, int64_t position, int64_t maximum) {
        last_ = JobProgress{stage, position, maximum};
        if (cb_.Progress && !cb_.Progress(last_)) stopAsked_ = true;
    }
    void Refuse(OutputRefusal refusal, const std::string& path, std::string reason = {}) {
        result_.Refusal = refusal;
        result_.Path = path;
        result_.Reason = std::move(reason);
    }
    void RefuseSize(const SizeRefusal& refusal) {
        Refuse(OutputRefusal::Size, naming_.OneFileName());
        result_.TooLarge = refusal;
    }
    void OutOfMemory() {
        result_.Outcome = OutputOutcome::OutOfMemory;
        result_.Path = naming_.OneFileName();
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
                Refuse(OutputRefusal::FolderUnwritable, path, error);
                refused_ = true;
            }
        }
    }
    bool Prepare(Bitmap& picture);
    bool TakePicture();
    bool WriteNumbered(int64_t index, const Bitmap* prepared);
    bool AddPicture(Bitmap& picture);
    void Replay();
    void WriteStill(Bitmap picture, const std::string& path);
    void AddToOneFile(Bitmap picture);
    void WriteOneFile();
    void FrameLoop(FrameSampler& sampler);
    JobProgressCallback FinishingProgress();

    TVideoSource& source_;
    // Copies: what the window shows may change while the run lets events run.
    const JobSettings job_;
    const OutputSettings settings_;
    const OutputNaming naming_;
    EffectNoise& noise_;
    const OutputCallbacks& cb_;
    const bool numbered_;
    const int rows_, cols_, space_;
    const FrameOrder order_;
    const int64_t keepEvery_;
    bool haveList_ = false;
    std::vector<bool> selected_;
    int64_t selectedCount_ = 0;
    int64_t lastSelected_ = -1;

    OutputResult result_;
    int64_t picturesToTake_ = 0; // selected (or expected) pictures of the range
    int64_t framesToWrite_ = 0;  // frames of the animation or stills: kept and in order
    int64_t taken_ = 0;          // pictures kept at the speed
    bool yesToAll_ = false;
    bool stopped_ = false;
    bool cancelled_ = false;
    bool refused_ = false;
    bool outOfMemory_ = false;
    bool stopAsked_ = false; // the progress callback answered false
    JobProgress last_;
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
    // The pictures of a reordered run, until they are all in.
    std::unique_ptr<PictureSpool> ordered_;
    // The decoded picture, kept for the next one when frames are resized: a picture of that
    // size is then not allocated and zeroed anew for every frame.
    Bitmap decoded_;
    std::unique_ptr<TCaption> caption_; // rendered once, blended on every frame
};

bool OutputRun::CheckDestination() {
    if (!settings_.ToFolder) return true;
    if (settings_.Folder.empty()) {
        Refuse(OutputRefusal::NoFolder, {});
        return false;
    }
    bool created = false;
    if (PrepareFolder(settings_.Folder, created) == FolderState::Ready) return true;
    Refuse(OutputRefusal::FolderUnusable, settings_.Folder);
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
    auto refuse = [&](OutputRefusal refusal, const std::string& path, std::string reason = {}) {
        Refuse(refusal, path, std::move(reason));
        result_.Outcome = OutputOutcome::Refused;
        return false;
    };
    for (const std::string& path : targets) {
        if (NameTooLong(path))
            return refuse(OutputRefusal::TargetNameTooLong, path, std::strerror(ENAMETOOLONG));
        if (SameFile(path, job_.FileName)) return refuse(OutputRefusal::TargetIsInput, path);
        if (!ReplaceableOrMissing(path)) return refuse(OutputRefusal::TargetNotAFile, path);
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
    const int w = job_.OutputWidth > 0 ? job_.OutputWidth : job_.CroppedWidth();
    const int h = job_.OutputHeight > 0 ? job_.OutputHeight : job_.CroppedHeight();
    if (const CropRefusal crop = CheckCrop(job_.Crop, job_.SourceWidth, job_.SourceHeight)) {
        Refuse(OutputRefusal::Crop, {});
        result_.BadCrop = crop;
        return false;
    }
    SizeRefusal refusal;
    if (job_.TVWall) {
        refusal = MontageRefusal(
            MontageSizeOf(std::max(w, 1), std::max(h, 1), rows_, cols_, space_), settings_.Format);
    } else if (settings_.Format == OutputFormat::AnimatedGif &&
               settings_.Palette == GifPalette::Best) {
        refusal = StripRefusal(std::max(w, 1), std::max(h, 1), framesToWrite_);
    }
    if (!refusal) return true;
    RefuseSize(refusal);
    return false;
}

OutputResult OutputRun::Run() {
    auto refuse = [&](OutputOutcome outcome) {
        result_.Outcome = outcome;
        return result_;
    };
    if (!CheckDestination()) return refuse(OutputOutcome::Refused);

    const SamplingPlan plan = MakeSamplingPlan(job_);
    picturesToTake_ = haveList_ ? selectedCount_ : ExpectedRangeSamples(plan);
    if (job_.TVWall) picturesToTake_ = std::min<int64_t>(picturesToTake_, int64_t{rows_} * cols_);
    framesToWrite_ = PlaybackLength(KeptPictures(picturesToTake_, keepEvery_), order_);
    if (framesToWrite_ <= 0) return refuse(OutputOutcome::NothingSelected);
    if (!CheckSizes()) return refuse(OutputOutcome::Refused);
    if (!numbered_) NameBuilt(naming_.OneFileName());
    if (!CheckTargets()) return result_;
    // Nothing is left to write: every target exists and is kept.
    if (result_.FilesSkipped >= (numbered_ ? framesToWrite_ : 1)) return result_;
    result_.RangeEndUs = job_.EndUs;
    result_.PicturesExpected = picturesToTake_;
    undecodableAtStart_ = source_.UndecodablePictures();

    source_.SetOutputBits(24); // the preview sets its own depth before each of its copies
    source_.SetUpright(true);
    FrameSampler sampler(source_, plan);
    sampler.Start();
    Report(JobStage::Frames, 0, picturesToTake_);
    Pump();
    try {
        if (order_ != FrameOrder::Forward) ordered_ = std::make_unique<PictureSpool>();
        FrameLoop(sampler);
        if (!stopped_ && !cancelled_ && !refused_ && !outOfMemory_) Replay();
    } catch (const FileError& e) {
        // The spool of a reordered run could not be made or written: nothing can be.
        Count(numbered_ ? std::string() : naming_.OneFileName(), e.what());
        gif_.reset();
        ordered_.reset();
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
    }
    if (outOfMemory_) halted_->store(true);
    stills_.Finish();
    result_.PicturesUndecodable = source_.UndecodablePictures() - undecodableAtStart_;
    if (inputEnded_ && result_.FramesReached < picturesToTake_ &&
        sampler.LastTimeUs() != kNoTimeUs &&
        sampler.LastTimeUs() + 2 * plan.FrameDurationUs < job_.EndUs)
        result_.InputEndUs = sampler.LastTimeUs();
    if (outOfMemory_) {
        OutOfMemory();
        return result_;
    }
    if (refused_) return refuse(OutputOutcome::Refused);
    if (stopped_) return refuse(OutputOutcome::Stopped);
    if (cancelled_) return refuse(OutputOutcome::Cancelled);
    try {
        WriteOneFile();
    } catch (const OperationStopped&) {
        return refuse(OutputOutcome::Stopped);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return result_;
    }
    if (result_.FramesReached == 0 && result_.FilesWritten == 0 && result_.FilesFailed == 0)
        return refuse(OutputOutcome::NothingSelected);
    return result_;
}

void OutputRun::FrameLoop(FrameSampler& sampler) {
    // Without a frame list the count is only expected: the range decides where the run ends.
    const int64_t cells = int64_t{rows_} * cols_;
    const int64_t limit = haveList_ ? picturesToTake_ : job_.TVWall ? cells : INT64_MAX;
    auto onPicture = [&](int64_t) {
        Pump();
        return !StopRequested();
    };
    for (;;) {
        if (stopAsked_) {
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
        // A speed that leaves pictures out takes the first and every keepEvery_-th after it.
        if (result_.FramesReached++ % keepEvery_ == 0 && !TakePicture()) return;
        Report(JobStage::Frames, result_.FramesReached, picturesToTake_);
        if (stopAsked_) {
            stopped_ = true;
            return;
        }
        if (result_.FramesReached >= limit) return;
    }
}

// The source's current picture, written at once or kept for the reordering. False ends the run.
bool OutputRun::TakePicture() {
    const int64_t index = taken_++;
    if (ordered_) {
        Bitmap picture;
        if (!Prepare(picture)) picture = Bitmap();
        ordered_->Put(picture);
        return true;
    }
    if (numbered_) return WriteNumbered(index, nullptr);
    Bitmap picture;
    if (Prepare(picture) && !AddPicture(picture)) return false;
    return !refused_ && !(montage_ && montage_->Full());
}

// The still at this place of the numbering: its name checked, asked about when it exists and
// not asked before, then written from the prepared picture or the source's current one. False
// ends the run.
bool OutputRun::WriteNumbered(int64_t index, const Bitmap* prepared) {
    const std::string path = naming_.NumberedName(index, framesToWrite_);
    NameBuilt(path);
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

// Into the animation or the grid. False when the animation's scratch file failed: it fails
// whole, and the run ends.
bool OutputRun::AddPicture(Bitmap& picture) {
    try {
        AddToOneFile(std::move(picture));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        Count(naming_.OneFileName(), e.what());
        gif_.reset();
        return false;
    }
    return true;
}

// A reordered run writes once every picture is in: the stills by their place in the order,
// the animation's frames in that order.
void OutputRun::Replay() {
    if (!ordered_) return;
    const std::vector<int64_t> sequence = PlaybackOrder(ordered_->Count(), order_);
    for (size_t place = 0; place < sequence.size(); ++place) {
        if (StopRequested()) {
            stopped_ = true;
            return;
        }
        Bitmap picture = ordered_->Get(sequence[place]);
        if (numbered_) {
            if (!WriteNumbered(static_cast<int64_t>(place), &picture)) return;
        } else if (!picture.empty() && !AddPicture(picture)) {
            return;
        }
        Pump();
    }
}

// A picture that cannot be prepared is abandoned; a numbered file then counts as failed.
bool OutputRun::Prepare(Bitmap& picture) {
    try {
        if (!source_.CopyPictureTo(decoded_)) throw ImageError(source_.LastError());
        decoded_.setFormat(PixelFormat::Bgr24);
        const PictureSize shown = DisplaySizeOf(source_, decoded_.width(), decoded_.height());
        if (frameWidth_ == 0) {
            const bool cropped = !job_.Crop.Empty();
            frameWidth_ = job_.OutputWidth > 0 ? job_.OutputWidth
                          : cropped            ? job_.Crop.Width
                                               : shown.Width;
            frameHeight_ = job_.OutputHeight > 0 ? job_.OutputHeight
                           : cropped             ? job_.Crop.Height
                                                 : shown.Height;
        }
        const Bitmap* upright = &decoded_;
        Bitmap cropped;
        if (!job_.Crop.Empty()) {
            // The crop counts in the size the picture is shown at; the stored one may differ.
            const int shownWidth = job_.SourceWidth > 0 ? job_.SourceWidth : shown.Width;
            const int shownHeight = job_.SourceHeight > 0 ? job_.SourceHeight : shown.Height;
            cropped = CropPicture(decoded_, ScaleCrop(job_.Crop, shownWidth, shownHeight,
                                                      decoded_.width(), decoded_.height()));
            upright = &cropped;
        }
        // The decoded picture decides, not what the stream claimed at open.
        if (upright->width() != frameWidth_ || upright->height() != frameHeight_)
            picture = Resample(*upright, frameWidth_, frameHeight_, job_.ResampleFilter);
        else if (upright == &cropped)
            picture = std::move(cropped);
        else
            picture = std::exchange(decoded_, Bitmap());
        ApplyEffect(picture, job_.Effect, noise_);
        if (caption_) caption_->DrawOn(picture);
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
            const SizeRefusal refusal = MontageRefusal(
                MontageSizeOf(frameWidth_, frameHeight_, rows_, cols_, space_), settings_.Format);
            if (refusal) {
                RefuseSize(refusal);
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

JobProgressCallback OutputRun::FinishingProgress() {
    return [this](const JobProgress& progress) {
        Report(progress.Stage, progress.Position, progress.Maximum);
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
        result.Path = naming.OneFileName();
        return result;
    }
}
