#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/effects/effect_operations.h"
#include "engine/job/frame_list.h"
#include "engine/job/job_progress.h"
#include "engine/job/output_names.h"
#include "engine/job/output_settings.h"
#include "engine/job/size_refusal.h"
#include "engine/video/crop.h"
#include "engine/video/job_settings.h"
#include "engine/video/video_source.h"

// Writing a conversion: the animated GIF, the numbered stills or the TV Wall. The run seeks to
// the same point as the extraction and replays its sampling, so the n-th kept picture is the
// n-th entry of the frame list; only selected entries are written. Each picture is resampled
// to the output size, given the effect and handed to the format's writer.

enum class OverwriteAnswer { Yes, YesToAll, No, Cancel };

// What the output window (or the command line) gives the run. Every callback may be empty.
struct OutputCallbacks {
    // Let pending window events run: the stop button is serviced there.
    std::function<void()> LetEventsRun;
    // An existing file is about to be replaced. Without a callback the answer is No.
    std::function<OverwriteAnswer(const std::string& path)> AskOverwrite;
    // Every step of the run, and between the pictures it decodes the last step again, so that
    // a stop is heard while frames are skipped. Answering false stops the run (Stopped).
    JobProgressCallback Progress;
    // Every output name as it is built (the main window's LastOutputPath).
    std::function<void(const std::string& path)> NameBuilt;
    // Every target has been checked and asked about, before anything is decoded. Answering
    // false ends the run as Cancelled with nothing written.
    std::function<bool()> TargetsChecked;
    // Each picture of an animation as it is added, at the frame size and 24 bits.
    std::function<void(const Bitmap& picture)> PictureMade;
};

enum class OutputOutcome {
    Finished,        // ran to its end; files may still have failed or been skipped
    Stopped,         // a stop request ended it: files written so far remain, no animation
    Cancelled,       // Cancel to an overwrite question
    Refused,         // nothing decoded: the destination or the size cannot work (Refusal)
    NothingSelected, // no frame to write
    OutOfMemory,     // memory ran out: files written so far remain, no animation (Path)
};

// What a Refused run was refused for, and what OutputResult's Path and Reason then hold.
enum class OutputRefusal {
    None,
    NoFolder,          // no output folder chosen
    FolderUnusable,    // the output folder (Path) is no folder and cannot be made
    TargetNameTooLong, // the folder cannot hold the name Path (Reason: the system's)
    TargetIsInput,     // Path is the video being converted
    TargetNotAFile,    // Path exists and is a device, a pipe or a socket
    FolderUnwritable,  // the first file showed that the folder takes no file (Reason: why)
    Size,              // the pictures would be too large to make (TooLarge says how)
    Crop,              // the crop does not lie inside the picture (BadCrop: how)
};

struct OutputResult {
    OutputOutcome Outcome = OutputOutcome::Finished;
    OutputRefusal Refusal = OutputRefusal::None; // for Refused
    std::string Path;   // the file or folder a refusal or OutOfMemory concerns
    std::string Reason; // the system's or the writer's reason, for the refusals that have one
    int64_t FramesReached = 0; // selected frames the run came to (OutputIndex)
    int64_t FilesWritten = 0;
    int64_t FilesFailed = 0;
    int64_t FilesSkipped = 0;    // overwrite questions answered No or Cancel
    std::string FirstFailure;    // the writer's reason for the first file that failed, which
                                 // the front ends tell with FilesFailed
    std::string LastOutputPath;  // the last name built, written or not
    std::string LastWrittenPath; // the last file written

    // The closing question ("Generation process finish!") is asked only after a run that
    // wrote at least one file.
    bool OfferOpenFolder() const { return Outcome == OutputOutcome::Finished && FilesWritten > 0; }

    // What damaged input cost: the time the input ended at when that was before the range's
    // end (kNoTimeUs otherwise), and the pictures that could not be decoded (FramesReached of
    // PicturesExpected were written).
    int64_t InputEndUs = kNoTimeUs;
    int64_t RangeEndUs = 0;
    int64_t PicturesExpected = 0;
    int64_t PicturesUndecodable = 0;

    // An animation above OutputSettings::MaxBytes: its size; nothing was written.
    int64_t OversizeBytes = 0;

    SizeRefusal TooLarge; // for a Size refusal
    CropRefusal BadCrop;  // for a Crop refusal
};

// The settings, the naming and the selection of frames are taken as they are when the run
// starts. frames is the list of the extraction; without one (the command line) the range's own
// samples are written and numbers are padded for the count the range should give. noise
// serves the "Noise" effect.
OutputResult GenerateOutput(TVideoSource& source, const JobSettings& job,
                            const OutputSettings& settings, const OutputNaming& naming,
                            const TFrameList* frames, EffectNoise& noise,
                            const OutputCallbacks& callbacks = {});
