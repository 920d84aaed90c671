#pragma once

#include <cstdint>
#include <functional>

// How far a run has come. Each front end words the stages in its own way.
enum class JobStage {
    Frames,       // pictures written: Position frames of Maximum
    Palette,      // the animation's one palette, in percent
    AddingFrames, // the frames joining the animation, in percent
    Optimizing,   // in percent
    Saving,       // in percent
    Fitting,      // the size limit measuring its sample: Position tries of at most Maximum
};

struct JobProgress {
    JobStage Stage = JobStage::Frames;
    int64_t Position = 0;
    int64_t Maximum = 0;
};

// Answering false asks the work to stop; the run then ends as Stopped, leaving nothing
// half-written.
using JobProgressCallback = std::function<bool(const JobProgress&)>;
