// GIF encoder against giflib, side by side in one run:
//   1. LZW: 100 frames of 640 x 360 indices per set, ours (TLZWEncoder) vs giflib's EGifPutLine.
//   2. ReduceColors per frame of the noisy clip, in milliseconds, and the quantising step.
//   3. A whole file of 100 indexed frames through the frame writer, beside giflib writing
//      the same frames (its file has no graphic control or looping blocks).
// The clips are made with the ffmpeg tool into the temporary folder (nothing large is kept in
// the tree). Arguments: "lzw", "reduce" or "write" runs one part only.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "gif/gif_image.h"
#include "gif/gif_writer.h"
#include "gif/lzw_encoder.h"
#include "gif/quantize_frame.h"
#include "gif/reduce_colors.h"

namespace {

// Feeds the same in-memory frames to our encoder and to giflib, so the figures compare code and
// not input. MakeClipFrames loads bitmaps through ffmpeg, Reduce turns them into palette indices,
// and the two compress functions write those indices into memory buffers, which keeps disk time
// out of the results. BestSeconds times a callback on the thread's CPU clock and keeps the fastest
// run. main prepares both clips whichever part is chosen, and the parts share nothing but those
// bitmaps. The printed headings repeat these three sizes as plain text, so a change here must be
// carried there by hand.
constexpr int kWidth = 640, kHeight = 360, kFrames = 100;

// An ostream that appends to a vector, like giflib's output function below.
class VectorBuf : public std::streambuf {
public:
    std::vector<char> data;

protected:
    // No put area is ever set, so single characters written to the stream arrive here one at a
    // time.
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) data.push_back(static_cast<char>(c));
        return c;
    }
    // Takes a block in one append; the inherited version would go through overflow for each
    // character and slow our side of the comparison. Returning less than n would put the ostream
    // into a failed state.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        data.insert(data.end(), s, s + n);
        return n;
    }
};

// Both output streams are discarded, so the exit status is the sole sign of failure. A tool that
// is not installed also gives a non-zero status, hence false.
bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// 100 frames at 10 per second, scaled to 640 x 360, as 24-bit bitmaps.
std::vector<Bitmap> MakeClipFrames(const std::filesystem::path& dir, const std::string& name,
                                   const std::string& source) {
    std::filesystem::path clip = dir / (name + ".mp4"), raw = dir / (name + ".bgr");
    // Packed BGR, 3 bytes a pixel: 640 x 360 x 3 x 100 = 69,120,000 bytes. The first factor is
    // widened so the product is computed in the type that file_size returns.
    const auto rawSize = std::uintmax_t(kWidth) * kHeight * 3 * kFrames;
    // Frames of an earlier run are reused; delete the folder to make them again.
    bool cached = std::filesystem::exists(raw) && std::filesystem::file_size(raw) == rawSize;
    // The exact size test makes a file cut short by an interrupted run count as missing. The
    // second command reads what the first wrote and is skipped if that one failed. Ten seconds
    // sampled at 10 per second give the 100 frames.
    if (!cached &&
        (!Run("ffmpeg -y -f lavfi -i '" + source + "' -t 10 -c:v libx264 -pix_fmt yuv420p '" +
              clip.string() + "'") ||
         !Run("ffmpeg -y -i '" + clip.string() + "' -vf fps=10,scale=" + std::to_string(kWidth) +
              ":" + std::to_string(kHeight) + " -frames:v " + std::to_string(kFrames) +
              " -f rawvideo -pix_fmt bgr24 '" + raw.string() + "'"))) {
        std::fprintf(stderr, "ffmpeg failed for %s\n", name.c_str());
        std::exit(1);
    }
    std::ifstream in(raw, std::ios::binary);
    std::vector<Bitmap> frames;
    std::vector<char> row(kWidth * 3);
    for (int f = 0; f < kFrames; ++f) {
        Bitmap bitmap(kWidth, kHeight, PixelFormat::Bgr24);
        for (int y = 0; y < kHeight; ++y) {
            // Rows lie packed in the file, 1920 bytes each, and are copied through bitmap.row(y),
            // so nothing here depends on the spacing of rows inside a Bitmap.
            if (!in.read(row.data(), row.size())) {
                std::fprintf(stderr, "short raw video for %s\n", name.c_str());
                std::exit(1);
            }
            std::copy(row.begin(), row.end(), bitmap.row(y));
        }
        frames.push_back(std::move(bitmap));
    }
    return frames;
}

struct IndexedSet {
    std::string name;
    std::vector<std::vector<uint8_t>> frames; // width x height indices each
};

