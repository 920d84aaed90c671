/*
 * Turns the user's choices into the settings of one job and readies its output folder.
 * BuildJobSettings starts from the video state and overrides it step by step, returning at the
 * first choice that does not fit.
 */
#include "engine/job/job_request.h"

#include <algorithm>

#include <sys/stat.h>

#include "core/rounding.h"
#include "engine/video/output_size.h"
#include "engine/video/range.h"

JobChoiceError BuildJobSettings(const VideoState& video, const JobChoices& choices,
                                JobSettings& job) {
    job = JobSettingsFromVideo(video);
    if (const auto& range = choices.OwnRange) {
        if (range->StartSeconds) {
            if (*range->StartSeconds >= video.VideoDurationUs / 1e6)
                return JobChoiceError::StartAfterVideo;
            job.StartUs = RoundHalfEven(*range->StartSeconds * 1e6);
        }
        // The end can only shorten the range copied from the video state, never extend it.
        if (range->EndSeconds)
            job.EndUs = std::min(job.EndUs, RoundHalfEven(*range->EndSeconds * 1e6));
        if (job.StartUs >= job.EndUs) return JobChoiceError::EmptyRange;
        // The copied length and estimate belong to the video state's range, so both are worked out
        // again for the new one.
        job.RangeSeconds = RangeSecondsOf(job.StartUs, job.EndUs);
        job.FrameEstimate = FrameEstimateOf(job.RangeSeconds, choices.ImagesPerSecond);
    }
    job.ImagesPerSecond = choices.ImagesPerSecond;
    if (CheckCrop(choices.Crop, video.SourceWidth, video.SourceHeight))
        return JobChoiceError::CropOutside;
    job.Crop = choices.Crop;
    job.OutputWidth = choices.Width;
    job.OutputHeight = choices.Height;
    // The resize comes after the crop, so a crop brings its own proportion: 400 by 200 with only a
    // width of 100 gets a height of 50.
    const double aspect = choices.Crop.Empty()
                              ? video.AspectRatio
                              : AspectRatioOf(choices.Crop.Width, choices.Crop.Height);
    if (choices.OneSideKeepsProportion && aspect > 0) {
        // Both tests read choices, not job, so a side filled in here cannot trigger the other. The
        // minimum of 1 matters because 0 would mean the source's size.
        if (choices.Width > 0 && choices.Height == 0)
            job.OutputHeight = static_cast<int32_t>(
                std::max<int64_t>(1, HeightKeepingProportion(choices.Width, aspect)));
        if (choices.Height > 0 && choices.Width == 0)
            job.OutputWidth = static_cast<int32_t>(
                std::max<int64_t>(1, WidthKeepingProportion(choices.Height, aspect)));
    }
    job.ResampleFilter = choices.ResampleFilter;
    job.Effect = choices.Effect;
    job.TVWall = choices.TVWall;
    job.Rows = choices.Rows;
    job.Cols = choices.Cols;
    job.Space = choices.Space;
    return JobChoiceError::None;
}

FolderState PrepareFolder(const std::string& folder, bool& created) {
    created = false;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st;
    // stat follows symlinks, so a link to a folder counts as Ready.
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? FolderState::Ready : FolderState::NotAFolder;
    // mkdir makes one level only: a missing parent, or an empty name, ends in CannotCreate.
    if (mkdir(path.c_str(), 0777) != 0) return FolderState::CannotCreate;
    created = true;
    return FolderState::Ready;
}
