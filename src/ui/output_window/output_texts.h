#pragma once

#include <QString>

#include "engine/job/job_progress.h"
#include "engine/job/output_job.h"

// Every text the output window shows about a run, in one place. The dialog texts keep their
// leading blanks and "\r": the message dialog centres them that way.
namespace output_texts {

inline constexpr const char* kSelectFolder = "          Please select output folder!";
inline constexpr const char* kFolderDisabled = "          Error! current path is disabled!";
inline constexpr const char* kFinishedQuestion =
    "                 Generation process finish!\r         Do you want to open destination "
    "folder?";
// The strip's refusals (TFrameList::Edit::CannotAdd and CannotRemove).
inline constexpr const char* kCannotAdd =
    "You can not keep adding frames. If you want to add more frames, \rplease back to main "
    "interface to set time length.";
inline constexpr const char* kCannotRemove = "You can not delete the last two frames.";
inline constexpr const char* kNothingSelected =
    "No frame is selected, so nothing was written. Add frames to the strip or choose a longer "
    "range.";

// What a Refused, NothingSelected or OutOfMemory run tells; empty for the other outcomes.
QString OutcomeText(const OutputResult& result);
// "Current Progress : frame 3 of 21", "Current Progress : Saving", ...
QString ProgressCaption(const JobProgress& progress);

} // namespace output_texts
