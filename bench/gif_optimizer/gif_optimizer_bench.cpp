// Optimising and writing an animation against gifsicle -O3 on the same unoptimised file.
//
// 100 frames of 640 x 360 at 10 per second are reduced with rkWindows256 (nearest) and added as
// the converter adds them. Ours: OptimizeFrames with all five steps, MergeColorMaps and
// SaveToFile. Peer: gifsicle -O3 reading our unoptimised file and writing its own. Both times
// are wall-clock and include writing the file; the peer's also includes decoding its input.
//
// The frames come from the ffmpeg tool: by default two generated clips, or the video named by
// LUMAFLIP_BENCH_CLIP. giflib decodes both files afterwards: "exact" says whether every frame of
// ours shows on the screen as in the unoptimised file, at the same time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "core/bitmap.h"
#include "gif/gif_image.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"
#include "gif/reduce_colors.h"
#include "support/gif_reader.h"

namespace {

// Decodes and reduces each clip once, saves it as one plain GIF, and lets both contenders start
// from those same frames. main fills the list behind Clips(), prepares each clip and registers two
// benchmarks that hold a pointer to it. The benchmark functions write their mean times, sizes and
// paths back into the Clip, and the closing table reads them from there. Exact needs the
// unoptimised file and ours on disk, so the scratch folder is removed last.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrames = 100;
// In hundredths of a second, the unit of GIF delays: 10 gives ten frames a second, and 100 frames
// last 1000 hundredths.
constexpr uint16_t kDelay = 10;

struct Clip {
    Clip(std::string name, std::string input) : name(std::move(name)), input(std::move(input)) {}

    std::string name;
    std::string input; // ffmpeg input arguments
    // Kept for the whole run, because BM_Ours builds a new document from these bitmaps in each
    // iteration.
    std::vector<Bitmap> reduced;
    std::string unoptimizedPath;
    uintmax_t unoptimizedSize = 0;
    // Stays zero until the benchmark has run to its end; main leaves out a clip when this or
    // peerSize is still zero.
    uintmax_t ourSize = 0;
    uintmax_t peerSize = 0;
    double ourSeconds = 0;
    double peerSeconds = 0;
    double ourCpuSeconds = 0;
    double peerCpuSeconds = 0;
    std::string ourPath;
};

// On a shared machine wall time mostly measures the neighbours; CPU time is the fairer figure.
double ProcessCpuSeconds() {
    // Sums the CPU time of all threads of this process, so work on several threads can exceed wall
    // time. Child processes are not included.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Covers children that have ended and been waited for. std::system waits for its shell, so the
// difference taken around a call holds that command's user and system time.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The benchmarks keep pointers to the elements, so nothing may be added once the first one is
// registered: growth could move the clips.
std::vector<Clip>& Clips() {
    static std::vector<Clip> clips;
    return clips;
}

std::filesystem::path WorkDir() {
    // The lambda runs on the first call, and later calls return the same folder. mkdtemp replaces
    // the XXXXXX in place, which is why it gets the string's own writable buffer.
    static const std::filesystem::path dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumaflip-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
        return std::filesystem::path(pattern);
    }();
    return dir;
}

std::vector<Bitmap> DecodeFrames(const std::string& input) {
    // The size, rate and frame count are written out in this text and must change together with
    // the constants at the top.
    const std::string command = "ffmpeg -v error " + input +
                                " -vf fps=10,scale=640:360 -frames:v 100 -f rawvideo"
                                " -pix_fmt bgr24 -";
    // The deleter is pclose, so the pipe is closed and ffmpeg waited for on every way out,
    // exceptions included.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run ffmpeg");
    std::vector<Bitmap> frames;
    while (static_cast<int>(frames.size()) < kFrames) {
        Bitmap frame(kWidth, kHeight, PixelFormat::Bgr24);
        bool complete = true;
        for (int y = 0; y < kHeight && complete; ++y)
            complete = fread(frame.row(y), 1, kWidth * 3, pipe.get()) == size_t(kWidth * 3);
        // A short row means the stream ended, and the partly filled frame is dropped. A 4-second
        // video yields about 40 frames, which the count check below turns into an exception.
        if (!complete) break;
        frames.push_back(std::move(frame));
    }
    if (frames.size() != kFrames)
        throw std::runtime_error("ffmpeg gave " + std::to_string(frames.size()) + " frames");
    return frames;
}

// The converter's document: a looping extension on frame 0, then a delay on every frame.
void BuildDocument(TGIFImage& image, const std::vector<Bitmap>& reduced) {
    for (const Bitmap& bitmap : reduced) {
        TGIFSubImage& frame = image.Images(image.AddFrame(bitmap));
        // The count is 1 just after the first AddFrame, so the looping extension goes on frame 0
        // alone.
        if (image.Count() == 1) frame.Extensions.Add(std::make_unique<TGIFAppExtNSLoop>(&frame));
        auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
        // The delay is set before the move, since control is null afterwards.
        control->SetDelay(kDelay);
        frame.Extensions.Add(std::move(control));
    }
}

void PrepareClip(Clip& clip) {
    for (const Bitmap& frame : DecodeFrames(clip.input))
        clip.reduced.push_back(ReduceColors(frame, rkWindows256, dkNearest, 8));
    TGIFImage image;
    BuildDocument(image, clip.reduced);
    clip.unoptimizedPath = (WorkDir() / (clip.name + "-unoptimized.gif")).string();
    image.SaveToFile(clip.unoptimizedPath);
    clip.unoptimizedSize = std::filesystem::file_size(clip.unoptimizedPath);
}

void BM_Ours(benchmark::State& state, Clip* clip) {
    const std::string out = (WorkDir() / (clip->name + "-ours.gif")).string();
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        // OptimizeFrames works on the document in place, so each iteration needs an unoptimised
        // one. Building it is kept out of the benchmark's own timing.
        state.PauseTiming();
        auto image = std::make_unique<TGIFImage>();
        BuildDocument(*image, clip->reduced);
        state.ResumeTiming();
        // A second stopwatch beside the library's: it feeds the closing table and spans exactly
        // the optimising, merging and saving.
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        OptimizeFrames(*image, {osCrop, osMergeUnchanged, osCleanup, osColorMaps, osReduceColors},
                       rkNone, dkNearest, 8);
        MergeColorMaps(*image);
        image->SaveToFile(out);
        cpu += ProcessCpuSeconds() - cpuStart;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Freed while timing is paused, so tearing down the document does not count.
        image.reset();
        state.ResumeTiming();
    }
    // A mean over the iterations, not a minimum: five runs totalling 2 s give 0.4 s.
    clip->ourSeconds = total / static_cast<double>(state.iterations());
    clip->ourCpuSeconds = cpu / static_cast<double>(state.iterations());
    clip->ourSize = std::filesystem::file_size(out);
    clip->ourPath = out;
    state.counters["bytes"] = static_cast<double>(clip->ourSize);
}

