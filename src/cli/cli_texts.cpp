#include "cli/cli_texts.h"

#include "core/replace_file.h"

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string RefusalLine(const OutputResult& r) {
    switch (r.Refusal) {
    case OutputRefusal::NoFolder: return "Please select output folder!";
    case OutputRefusal::FolderUnusable: return "Error! current path is disabled!";
    case OutputRefusal::TargetNameTooLong: return CannotWriteMessage(r.Path, r.Reason);
    case OutputRefusal::TargetIsInput:
        return Quoted(r.Path) +
               " is the video being converted and cannot be overwritten. Choose another folder "
               "or name for the output.";
    case OutputRefusal::TargetNotAFile: return Quoted(r.Path) + " exists and is not a regular file";
    case OutputRefusal::FolderUnwritable:
    case OutputRefusal::Size:
    case OutputRefusal::Crop: return r.Reason;
    case OutputRefusal::None: break;
    }
    return {};
}

} // namespace

std::string OutcomeLine(const OutputResult& r) {
    switch (r.Outcome) {
    case OutputOutcome::Refused: return RefusalLine(r);
    case OutputOutcome::NothingSelected:
        return "the range holds no picture to write: nothing was written";
    case OutputOutcome::OutOfMemory:
        return "not enough memory for " + Quoted(r.Path) +
               ": lower the output size or the images per second";
    case OutputOutcome::Cancelled: return "cancelled: nothing more was written";
    case OutputOutcome::Finished:
    case OutputOutcome::Stopped: break;
    }
    return {};
}

const char* StageWord(JobStage stage) {
    switch (stage) {
    case JobStage::Frames: return "Frames";
    case JobStage::Palette: return "Palette";
    case JobStage::AddingFrames: return "Adding frames";
    case JobStage::Optimizing: return "Optimizing";
    case JobStage::Saving: return "Saving";
    case JobStage::Fitting: return "Fitting";
    }
    return "Working";
}