// Keeps one byte per pixel and drops the palette, since the encoders compared here work on
// indices. Rows are packed: row y starts at y x 640, so row 2 starts at 1280, and a frame takes
// 230,400 bytes.
IndexedSet Reduce(const std::string& name, const std::vector<Bitmap>& frames, TDitherKind dither) {
    IndexedSet set{name, {}};
    for (const Bitmap& frame : frames) {
        Bitmap reduced = ReduceColors(frame, rkQuantize, dither, 8);
        std::vector<uint8_t> indices(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::copy(reduced.row(y), reduced.row(y) + kWidth, indices.begin() + y * kWidth);
        set.frames.push_back(std::move(indices));
    }
    return set;
}

// CPU time of this thread: on a shared machine the wall clock also counts other programs.
double ThreadSeconds() {
    timespec t;
    // Counts the calling thread alone: work handed to other threads would not show up in the
    // figures.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The minimum is kept because interference can add time to a run but hardly remove any. With zero
// repeats the starting value 1e30 comes back.
double BestSeconds(int repeats, const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        double start = ThreadSeconds();
        run();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

size_t OursCompress(const IndexedSet& set) {
    VectorBuf buf;
    // 32 << 20 is 33,554,432 bytes, above the 23,040,000 pixels of a set, so the buffer need not
    // grow while the output stays below that. GiflibCompress reserves the same amount to keep
    // allocation costs equal.
    buf.data.reserve(32 << 20);
    std::ostream out(&buf);
    // One encoder serves the whole set, so its construction is paid once per 100 frames.
    TLZWEncoder encoder;
    for (const auto& frame : set.frames)
        encoder.Compress(out, 8, 256, frame.data(), false, kHeight, kWidth);
    return buf.data.size();
}

// Writes a complete GIF to memory, so the byte count includes the header, colour table and image
// descriptors as well as the LZW data.
size_t GiflibCompress(const IndexedSet& set) {
    std::vector<char> data;
    data.reserve(32 << 20);
    // The lambda captures nothing, as it must to convert to giflib's plain function pointer; it
    // finds the vector through UserData, which EGifOpen sets from its first argument. Returning
    // count reports the write as complete.
    auto write = [](GifFileType* gif, const GifByteType* bytes, int count) -> int {
        auto* sink = static_cast<std::vector<char>*>(gif->UserData);
        sink->insert(sink->end(), bytes, bytes + count);
        return count;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&data, write, &error);
    // The colours stay black: LZW output depends on the indices alone.
    GifColorType colors[256] = {};
    ColorMapObject* map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    for (const auto& frame : set.frames) {
        // The null map makes each image use the global colour table, and false turns interlacing
        // off, so rows go out from top to bottom.
        EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
        for (int y = 0; y < kHeight; ++y)
            EGifPutLine(gif, const_cast<GifPixelType*>(frame.data() + y * kWidth), kWidth);
    }
    // Closing writes the trailer, so the size is read after it. giflib keeps its own copy of the
    // colour map, which is why ours is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return data.size();
}

} // namespace

int main(int argc, char** argv) {
    // A word other than the three known ones matches no part, so the program makes the clips and
    // prints no results.
    const std::string only = argc > 1 ? argv[1] : "";
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumaflip_gif_bench";
    std::filesystem::create_directories(dir);
    std::printf("Clips: %s (made with ffmpeg when missing)\n", dir.string().c_str());
    std::vector<Bitmap> noisy =
        MakeClipFrames(dir, "mandelbrot", "mandelbrot=size=640x360:rate=30,noise=alls=8:allf=t");
    std::vector<Bitmap> flat = MakeClipFrames(dir, "testsrc2", "testsrc2=size=1280x720:rate=30");

    if (only.empty() || only == "lzw") {
        std::printf("\nLZW, 100 frames of 640 x 360, single core, CPU time (MB/s of pixels)\n");
        std::printf("%-28s %10s %10s %7s %12s %12s\n", "set", "ours", "giflib", "ratio",
                    "our bytes", "giflib bytes");
        // Colour reduction happens here, outside the timed callbacks, and both encoders then read
        // the same indices.
        const IndexedSet sets[] = {Reduce("noisy, nearest", noisy, dkNearest),
                                   Reduce("noisy, Floyd-Steinberg", noisy, dkFloydSteinberg),
                                   Reduce("flat, nearest", flat, dkNearest),
                                   Reduce("flat, Floyd-Steinberg", flat, dkFloydSteinberg)};
        // One byte per pixel gives 23.04 MB for a set, so a run of 0.1 s is printed as 230.4 MB/s.
        const double megabytes = double(kWidth) * kHeight * kFrames / 1e6;
        for (const IndexedSet& set : sets) {
            size_t ourBytes = 0, giflibBytes = 0;
            // Alternating runs, so that both meet the same conditions on a shared machine.
            double ours = 1e30, giflib = 1e30;
            for (int round = 0; round < 5; ++round) {
                ours = std::min(ours, BestSeconds(1, [&] { ourBytes = OursCompress(set); }));
                giflib =
                    std::min(giflib, BestSeconds(1, [&] { giflibBytes = GiflibCompress(set); }));
            }
            // The ratio is giflib's time over ours: 0.3 s against 0.1 s prints 3.00x, and above 1
            // means ours is faster.
            std::printf("%-28s %10.1f %10.1f %6.2fx %12zu %12zu\n", set.name.c_str(),
                        megabytes / ours, megabytes / giflib, giflib / ours, ourBytes, giflibBytes);
        }
    }
    if (only.empty() || only == "reduce") {
        std::printf(
            "\nReduceColors per frame of the noisy clip, single core, CPU time (ms per frame)\n");
        struct Case {
            const char* name;
            TReductionKind reduction;
            TDitherKind dither;
            // Milliseconds per frame; zero means the case has no goal and prints its time alone.
            double goal;
        };
        const Case cases[] = {
            {"rkQuantize + Floyd-Steinberg", rkQuantize, dkFloydSteinberg, 10},
            {"rkNetscape216 + Floyd-Steinberg", rkNetscape216, dkFloydSteinberg, 0},
            {"rkWindows256 + nearest", rkWindows256, dkNearest, 3}};
        for (const Case& c : cases) {
            double seconds = BestSeconds(3, [&] {
                for (const Bitmap& frame : noisy) ReduceColors(frame, c.reduction, c.dither, 8);
            });
            // The timed run covers all 100 frames, so 0.9 s in total is 9 ms per frame.
            double ms = seconds * 1000 / kFrames;
            if (c.goal > 0)
                std::printf("%-34s %8.2f ms  (goal under %.0f ms)\n", c.name, ms, c.goal);
            else
                std::printf("%-34s %8.2f ms\n", c.name, ms);
        }
        // The quantising step alone against a frame built in a throwaway document, as the
        // animation reduced its frames before that step existed.
        const double step = BestSeconds(3, [&] {
            for (const Bitmap& frame : noisy)
                QuantizeFrame(frame, rkNetscape216, dkFloydSteinberg, 8);
        });
        const double document = BestSeconds(3, [&] {
            for (const Bitmap& frame : noisy) {
                // Constructed and destroyed inside the loop, so the cost of a whole document per
                // frame is part of this figure.
                TGIFImage scratch;
                scratch.DitherKind = dkFloydSteinberg;
                scratch.AddFrame(frame);
            }
        });
        std::printf("%-34s %8.2f ms  (a throwaway document: %.2f ms)\n", "QuantizeFrame, 216 + F-S",
                    step * 1000 / kFrames, document * 1000 / kFrames);
    }
    if (only.empty() || only == "write") {
        // The whole file: header, graphic control block and image data per frame.
        std::printf("\nWriting 100 indexed frames as one file, single core, CPU time (ms)\n");
        const IndexedSet set = Reduce("noisy, Floyd-Steinberg", noisy, dkFloydSteinberg);
        std::vector<TIndexedFrame> frames;
        // The indices are copied into frames before timing starts, so the callback below measures
        // writing alone.
        for (const auto& pixels : set.frames)
            frames.push_back(TIndexedFrame{kWidth, kHeight, pixels, {}});
        size_t ourBytes = 0, giflibBytes = 0;
        double ours = 1e30, giflib = 1e30;
        for (int round = 0; round < 5; ++round) {
            // Buffer, stream and writer are made anew in each round, as in GiflibCompress, so both
            // sides pay for their setup. Start comes before the first Add, and the size is read
            // after Finish so that it covers the whole file.
            ours = std::min(ours, BestSeconds(1, [&] {
                                VectorBuf buf;
                                buf.data.reserve(32 << 20);
                                std::ostream out(&buf);
                                TGIFStreamSettings screen;
                                screen.Width = kWidth;
                                screen.Height = kHeight;
                                // 256 entries, matching the 256-colour global table on giflib's
                                // side.
                                screen.GlobalPalette.resize(256);
                                screen.LoopCount = 0;
                                TGIFFrameWriter writer(out, screen);
                                writer.Start();
                                TGIFFrameSettings shown;
                                shown.DelayCs = 10;
                                for (const TIndexedFrame& frame : frames) writer.Add(frame, shown);
                                writer.Finish();
                                ourBytes = buf.data.size();
                            }));
            giflib = std::min(giflib, BestSeconds(1, [&] { giflibBytes = GiflibCompress(set); }));
        }
        std::printf("%-28s %10.1f ms %10.1f ms (giflib) %12zu %12zu\n", set.name.c_str(),
                    ours * 1000, giflib * 1000, ourBytes, giflibBytes);
    }
    return 0;
}
