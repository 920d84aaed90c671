/*
 * Takes one parsed request through to an exit code. RunConversion opens the video, derives its
 * state, turns the request into job settings and settles the output's folder and name; Convert
 * then runs the generator and reports the result. The checks of the arguments come before the
 * folder is prepared, so a refused request creates nothing. During the run the signal handler and
 * the progress callback share one atomic number, which also decides the exit code afterwards. A
 * request with several inputs leaves this path at its first line.
 */
#include "cli/cli_run.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli_texts.h"
#include "cli/progress_display.h"
#include "cli/several_inputs.h"
#include "core/replace_file.h"
#include "engine/job/job_request.h"
#include "engine/job/output_job.h"
#include "engine/job/size_limit.h"
#include "engine/video/video_state.h"

namespace {

// Zero until a signal arrives, then the number of the first one. The handler writes it, the
// progress callback polls it, and Convert reads it after the run to form the exit code.
std::atomic<int> g_signal{0};

// The first signal asks the run to stop: nothing is renamed over a target from then on and
// each temporary file goes with its writer. A second one ends the program at once, after
// removing the temporary files still open.
extern "C" void OnSignal(int signal) {
    StopReplacing();
    int expected = 0;
    // The exchange succeeds while the value is still 0, so the first signal is recorded and the
    // handler returns. A later one finds another value and falls through to the immediate end.
    if (g_signal.compare_exchange_strong(expected, signal)) return;
    // Has to come before the raise below: with the default action restored, that signal ends the
    // process, and the parent process sees the signal itself as the cause.
    RemoveTemporaryFilesNow();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void CatchSignals() {
    // The empty braces leave the flags at 0, without SA_RESTART, so a read interrupted by a signal
    // is not resumed. A question waiting in AskOnTerminal then gets no line and counts as
    // cancelled.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

// Hands the code back so that a caller can print its one error line and leave in a single return
// statement.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "lumaflip: %s\n", message.c_str());
    return code;
}

// The running program's folder with its closing slash, as in "/opt/app/" for "/opt/app/lumaflip",
// or empty when the link cannot be read. readlink writes no terminating zero, so the string is
// built from the returned length.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.find_last_of('/') + 1);
}

// Drops closing slashes for messages and for rmdir: "out//" becomes "out", while "/" alone stays
// as it is.
std::string FolderName(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Where the files go: the output's folder (its last level created as the window does), its
// name without the extension, and the extension as written (the format's when it has none).
bool NamingOf(const std::string& output, OutputFormat format, OutputNaming& naming,
              std::string& createdFolder, std::string& error) {
    // The parts are cut at the last slash and the last dot: "a/b.tar.gif" gives the folder "a/",
    // the base "b.tar" and the extension "gif". A dot at the very start belongs to the name, so
    // ".gif" is a base and gets the format's extension.
    const size_t slash = output.find_last_of('/');
    naming.Folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    naming.Base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    naming.Extension =
        dot == std::string::npos || dot == 0 ? ExtensionOf(format) : name.substr(dot + 1);
    if (naming.Folder.empty()) return true;
    bool created = false;
    const FolderState folder = PrepareFolder(naming.Folder, created);
    // Saved at once, because building the message below may change errno.
    const int reason = errno;
    switch (folder) {
    case FolderState::Ready:
        // Filled in only for a folder this run made; RunConversion tries to remove that one
        // afterwards and must leave a folder that was there before alone.
        if (created) createdFolder = FolderName(naming.Folder);
        return true;
    case FolderState::NotAFolder:
        error = "\"" + FolderName(naming.Folder) + "\" is not a folder";
        break;
    case FolderState::CannotCreate:
        error = "cannot create the folder \"" + FolderName(naming.Folder) +
                "\": " + std::strerror(reason);
        break;
    }
    return false;
}

// The settings asked for what cannot be made: bad arguments. Everything else is the output.
int ExitCodeOf(OutputRefusal refusal) {
    // Lists the values without a default, so that a compiler can point out a refusal added later
    // that has no exit code chosen for it.
    switch (refusal) {
    case OutputRefusal::Size:
    case OutputRefusal::Crop:
    case OutputRefusal::NoFolder: return kExitUsage;
    case OutputRefusal::None:
    case OutputRefusal::FolderUnusable:
    case OutputRefusal::TargetNameTooLong:
    case OutputRefusal::TargetIsInput:
    case OutputRefusal::TargetNotAFile:
    case OutputRefusal::FolderUnwritable: break;
    }
    return kExitOutput;
}

OverwriteAnswer AskOnTerminal(const std::string& path, ProgressDisplay& display) {
    // Ends the progress line first, or the question would be written onto the end of the bar.
    display.Finish();
    for (;;) {
        std::fprintf(stderr,
                     "\"%s\" exists. Overwrite? [y]es, [a]ll, [n]o, [c]ancel: ", path.c_str());
        std::fflush(stderr);
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) return OverwriteAnswer::Cancel;
        // The first letter decides, so "yes" works like "y". An empty line or another letter asks
        // again; the end of the input cancels.
        switch (line[0]) {
        case 'y':
        case 'Y': return OverwriteAnswer::Yes;
        case 'a':
        case 'A': return OverwriteAnswer::YesToAll;
        case 'n':
        case 'N': return OverwriteAnswer::No;
        case 'c':
        case 'C': return OverwriteAnswer::Cancel;
        default: break;
        }
    }
}

int Convert(const CliRequest& request, TVideoSource& source, const JobSettings& job,
            const OutputNaming& naming) {
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // The question goes to standard error and the answer comes from standard input, so both have
    // to be a terminal.
    const bool canAsk = isatty(STDIN_FILENO) != 0 && terminal;
    // A child of a run with several inputs reports to its parent, which draws.
    ProgressDisplay display(request.Quiet || request.ProgressFd >= 0, terminal);
    bool refusedToAsk = false;
    OutputCallbacks callbacks;
    callbacks.Progress = [&](const JobProgress& p) {
        display.Show(p);
        if (request.ProgressFd >= 0)
            dprintf(request.ProgressFd, "%s\t%lld\t%lld\n", StageWord(p.Stage),
                    static_cast<long long>(p.Position), static_cast<long long>(p.Maximum));
        // False asks the job to stop. A signal therefore takes effect at the next progress report,
        // not in the middle of a step.
        return g_signal.load() == 0;
    };
    callbacks.AskOverwrite = [&](const std::string& path) {
        switch (request.OverwriteMode) {
        case CliRequest::Overwrite::Always: return OverwriteAnswer::YesToAll;
        case CliRequest::Overwrite::Never: return OverwriteAnswer::No;
        case CliRequest::Overwrite::Ask: break;
        }
        if (canAsk) return AskOnTerminal(path, display);
        // Remembered for two uses: TargetsChecked then holds back the whole run, and the message
        // after it can suggest -y or -n.
        refusedToAsk = true;
        return OverwriteAnswer::No;
    };
    // Without an answer nothing is written, not even the files that do not exist yet.
    callbacks.TargetsChecked = [&] { return !refusedToAsk; };

    std::random_device seed;
    EffectNoise noise(seed());
    // Until here a signal has its inherited effect. From here on the first one lets the job wind
    // down and clean up.
    CatchSignals();
    const bool limited = request.MaxBytes > 0;
    SizeLimitResult fitted;
    if (limited)
        fitted = GenerateWithinSize(source, job, request.Settings, naming, request.MaxBytes,
                                    nullptr, noise, callbacks);
    // Both ways of running end in the same kind of result, so the reporting below serves runs with
    // and without a size limit. The fitted record has meaning only when there is a limit.
    const OutputResult result =
        limited ? fitted.Output
                : GenerateOutput(source, job, request.Settings, naming, nullptr, noise, callbacks);
    display.Finish();

    // Looked at before the outcome, since an interrupted run may carry any. SIGTERM, number 15,
    // gives 143; a stop without a recorded signal gives 130.
    if (const int signal = g_signal.load(); signal != 0 || result.Outcome == OutputOutcome::Stopped)
        return Fail(signal != 0 ? 128 + signal : kExitInterrupt,
                    "interrupted: files written before are kept, nothing half-written is left");
    // Comes before the outcome too, so that the advice about -y and -n is shown instead of the
    // outcome's own line.
    if (refusedToAsk)
        return Fail(kExitOutput, std::to_string(result.FilesSkipped) +
                                     (result.FilesSkipped == 1 ? " file exists and was"
                                                               : " files exist and were") +
                                     " not overwritten: add -y to overwrite or -n to skip");
    switch (result.Outcome) {
    case OutputOutcome::Refused: return Fail(ExitCodeOf(result.Refusal), OutcomeLine(result));
    case OutputOutcome::NothingSelected:
    case OutputOutcome::OutOfMemory: return Fail(kExitFailed, OutcomeLine(result));
    case OutputOutcome::Cancelled: return Fail(kExitOutput, OutcomeLine(result));
    default: break;
    }
    // Damaged input is a warning and leaves the exit code alone: the pictures that could be read
    // were still converted.
    if (const std::string damage = DamageLine(result); !damage.empty())
        std::fprintf(stderr, "lumaflip: warning: %s\n", damage.c_str());
    // The limit is named as the cause only if no file was skipped or failed; those cases are told
    // by the counts below.
    if (limited && !fitted.Fits && result.FilesSkipped == 0 && result.FilesFailed == 0)
        return Fail(kExitFailed, SizeLimitLine(fitted));
    if (limited && fitted.Fits && !request.Quiet)
        std::fprintf(stderr, "%s\n", SizeLimitLine(fitted).c_str());
    // A failure sets the code first, which keeps "nothing was written" from following as a second
    // error. With -n and three existing targets the run ends with kExitFailed and still tells that
    // three files were kept.
    int code = kExitOk;
    if (result.FilesFailed > 0) code = Fail(kExitOutput, FailureLine(result));
    if (code == kExitOk && result.FilesWritten == 0)
        code = Fail(kExitFailed, "nothing was written");
    if (!request.Quiet && result.FilesWritten > 0) {
        if (result.FilesWritten == 1)
            std::fprintf(stderr, "Wrote %s\n", result.LastWrittenPath.c_str());
        else
            std::fprintf(stderr, "Wrote %lld files, the last %s\n",
                         static_cast<long long>(result.FilesWritten),
                         result.LastWrittenPath.c_str());
    }
    if (!request.Quiet && request.OverwriteMode == CliRequest::Overwrite::Never &&
        result.FilesSkipped > 0)
        std::fprintf(stderr, "Kept %lld existing %s\n", static_cast<long long>(result.FilesSkipped),
                     result.FilesSkipped == 1 ? "file" : "files");
    return code;
}

} // namespace