void BM_Gifsicle(benchmark::State& state, Clip* clip) {
    const std::string out = (WorkDir() / (clip->name + "-gifsicle.gif")).string();
    const std::string command = "gifsicle -O3 '" + clip->unoptimizedPath + "' -o '" + out + "'";
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ChildrenCpuSeconds();
        // Returning here leaves peerSize at zero, so the table skips the clip instead of dividing
        // by it.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gifsicle failed");
            return;
        }
        cpu += ChildrenCpuSeconds() - cpuStart;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    clip->peerSeconds = total / static_cast<double>(state.iterations());
    clip->peerCpuSeconds = cpu / static_cast<double>(state.iterations());
    clip->peerSize = std::filesystem::file_size(out);
    state.counters["bytes"] = static_cast<double>(clip->peerSize);
}

// Every picture of the unoptimised file against the one of ours on the screen at its start time.
std::string Exact(const Clip& clip) {
    const DecodedGif plain = DecodeGifFile(clip.unoptimizedPath);
    const DecodedGif ours = DecodeGifFile(clip.ourPath);
    if (!plain.error.empty() || !ours.error.empty()) return "unreadable";
    // Start time of picture k in hundredths, summed from the plain file's delays. Frames cannot be
    // paired by index, because optimising may merge several into one with a longer delay.
    int start = 0;
    for (size_t k = 0; k < plain.pictures.size(); ++k) {
        size_t shown = 0;
        // Stops at the first of our pictures that ends after start, or at the last one. With our
        // delays 30 and 10, start 20 finds picture 0, and start 30 finds picture 1, since a
        // picture is gone at the moment its delay runs out.
        for (int at = 0; shown + 1 < ours.pictures.size(); ++shown) {
            at += ours.delays[shown];
            if (at > start) break;
        }
        if (!(ours.pictures[shown] == plain.pictures[k]))
            return "no (frame " + std::to_string(k) + ")";
        start += plain.delays[k];
    }
    // Pictures can match at each start time while the last one is held for a different time, so
    // the total is compared too.
    return ours.totalDelay() == plain.totalDelay() ? "yes" : "no (duration)";
}

} // namespace

int main(int argc, char** argv) {
    // A named video replaces both generated clips; it must supply 100 frames at 10 per second, so
    // about ten seconds.
    if (const char* path = std::getenv("LUMAFLIP_BENCH_CLIP"))
        Clips().emplace_back("clip", std::string("-i '") + path + "'");
    else {
        Clips().emplace_back("noisy",
                             "-f lavfi -i mandelbrot=size=640x360:rate=30,noise=alls=8:allf=t");
        Clips().emplace_back("pattern", "-f lavfi -i testsrc2=size=1280x720:rate=30");
    }
    // The list is complete at this point, so the addresses handed to the benchmarks stay valid.
    for (Clip& clip : Clips()) {
        PrepareClip(clip);
        benchmark::RegisterBenchmark(("Ours/" + clip.name).c_str(), BM_Ours, &clip)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("GifsicleO3/" + clip.name).c_str(), BM_Gifsicle, &clip)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
    }
    // Reads the library's own flags; with a filter flag some benchmarks may not run, and their
    // clips then keep a size of zero.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-8s %11s %10s %10s %6s %9s %9s %6s %9s %9s %6s  %s\n", "clip", "unoptimised",
                "ours B", "peer B", "ratio", "ours ms", "peer ms", "ratio", "ours cpu", "peer cpu",
                "ratio", "exact");
    for (const Clip& clip : Clips()) {
        if (clip.ourSize == 0 || clip.peerSize == 0) continue;
        std::printf("%-8s %11ju %10ju %10ju %6.3f %9.1f %9.1f %6.3f %9.1f %9.1f %6.3f  %s\n",
                    clip.name.c_str(), clip.unoptimizedSize, clip.ourSize, clip.peerSize,
                    double(clip.ourSize) / double(clip.peerSize), clip.ourSeconds * 1000,
                    clip.peerSeconds * 1000, clip.ourSeconds / clip.peerSeconds,
                    clip.ourCpuSeconds * 1000, clip.peerCpuSeconds * 1000,
                    clip.ourCpuSeconds / clip.peerCpuSeconds, Exact(clip).c_str());
    }
    std::printf("peer is gifsicle -O3; ratios are ours / peer (below 1 is smaller or faster)\n");
    // Done after the table, as Exact decodes the files in this folder while the rows are printed.
    std::filesystem::remove_all(WorkDir());
    return 0;
}
