#pragma once

#include <QString>

#include "engine/job/job_progress.h"
#include "engine/job/output_job.h"
#include "engine/job/size_limit.h"

// Every text the output window shows about a run, in one place. The dialog texts keep their
// leading blanks and "\r": the message dialog centres them that way.
namespace output_texts {

inline constexpr const char* kSelectFolder = "          Please select output folder!";
inline constexpr const char* kFolderDisabled = "          Error! current path is disabled!";
inline constexpr const char* kFinishedQuestion =
    "                 Generation process finish!\r         Do you want to open destination "
    "folder?";
// The strip's refused presses.
inline constexpr const char* kCannotAddMessage =
    "You can not keep adding frames. If you want to add more frames, \rplease back to main "
    "interface to set time length.";
inline constexpr const char* kCannotRemoveMessage = "You can not delete the last two frames.";
inline constexpr const char* kNothingSelected =
    "No frame is selected, so nothing was written. Add frames to the strip or choose a longer "
    "range.";

// What a Refused, NothingSelected or OutOfMemory run tells; empty for the other outcomes.
QString OutcomeText(const OutputResult& result);
// "n files could not be written: reason", or empty when none failed.
QString FailureText(const OutputResult& result);
// "the video ends at 4.97 s, before the range's end (10 s); 5 of 10 pictures written",
// "3 pictures could not be decoded", both joined, or empty for sound input.
QString DamageText(const OutputResult& result);
// "8.0 MB limit: 12 images/s, 400 × 225, 128 colours, 7.6 MB", or when nothing fits "even the
// smallest setting gives about 9.1 MB, above the 8.0 MB limit: nothing was written".
QString SizeLimitText(const SizeLimitResult& result);
// "Current Progress : frame 3 of 21", "Current Progress : Saving", ...
QString ProgressCaption(const JobProgress& progress);

} // namespace output_texts
