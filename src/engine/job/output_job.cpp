#include "engine/job/output_run.h"

namespace output_job_detail {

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

} // namespace output_job_detail

using output_job_detail::OutputRun;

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
