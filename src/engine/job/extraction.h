#pragma once

#include <cstdint>
#include <functional>

#include "engine/job/frame_list.h"
#include "engine/job/sampler.h"
#include "engine/video/job_settings.h"
#include "engine/video/video_source.h"

// What the progress window gives the extraction. Every callback may be empty.
struct ExtractionCallbacks {
    // After every decoded picture: position and maximum of the progress bar.
    std::function<void(int64_t position, int64_t maximum)> Progress;
    // Let pending window events run (the Cancel click among them).
    std::function<void()> LetEventsRun;
    // True once the user cancelled; the loop ends at its next round.
    std::function<bool()> Cancelled;
};

struct ExtractionResult {
    bool Cancelled = false;
    SamplingPlan Plan;   // Plan.SourceFrames is the job's new FrameEstimate
    int64_t Decoded = 0; // pictures decoded from the seek target on
};

// Samples the job's range into the list: one thumbnail per kept picture, lead-in and tail
// reserve entries unselected. The selection is the range's samples by their time; a range
// without any picture leaves no selection. A cancel keeps what was sampled and still trims.
ExtractionResult ExtractFrames(TVideoSource& source, const JobSettings& job, TFrameList& list,
                               const ExtractionCallbacks& callbacks = {});
