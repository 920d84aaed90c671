#pragma once

// The run behind GenerateOutput, shared by the files that make its parts: the destination's
// checks, the pictures' way into the output, and the stills' writing.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/progress.h"
#include "core/replace_file.h"
#include "engine/effects/frame_effects.h"
#include "engine/job/animated_gif.h"
#include "engine/job/gif_file.h"
#include "engine/job/job_request.h"
#include "engine/job/ordered_tasks.h"
#include "engine/job/output_job.h"
#include "engine/job/picture_spool.h"
#include "engine/job/sampler.h"
#include "engine/job/tv_wall.h"
#include "engine/video/crop.h"
#include "engine/video/video_state.h"
#include "imaging/image_error.h"
#include "imaging/resample.h"
#include "imaging/shared_palette.h"

namespace output_job_detail {

bool SameFile(const std::string& a, const std::string& b);

// A dangling symlink counts: replacing it loses what it named.
bool Exists(const std::string& path);

// A device, a pipe or a socket would be replaced by a file, and is refused before the run. A
// symlink is replaced, never followed; a folder fails at the rename like any unwritable file.
bool ReplaceableOrMissing(const std::string& path);

std::string FolderOf(const std::string& path);

bool NameTooLong(const std::string& path);

// The folder of a file that could not be written refuses every further one for a reason that
// does not pass: no permission, a read-only file system, no such folder. Asked by making a file
// there, as permission bits tell root nothing.
bool FolderRefusesWriting(const std::string& path);

// 16- and 256-colour pictures get their palette here, the way every still of the output does;
// the writers take an indexed picture as it is. The icon reduces after its own resize.
void WriteStillFile(Bitmap picture, const std::string& path, ImageFormat format,
                    const WriteOptions& options);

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

} // namespace output_job_detail
