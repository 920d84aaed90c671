/*
 * Runs a batch of conversions, one forked child per input, and folds their exit codes into one.
 * RunSeveralInputs first checks that no two inputs share a target and makes the output folder,
 * then loops: start children while cores and memory allow, poll their two pipes, reap those whose
 * standard error has closed. Progress lines come over one pipe and update the Child record behind
 * the drawn bar; messages pile up from the other and are printed when the child ends, so that
 * parallel children don't mix their lines. Signals reach the loop through one atomic that the
 * handler sets.
 */
#include "cli/several_inputs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/cli_run.h"
#include "engine/job/animated_gif.h"
#include "engine/job/job_request.h"
#include "engine/video/video_source.h"
#include "engine/video/video_state.h"

namespace {

// First stop signal received, 0 while none has come. An atomic, because a signal handler may touch
// little else.
std::atomic<int> g_signal{0};

extern "C" void OnParentSignal(int signal) {
    // The exchange succeeds only from 0, so a later signal doesn't replace the first: SIGINT
    // followed by SIGTERM stays SIGINT.
    int expected = 0;
    g_signal.compare_exchange_strong(expected, signal);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Cuts the folders and the last extension: "clips/a.b.mp4" gives "a.b". A dot at the very start is
// kept, so ".hidden" stays whole instead of becoming empty.
std::string NameOf(const std::string& input) {
    const size_t slash = input.find_last_of('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// What an animation of one input holds in memory at most: "Best Quality" keeps every frame; the
// other formats hold a few pictures.
int64_t MemoryOf(const CliRequest& request, const std::string& input) {
    TVideoSource source;
    // An input that can't be opened or described counts as 0 bytes: it adds nothing to the sum,
    // and its child is still started.
    if (!source.LoadLibraries("") || !source.Open(input)) return 0;
    source.SetUpright(true);
    TFileStreamInfo file;
    TVideoStreamInfo video;
    source.GetFileInfo(file);
    source.GetVideoInfo(video);
    const std::optional<VideoState> state = DeriveVideoState(input, file, video);
    if (!state) return 0;
    JobSettings job;
    if (BuildJobSettings(*state, ChoicesOf(request), job) != JobChoiceError::None) return 0;
    const int width = job.OutputWidth > 0 ? job.OutputWidth : state->SourceWidth;
    const int height = job.OutputHeight > 0 ? job.OutputHeight : state->SourceHeight;
    if (width <= 0 || height <= 0) return 0;
    const bool strip = request.Settings.Format == OutputFormat::AnimatedGif && !request.TVWall &&
                       request.Settings.Palette == GifPalette::Best;
    try {
        return StripBytes(width, height, strip ? std::max(1, job.FrameEstimate) : 4);
    } catch (const std::exception&) {
        // A size that can't be computed counts as the whole limit, so this input waits until the
        // running children hold no counted memory.
        return kStripLimitBytes;
    }
}

// One running conversion as the parent sees it. The parent owns both read ends and sets each to -1
// once closed; messages at -1 is the sign that the child can be reaped.
struct Child {
    size_t input = 0;
    pid_t pid = -1;
    int messages = -1; // its standard error
    int progress = -1; // "stage position maximum" lines
    std::string text;  // what it said
    // Progress bytes not yet taken, possibly ending in half a line that a later read completes.
    std::string partial;
    std::string stage;
    int64_t position = 0, maximum = 0;
    int64_t memory = 0;
};

// The child's own run: one input, one output, nothing asked on the terminal.
[[noreturn]] void RunChild(CliRequest request, size_t index, int messages, int progress) {
    // The fork copies the parent's handlers, which only note the signal; the default action lets a
    // stop signal end the child.
    for (int signal : kStopSignals) std::signal(signal, SIG_DFL);
    dup2(messages, STDERR_FILENO);
    close(messages);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    request.Input = request.Inputs[index];
    request.Output = OutputForInput(request.Output, request.Input, request.Settings.Format);
    request.Inputs = {request.Input};
    request.ProgressFd = progress;
    const int code = RunConversion(request);
    std::fflush(stderr);
    // _exit skips the exit handlers and static destructors copied from the parent. It doesn't
    // flush stdio either, hence the flush before it.
    _exit(code);
}

std::string Shorter(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Reads what a child wrote; false once the pipe is closed.
bool Drain(int fd, std::string& into) {
    // One read per call, made after poll has reported the descriptor, so it doesn't hold up the
    // loop; longer output is picked up on later passes. An interrupted read counts as still open,
    // any other error as closed.
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

// Takes complete lines only: Frames, 30 and 120 separated by tabs set the stage, position and
// maximum. A line that doesn't give all three fields is dropped and the earlier values stay.
void TakeProgress(Child& child) {
    size_t end;
    while ((end = child.partial.find('\n')) != std::string::npos) {
        const std::string line = child.partial.substr(0, end);
        child.partial.erase(0, end + 1);
        char stage[64] = "";
        long long position = 0, maximum = 0;
        if (std::sscanf(line.c_str(), "%63[^\t]\t%lld\t%lld", stage, &position, &maximum) == 3) {
            child.stage = stage;
            child.position = position;
            child.maximum = maximum;
        }
    }
}

void DrawProgress(const std::vector<Child>& running, const std::vector<std::string>& inputs,
                  size_t done, size_t total) {
    std::string line = "[" + std::to_string(done) + "/" + std::to_string(total) + " files]";
    for (const Child& c : running) {
        // The maximum is 0 until the first progress line arrives, so the division is guarded.
        const int64_t percent = c.maximum > 0 ? c.position * 100 / c.maximum : 0;
        line += "  " + Shorter(inputs[c.input]) + ": ";
        line += c.stage.empty()
                    ? std::string("starting")
                    : (c.stage == "Frames" ? "frames " + std::to_string(c.position) + "/" +
                                                 std::to_string(c.maximum)
                                           : c.stage + " " + std::to_string(percent) + "%");
    }
    // The carriage return goes back to the line's start, and the escape erases what a longer
    // earlier line left behind.
    std::fprintf(stderr, "\r%s\33[K", line.c_str());
    std::fflush(stderr);
}

// The child's lines without their "lumaflip: " start, each under the input's name.
void Tell(const std::string& input, const std::string& text, bool errorsOnly) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const bool error = line.rfind("lumaflip: ", 0) == 0;
        if (errorsOnly && !error) continue;
        if (!error) {
            std::fprintf(stderr, "%s\n", line.c_str()); // "Wrote …" names its own file
            continue;
        }
        // 10 is the length of "lumaflip: "; the start is written again with the input's name
        // behind it.
        line.erase(0, 10);
        std::fprintf(stderr, "lumaflip: \"%s\": %s\n", input.c_str(), line.c_str());
    }
}

} // namespace

std::string OutputForInput(const std::string& output, const std::string& input,
                           OutputFormat format) {
    const std::string name = NameOf(input);
    if (!output.empty() && output.back() == '/')
        return output + name + "." +
               (format == OutputFormat::StillGif ? "gif" : ExtensionOf(format));
    std::string out = output;
    // The search goes on behind the inserted name, so an input that is itself called "{name}"
    // isn't replaced again without end.
    for (size_t at = out.find("{name}"); at != std::string::npos;
         at = out.find("{name}", at + name.size()))
        out.replace(at, 6, name);
    return out;
}

int RunSeveralInputs(const CliRequest& request) {
    const size_t total = request.Inputs.size();
    // Two inputs of the same name would write over each other.
    std::map<std::string, size_t> targets;
    for (size_t i = 0; i < total; ++i) {
        // Path texts are compared: with "out/{name}.gif", "a/clip.mp4" and "b/clip.mov" both give
        // "out/clip.gif". A fixed output such as "out.gif" is refused here too, since two inputs
        // would share it.
        const std::string target =
            OutputForInput(request.Output, request.Inputs[i], request.Settings.Format);
        if (auto [at, fresh] = targets.emplace(target, i); !fresh) {
            std::fprintf(stderr, "lumaflip: \"%s\" and \"%s\" would both be written to \"%s\"\n",
                         request.Inputs[at->second].c_str(), request.Inputs[i].c_str(),
                         target.c_str());
            return kExitUsage;
        }
    }
    // The output folder is made once here, not by children racing for it.
    if (const size_t slash = request.Output.find_last_of('/');
        slash != std::string::npos && request.Output.find("{name}") > slash) {
        // For "out/{name}.gif" the folder is "out"; for "/{name}.gif" the slash is at 0 and max
        // keeps the "/". Only the last level is created, and one that already exists is accepted.
        const std::string folder = request.Output.substr(0, std::max<size_t>(slash, 1));
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "lumaflip: cannot create the folder \"%s\": %s\n", folder.c_str(),
                         std::strerror(errno));
            return kExitOutput;
        }
    }

    const bool terminal = isatty(STDERR_FILENO) != 0;
    const bool showBar = terminal && !request.Quiet;
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    CliRequest shared = request;
    // Each child shares the cores with the others.
    const long parallel = std::min<long>(cores, static_cast<long>(total));
    // A thread count of 0 is shared out: 8 cores and 3 inputs give 3 children with 2 threads each,
    // and 8 or more inputs give 1 thread each.
    if (shared.Settings.Threads == 0)
        shared.Settings.Threads = static_cast<int>(std::max(1L, cores / parallel));
    // Children cannot ask on the terminal at the same time: without -y or -n an existing
    // target is refused as when there is no terminal.
    struct sigaction action {};
    action.sa_handler = OnParentSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);

