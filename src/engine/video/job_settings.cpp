/*
 * Builds a run's settings by plain copying; fields not assigned here keep the struct's defaults.
 * FrameEstimate arrives as last computed, not derived again from ImagesPerSecond, which stays at
 * 1.0.
 */
#include "engine/video/job_settings.h"

JobSettings JobSettingsFromVideo(const VideoState& state) {
    JobSettings job;
    job.FileName = state.FileName;
    job.StartUs = state.StartUs;
    job.EndUs = state.EndUs;
    job.VideoDurationUs = state.VideoDurationUs;
    job.FrameRate = state.FrameRate;
    job.SourceWidth = state.SourceWidth;
    job.SourceHeight = state.SourceHeight;
    job.RangeSeconds = state.RangeSeconds;
    job.FrameEstimate = state.FrameEstimate;
    job.OutputWidth = state.SourceWidth;
    job.OutputHeight = state.SourceHeight;
    job.OpenBytePosition = state.OpenBytePosition;
    return job;
}
