// The whole conversion against ffmpeg, side by side in one run, on two 10 s 640 x 360 H.264
// clips (a noisy test pattern and a smooth one) at 10 images a second and the source size:
// lumaflip "Best Quality" with dither and "Windows 256" without, against ffmpeg's
// palettegen/paletteuse and its plain GIF; and PNG and JPEG stills of the same frames. Each
// command runs several times, alternating with its peer; medians are printed with the ratios.
// PSNR compares every decoded GIF frame (giflib) with the source picture it was taken from,
// decoded by the video source and not reduced.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/video/video_source.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

struct Measure {
    double wall = 0, cpu = 0;
    long peakKb = 0;
};

// Runs a shell command as a child and measures it alone: wall time, its CPU time (user and
// system, its threads included) and its peak resident memory.
Measure Run(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + command + " </dev/null").c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    Measure m;
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
            usage.ru_stime.tv_usec / 1e6;
    m.peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
        std::exit(1);
    }
    return m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

uintmax_t Bytes(const fs::path& path) {
    if (fs::is_regular_file(path)) return fs::file_size(path);
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(path)) total += e.file_size();
    return total;
}

struct Picture {
    int64_t timeUs;
    Bitmap rgb; // 24 bits
};

std::vector<Picture> DecodeAll(const std::string& clip) {
    TVideoSource source;
    if (!source.LoadLibraries("") || !source.Open(clip)) {
        std::fprintf(stderr, "cannot decode %s: %s\n", clip.c_str(), source.LastError().c_str());
        std::exit(1);
    }
    std::vector<Picture> pictures;
    while (source.ReadNextFrame()) {
        Picture p{source.FramePtsUs(), {}};
        source.CopyPictureTo(p.rgb);
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// Every frame of a GIF as a viewer shows it.
std::vector<Bitmap> DecodeGif(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        std::fprintf(stderr, "giflib cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<Bitmap> frames;
    Bitmap canvas(gif->SWidth, gif->SHeight);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, f, &gcb);
        const Bitmap before = canvas;
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == gcb.TransparentColor || !map || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                if (d.Left + x < canvas.width() && d.Top + y < canvas.height())
                    canvas.setPixel(d.Left + x, d.Top + y, RgbColor{c.Red, c.Green, c.Blue});
            }
        frames.push_back(canvas);
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    if (d.Left + x < canvas.width() && d.Top + y < canvas.height())
                        canvas.setPixel(d.Left + x, d.Top + y, RgbColor{});
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    DGifCloseFile(gif, &error);
    return frames;
}

double SquaredError(const Bitmap& a, const Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* p = a.row(y);
        const uint8_t* q = b.row(y);
        for (int i = 0; i < a.width() * 3; ++i) {
            const int d = p[i] - q[i];
            sum += d * d;
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Frame i of a 10-a-second GIF comes from a picture near i / 10 s: the closest of those is its
// source. PSNR of the mean squared error over all frames.
double Psnr(const std::vector<Bitmap>& frames, const std::vector<Picture>& pictures) {
    double total = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const int64_t t = static_cast<int64_t>(i) * 100000;
        double best = 1e30;
        for (const Picture& p : pictures)
            if (std::llabs(p.timeUs - t) <= 100000 && p.rgb.width() == frames[i].width() &&
                p.rgb.height() == frames[i].height())
                best = std::min(best, SquaredError(frames[i], p.rgb));
        total += best;
    }
    const double mse = total / static_cast<double>(frames.size());
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

struct Tool {
    std::string name;
    std::string command; // OUT is replaced by the output
    std::string output;  // file or folder
    bool gif;
};

std::string LoadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0) return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // "bench_job 1" for a quick look; "bench_job 1 Best" runs only the tools named so.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string only = argc > 2 ? argv[2] : "";
    const fs::path dir =
        fs::temp_directory_path() / ("lumaflip-bench-job-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string ffmpeg = "ffmpeg -nostdin -v error -y";
    const std::map<std::string, std::string> sources = {
        {"noisy", "testsrc2=size=640x360:rate=25:duration=10,noise=alls=30:allf=t"},
        // Slow waves of colour, drawn small and scaled up: every run makes the same pictures.
        {"smooth", "color=c=black:s=160x90:r=25:d=10,format=rgb24,"
                   "geq=r='128+100*sin(2*PI*(X/160+T/10))':g='128+100*sin(2*PI*(Y/90+T/7))':"
                   "b='128+100*cos(2*PI*((X+Y)/250+T/13))',scale=640:360:flags=bicubic"},
    };
    std::printf("Whole job against ffmpeg: 10 s 640 x 360 H.264, 10 images a second, source "
                "size; median of %d runs.\nLoad average at the start: %s (2 cores here)\n\n",
                runs, LoadAverage().c_str());
    std::printf("%-7s %-32s %8s %8s %9s %10s %8s\n", "clip", "tool", "wall s", "cpu s", "peak MB",
                "size KB", "PSNR dB");

    for (const auto& [clipName, filter] : sources) {
        const std::string clip = (dir / (clipName + ".mp4")).string();
        Shell(ffmpeg + " -f lavfi -i " + Quote(filter) +
              " -c:v libx264 -preset fast -pix_fmt yuv420p " + Quote(clip));
        const std::string in = Quote(clip);
        const std::string lumaflip = Quote(LUMAFLIP_CLI) + " " + in + " --fps 10 -y --quiet -o ";
        std::vector<Tool> tools = {
            {"lumaflip Best Quality, dither", lumaflip + "OUT", "best.gif", true},
            {"ffmpeg palettegen/paletteuse",
             ffmpeg + " -i " + in +
                 " -vf 'fps=10,split[a][b];[a]palettegen[p];[b][p]paletteuse' OUT",
             "pal.gif", true},
            {"lumaflip Windows 256, no dither",
             lumaflip + "OUT --gif-quality windows256 --no-dither", "w256.gif", true},
            {"ffmpeg plain GIF", ffmpeg + " -i " + in + " -vf fps=10 OUT", "plain.gif", true},
            {"lumaflip PNG stills", lumaflip + "OUT/f.png", "png-l", false},
            {"ffmpeg PNG stills", ffmpeg + " -i " + in + " -vf fps=10 OUT/f%03d.png", "png-f",
             false},
            // lumaflip's PNG stills have 256 colours: this peer writes them so too.
            {"ffmpeg PNG stills, 256 colours",
             ffmpeg + " -i " + in +
                 " -vf 'fps=10,split[a][b];[a]palettegen=stats_mode=single[p];"
                 "[b][p]paletteuse=new=1' OUT/f%03d.png",
             "png8-f", false},
            {"lumaflip JPEG stills", lumaflip + "OUT/f.jpg", "jpg-l", false},
            {"ffmpeg JPEG stills", ffmpeg + " -i " + in + " -vf fps=10 OUT/f%03d.jpg", "jpg-f",
             false},
        };
        if (!only.empty())
            std::erase_if(tools,
                          [&](const Tool& t) { return t.name.find(only) == std::string::npos; });
        std::vector<std::vector<Measure>> measured(tools.size());
        for (int r = 0; r < runs; ++r) {
            for (size_t t = 0; t < tools.size(); ++t) {
                const fs::path out = dir / tools[t].output;
                fs::remove_all(out);
                if (!tools[t].gif) fs::create_directories(out);
                std::string command = tools[t].command;
                command.replace(command.find("OUT"), 3, Quote(out.string()));
                measured[t].push_back(Run(command));
            }
        }
        // Decoded only now: a child forked from a large process would count its pages as its own.
        const std::vector<Picture> pictures = DecodeAll(clip);
        std::vector<Measure> median(tools.size());
        std::vector<double> psnr(tools.size(), 0);
        for (size_t t = 0; t < tools.size(); ++t) {
            std::vector<double> wall, cpu, peak;
            for (const Measure& m : measured[t]) {
                wall.push_back(m.wall);
                cpu.push_back(m.cpu);
                peak.push_back(static_cast<double>(m.peakKb));
            }
            median[t] = Measure{Median(wall), Median(cpu), static_cast<long>(Median(peak))};
            const fs::path out = dir / tools[t].output;
            if (tools[t].gif) psnr[t] = Psnr(DecodeGif(out.string()), pictures);
            char psnrText[16] = "-";
            if (tools[t].gif) std::snprintf(psnrText, sizeof psnrText, "%.2f", psnr[t]);
            std::printf("%-7s %-32s %8.2f %8.2f %9.1f %10.0f %8s\n", clipName.c_str(),
                        tools[t].name.c_str(), median[t].wall, median[t].cpu,
                        median[t].peakKb / 1024.0, Bytes(out) / 1024.0, psnrText);
        }
        auto ratio = [&](size_t ours, size_t theirs, const char* what) {
            std::printf("%-7s %-32s ffmpeg/lumaflip wall %.2fx, cpu %.2fx, peak memory %.2fx",
                        clipName.c_str(), what, median[theirs].wall / median[ours].wall,
                        median[theirs].cpu / median[ours].cpu,
                        static_cast<double>(median[theirs].peakKb) / median[ours].peakKb);
            if (tools[ours].gif) std::printf(", PSNR %+.2f dB", psnr[ours] - psnr[theirs]);
            std::printf("\n");
        };
        if (tools.size() == 9) {
            ratio(0, 1, "Best vs palettegen/paletteuse");
            ratio(2, 3, "Windows 256 vs plain GIF");
            ratio(4, 5, "PNG stills vs 24-bit PNG");
            ratio(4, 6, "PNG stills vs 256-colour PNG");
            ratio(7, 8, "JPEG stills");
        }
        std::printf("\n");
    }
    std::printf("Load average at the end: %s\n", LoadAverage().c_str());
    fs::remove_all(dir);
    return 0;
}
