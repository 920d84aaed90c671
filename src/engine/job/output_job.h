#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/effects/effect_operations.h"
#include "engine/job/frame_list.h"
#include "engine/job/output_names.h"
#include "engine/job/output_settings.h"
#include "engine/video/job_settings.h"
#include "engine/video/video_source.h"

// Writing a conversion: the animated GIF, the numbered stills or the TV Wall. The run seeks to
// the same point as the extraction and replays its sampling, so the n-th kept picture is the
// n-th entry of the frame list; only selected entries are written. Each picture is resampled
// to the output size, given the effect and handed to the format's writer.

enum class OverwriteAnswer { Yes, YesToAll, No, Cancel };

struct OutputProgress {
    // "Frames" while pictures are written (Position frames of Maximum), then for an
    // animation "Palette", "Adding frames", "Optimizing" and "Saving" in percent.
    const char* Stage = "Frames";
    int64_t Position = 0;
    int64_t Maximum = 0;
};

// What the output window (or the command line) gives the run. Every callback may be empty.
struct OutputCallbacks {
    // Let pending window events run: the stop button is serviced there.
    std::function<void()> LetEventsRun;
    // True once the user asked the run to stop.
    std::function<bool()> StopRequested;
    // An existing file is about to be replaced. Without a callback the answer is No.
    std::function<OverwriteAnswer(const std::string& path)> AskOverwrite;
    std::function<void(const OutputProgress&)> Progress;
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
    Refused,         // nothing decoded: the destination or the size cannot work (Message)
    NothingSelected, // no frame to write (Message)
    OutOfMemory,     // memory ran out: files written so far remain, no animation (Message)
};

// What a Refused run was refused for.
enum class OutputRefusal {
    None,
    NoFolder,         // no output folder chosen
    FolderUnusable,   // the output folder is no folder and cannot be made
    Target,           // a target the folder cannot hold, that is no file, or the input itself
    FolderUnwritable, // the first file showed that the folder takes no file
    Size,             // the pictures would be too large for the format
};

struct OutputResult {
    OutputOutcome Outcome = OutputOutcome::Finished;
    std::string Message; // for Refused, NothingSelected and OutOfMemory, to show as it is
    OutputRefusal Refusal = OutputRefusal::None; // for Refused
    int64_t FramesReached = 0;                   // selected frames the run came to (OutputIndex)
    int64_t FilesWritten = 0;
    int64_t FilesFailed = 0;
    int64_t FilesSkipped = 0;    // overwrite questions answered No or Cancel
    std::string FirstFailure;    // the reason of the first file that could not be written
    std::string LastOutputPath;  // the last name built, written or not
    std::string LastWrittenPath; // the last file written

    // The closing question ("Generation process finish!") is asked only after a run that
    // wrote at least one file.
    bool OfferOpenFolder() const { return Outcome == OutputOutcome::Finished && FilesWritten > 0; }
    // "n files could not be written: reason", or empty when none failed.
    std::string FailureSummary() const;

    // What damaged input cost: the time the input ended at when that was before the range's
    // end (kNoTimeUs otherwise), and the pictures that could not be decoded.
    int64_t InputEndUs = kNoTimeUs;
    int64_t RangeEndUs = 0;
    int64_t PicturesExpected = 0;
    int64_t PicturesUndecodable = 0;
    // "the video ends at 4.97 s, before the range's end (10 s); 5 of 10 pictures written",
    // "3 pictures could not be decoded", both joined, or empty for sound input.
    std::string DamageSummary() const;

    // An animation above OutputSettings::MaxBytes: its size; nothing was written.
    int64_t OversizeBytes = 0;
};

// The settings, the naming and the selection of frames are taken as they are when the run
// starts. frames is the list of the extraction; without one (the command line) the range's own
// samples are written and numbers are padded for the count the range should give. noise
// serves the "Noise" effect.
OutputResult GenerateOutput(TVideoSource& source, const JobSettings& job,
                            const OutputSettings& settings, const OutputNaming& naming,
                            const TFrameList* frames, EffectNoise& noise,
                            const OutputCallbacks& callbacks = {});