// A start or end that was not given stays an empty optional in the range. Format options, size
// limit and overwrite mode are not part of the choices; Convert takes them from the request.
JobChoices ChoicesOf(const CliRequest& request) {
    JobChoices choices;
    choices.OwnRange = JobChoices::Range{request.StartSeconds, request.EndSeconds};
    choices.ImagesPerSecond = request.ImagesPerSecond;
    choices.Width = request.Width;
    choices.Height = request.Height;
    choices.OneSideKeepsProportion = true;
    choices.ResampleFilter = request.Filter;
    choices.Effect = request.Effect;
    choices.TVWall = request.TVWall;
    choices.Rows = request.Rows;
    choices.Cols = request.Cols;
    choices.Space = request.Spacing;
    choices.Crop = request.Crop;
    return choices;
}

int RunConversion(const CliRequest& request) {
    if (request.Inputs.size() > 1) return RunSeveralInputs(request);
    TVideoSource source;
    // The libraries have to be loaded before the source can open anything.
    if (!source.LoadLibraries(ProgramFolder() + "LibAV"))
        return Fail(kExitInput, "cannot load the video libraries: " + source.LastError());
    if (!source.Open(request.Input))
        return Fail(kExitInput, "cannot read \"" + request.Input + "\": " + source.LastError());
    if (source.VideoStreamCount() <= 0)
        return Fail(kExitInput, "\"" + request.Input + "\" holds no video");
    // Set before the stream information is read, so that the size and the crop check refer to the
    // picture as it is shown.
    source.SetUpright(true);
    TFileStreamInfo file;
    TVideoStreamInfo video;
    source.GetFileInfo(file);
    source.GetVideoInfo(video);
    if (file.StillPicture)
        return Fail(kExitInput, "\"" + request.Input + "\" is a still picture, not a video");
    std::optional<VideoState> state = DeriveVideoState(request.Input, file, video);
    if (!state) return Fail(kExitInput, "cannot tell how long \"" + request.Input + "\" is");

    JobSettings job;
    // The errors from here come from values that parsed well but do not suit this video, so they
    // count as bad arguments.
    switch (BuildJobSettings(*state, ChoicesOf(request), job)) {
    case JobChoiceError::None: break;
    case JobChoiceError::StartAfterVideo: {
        char text[120];
        std::snprintf(text, sizeof text, "--start lies at or after the end of the video (%.3f s)",
                      state->VideoDurationUs / 1e6);
        return Fail(kExitUsage, text);
    }
    case JobChoiceError::EmptyRange: return Fail(kExitUsage, "--start must be before --end");
    case JobChoiceError::CropOutside:
        // The job settings report just that the crop is outside; checking it again yields the crop
        // and picture sizes for the message.
        return Fail(kExitUsage, "option --crop: " +
                                    CropRefusalLine(CheckCrop(request.Crop, state->SourceWidth,
                                                              state->SourceHeight)) +
                                    " (the picture as shown, upright)");
    }

    // A device or a folder named as the output would get a sibling with the extension added.
    if (struct stat st;
        lstat(request.Output.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return Fail(kExitOutput, "\"" + request.Output + "\" exists and is not a regular file");
    OutputNaming naming;
    std::string createdFolder;
    std::string error;
    if (!NamingOf(request.Output, request.Settings.Format, naming, createdFolder, error))
        return Fail(kExitOutput, error);
    // The code is kept in a variable because the folder can be removed only after the run is over.
    const int code = Convert(request, source, job, naming);
    // A run that wrote nothing leaves no folder of its own behind (rmdir keeps a folder that
    // holds anything).
    if (!createdFolder.empty()) rmdir(createdFolder.c_str());
    return code;
}