    std::vector<Child> running;
    std::vector<int> codes(total, -1);
    size_t next = 0, done = 0;
    int64_t memoryInUse = 0;
    while (done < total) {
        // Start what the cores and the memory limit allow; one always runs.
        while (g_signal.load() == 0 && next < total &&
               static_cast<long>(running.size()) < parallel) {
            const int64_t memory = MemoryOf(shared, request.Inputs[next]);
            // Tested only while others run, so an input larger than the limit still gets its turn,
            // alone.
            if (!running.empty() && memoryInUse + memory > kStripLimitBytes) break;
            int messages[2], progress[2];
            if (pipe2(messages, O_CLOEXEC) != 0 || pipe2(progress, O_CLOEXEC) != 0) {
                std::fprintf(stderr, "lumaflip: cannot start a conversion: %s\n",
                             std::strerror(errno));
                return kExitFailed;
            }
            // Unwritten stdio output would be copied by the fork and could come out twice.
            std::fflush(stderr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(messages[0]);
                close(progress[0]);
                // Clears close-on-exec, so this end would stay open across an exec; dup2 leaves
                // the flag off for standard error by itself.
                fcntl(progress[1], F_SETFD, 0);
                RunChild(shared, next, messages[1], progress[1]);
            }
            // The parent must let go of the write ends: otherwise its reads would never see the
            // end of the pipe, and later forks would hand the ends on to other children.
            close(messages[1]);
            close(progress[1]);
            Child child;
            child.input = next++;
            child.pid = pid;
            child.messages = messages[0];
            child.progress = progress[0];
            child.memory = memory;
            memoryInUse += memory;
            if (!showBar && !request.Quiet)
                std::fprintf(stderr, "Converting \"%s\" (%zu of %zu)\n",
                             request.Inputs[child.input].c_str(), child.input + 1, total);
            running.push_back(std::move(child));
        }
        if (running.empty()) break; // stopped before all started
        std::vector<pollfd> fds;
        for (const Child& c : running) {
            fds.push_back({c.messages, POLLIN, 0});
            fds.push_back({c.progress, POLLIN, 0});
        }
        // The 200 ms limit means a signal that comes just before the call is still noticed soon.
        // Entry 2k is the messages pipe of running[k] and 2k+1 its progress pipe, so running must
        // not change before both are read; poll skips a closed pipe's -1.
        poll(fds.data(), fds.size(), 200);
        // Sent again on each pass until the children are gone; the start loop above launches no
        // new ones meanwhile.
        if (const int signal = g_signal.load(); signal != 0)
            for (const Child& c : running) kill(c.pid, signal);
        for (size_t k = 0; k < running.size(); ++k) {
            Child& c = running[k];
            if (fds[2 * k + 1].revents != 0 && c.progress >= 0) {
                if (!Drain(c.progress, c.partial)) {
                    close(c.progress);
                    c.progress = -1;
                }
                TakeProgress(c);
            }
            if (fds[2 * k].revents != 0 && c.messages >= 0 && !Drain(c.messages, c.text)) {
                close(c.messages);
                c.messages = -1;
            }
        }
        // A child is done once its standard error has closed.
        for (auto it = running.begin(); it != running.end();) {
            if (it->messages >= 0) {
                ++it;
                continue;
            }
            if (it->progress >= 0) close(it->progress);
            int status = 0;
            while (waitpid(it->pid, &status, 0) < 0 && errno == EINTR) {
            }
            // A child ended by a signal gets 128 plus its number, as shells report it: SIGTERM,
            // 15, gives 143.
            const int code = WIFEXITED(status)     ? WEXITSTATUS(status)
                             : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                                   : kExitFailed;
            codes[it->input] = code;
            memoryInUse -= it->memory;
            ++done;
            if (showBar) std::fprintf(stderr, "\r\33[K");
            Tell(request.Inputs[it->input], it->text, request.Quiet);
            it = running.erase(it);
        }
        if (showBar && !running.empty()) DrawProgress(running, request.Inputs, done, total);
    }

    int worst = kExitOk;
    std::string failures;
    size_t failed = 0;
    for (size_t i = 0; i < total; ++i) {
        if (codes[i] == kExitOk) continue;
        // A code still at -1 belongs to an input that was never started, and it counts as an
        // interruption.
        worst = std::max(worst, codes[i] < 0 ? kExitInterrupt : codes[i]);
        ++failed;
        failures += (failures.empty() ? "" : ", ") + ("\"" + request.Inputs[i] + "\"") +
                    (codes[i] < 0 ? " (not started)" : " (exit " + std::to_string(codes[i]) + ")");
    }
    // A signal to the parent overrides the children's codes: SIGINT, 2, gives 130.
    if (const int signal = g_signal.load(); signal != 0) worst = 128 + signal;
    if (failed > 0)
        std::fprintf(stderr, "lumaflip: %zu of %zu inputs failed: %s\n", failed, total,
                     failures.c_str());
    else if (!request.Quiet)
        std::fprintf(stderr, "Converted all %zu inputs\n", total);
    return worst;
}
