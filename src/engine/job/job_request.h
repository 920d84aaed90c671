#pragma once

#include <optional>
#include <string>

#include "engine/effects/effect.h"
#include "engine/video/job_settings.h"
#include "engine/video/video_state.h"
#include "imaging/resample.h"

// What the user chose for one conversion, in whichever front end, before it meets the video.
struct JobChoices {
    // A range of the user's own (the command line's --start and --end, either optional): the
    // estimate then follows it and ImagesPerSecond. Without it the video state's range and
    // estimate are taken as they are: the main window keeps them current.
    struct Range {
        std::optional<double> StartSeconds;
        std::optional<double> EndSeconds; // past the video's end: the video's end
    };
    std::optional<Range> OwnRange;
    double ImagesPerSecond = 1.0;
    int32_t Width = 0; // 0: the source's
    int32_t Height = 0;
    // Only one of Width and Height given keeps the proportion of the picture as shown. The
    // main window's size fields keep it themselves as the user types.
    bool OneSideKeepsProportion = false;
    ::ResampleFilter ResampleFilter = ::ResampleFilter::Lanczos3;
    ::Effect Effect = ::Effect::None;
    bool TVWall = false;
    int32_t Rows = 5;
    int32_t Cols = 5;
    int32_t Space = 8;
    // Cut from the upright picture before the resize (empty: the whole picture); a single side
    // given then keeps the crop's proportion.
    CropRect Crop;
};

enum class JobChoiceError {
    None,
    StartAfterVideo, // the range starts at or after the video's end
    EmptyRange,      // the range's start is not before its end
    CropOutside,     // the crop does not lie inside the picture (CheckCrop says how)
};

// The job for the opened video and the user's choices. On an error job is left incomplete.
JobChoiceError BuildJobSettings(const VideoState& video, const JobChoices& choices,
                                JobSettings& job);

enum class FolderState {
    Ready,        // it exists, or its last level was created now
    NotAFolder,   // something else has its name
    CannotCreate, // mkdir failed (errno says why)
};

// The output folder, its last level created when missing (as the window always did). A
// trailing '/' is ignored. created tells whether this call made it.
FolderState PrepareFolder(const std::string& folder, bool& created);
