// The whole conversion side by side with the tools people use, in one run, on five generated
// 30 fps H.264 clips at 10 images a second: a noisy pattern and a smooth gradient (640 x 360),
// a fractal zoom (640 x 360, not resized), a camera-like 1280 x 720 clip written 480 wide and a
// 1080 x 1920 portrait phone clip written 360 wide. Peers: ffmpeg's palettegen/paletteuse, its
// plain GIF, and ffmpeg's PNG frames encoded by gifski (from the npm registry; build.sh installs
// it). lumaflip runs at several settings. Each command runs several times, alternating with its
// peers; medians are printed.
//
// The judge is independent of lumaflip: every source picture is decoded by ffmpeg with accurate
// rounding and full-chroma interpolation to RGB, and resized with ImageMagick's Lanczos where the
// GIF is smaller than the source. Each GIF frame (decoded with giflib, as a viewer composes it) is
// scored against the source picture it came from: the best-matching of the pictures around its
// time, since tools pick different pictures of a 30 fps clip for the same 10 fps frame.
//
// Environment: LUMAFLIP_BENCH_QUICK=1 makes 2 s clips and one run; LUMAFLIP_BENCH_RUNS=N sets
// the runs; LUMAFLIP_BENCH_SECONDS=N the clips' length; LUMAFLIP_BENCH_CLIPS=noisy,portrait keeps
// the clips named; LUMAFLIP_BENCH_TOOLS=a,b keeps the tools whose name contains a or b;
// LUMAFLIP_BENCH_STILLS=0 leaves out the stills.
//
// The size limit runs at 1 MB and 4 MB; its rows give what it chose and its wall time as a
// multiple of one plain conversion ("Best Quality, dither"), and it is judged like the others
// against the pictures at the asked rate and size.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process.h"

namespace fs = std::filesystem;

namespace {

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::string Env(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// An RGB picture, 3 bytes a pixel, rows packed.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Every source picture, in decoding order, at the GIF's size.
std::vector<Rgb> Reference(const fs::path& clip, int srcW, int srcH, int outW, int outH,
                           const fs::path& dir) {
    const fs::path raw = dir / "reference.raw";
    Shell("ffmpeg -nostdin -v error -y -i " + Quote(clip.string()) +
          " -sws_flags accurate_rnd+full_chroma_int -fps_mode passthrough -pix_fmt rgb24 "
          "-f rawvideo " +
          Quote(raw.string()));
    const size_t srcBytes = size_t(srcW) * srcH * 3, outBytes = size_t(outW) * outH * 3;
    std::vector<Rgb> pictures;
    std::ifstream in(raw, std::ios::binary);
    // ImageMagick holds 16-bit RGBA per pixel: resize a few pictures at a time.
    const int chunk = 16;
    std::vector<uint8_t> buffer(srcBytes * chunk);
    for (;;) {
        in.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size()));
        const size_t count = size_t(in.gcount()) / srcBytes;
        if (count == 0) break;
        std::vector<uint8_t> out(buffer.begin(), buffer.begin() + std::ptrdiff_t(count * srcBytes));
        if (outW != srcW || outH != srcH) {
            const fs::path a = dir / "chunk.raw", b = dir / "chunk-resized.raw";
            std::ofstream(a, std::ios::binary)
                .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
            Shell("convert -size " + std::to_string(srcW) + "x" + std::to_string(srcH) +
                  " -depth 8 rgb:" + Quote(a.string()) + " -filter Lanczos -resize " +
                  std::to_string(outW) + "x" + std::to_string(outH) +
                  "! -depth 8 rgb:" + Quote(b.string()));
            out.assign(count * outBytes, 0);
            std::ifstream(b, std::ios::binary)
                .read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
        }
        for (size_t i = 0; i < count; ++i)
            pictures.push_back(
                Rgb{outW, outH,
                    std::vector<uint8_t>(out.begin() + std::ptrdiff_t(i * outBytes),
                                         out.begin() + std::ptrdiff_t((i + 1) * outBytes))});
        if (!in) break;
    }
    fs::remove(raw);
    return pictures;
}

// Every frame of a GIF as a viewer shows it (background black), once for each tenth of a second
// it shows.
std::vector<Rgb> DecodeGif(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        std::fprintf(stderr, "giflib cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<Rgb> frames;
    Rgb canvas{gif->SWidth, gif->SHeight,
               std::vector<uint8_t>(size_t(gif->SWidth) * gif->SHeight * 3)};
    int elapsed = 0; // hundredths
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, f, &gcb);
        const Rgb before = canvas;
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        auto inside = [&](int x, int y) {
            return d.Left + x < canvas.width && d.Top + y < canvas.height;
        };
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == gcb.TransparentColor || !map || index >= map->ColorCount ||
                    !inside(x, y))
                    continue;
                const GifColorType& c = map->Colors[index];
                uint8_t* p = &canvas.pixels[(size_t(d.Top + y) * canvas.width + d.Left + x) * 3];
                p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
            }
        // A frame an optimizer merged into the one before lengthens its delay: the picture
        // stands for every 10 fps frame it lasts, so frame i is still the one shown at i / 10 s.
        // Delays that are not tenths (a size limit's lower rate) are added up, not rounded one
        // by one, so the time does not drift.
        const int until = elapsed + std::max(1, int(gcb.DelayTime));
        while (long(frames.size()) * 10 < until - 5 || long(frames.size()) * 10 <= elapsed)
            frames.push_back(canvas);
        elapsed = until;
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    if (inside(x, y))
                        std::fill_n(
                            &canvas.pixels[(size_t(d.Top + y) * canvas.width + d.Left + x) * 3], 3,
                            0);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    DGifCloseFile(gif, &error);
    return frames;
}

double SquaredError(const Rgb& a, const Rgb& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const int d = a.pixels[i] - b.pixels[i];
        sum += d * d;
    }
    return sum / double(a.pixels.size());
}

// Mean SSIM of the luma (BT.601 weights) over 8 x 8 windows, 4 apart.
double Ssim(const Rgb& a, const Rgb& b) {
    auto luma = [](const Rgb& p) {
        std::vector<float> y(size_t(p.width) * p.height);
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = 0.299f * p.pixels[i * 3] + 0.587f * p.pixels[i * 3 + 1] +
                   0.114f * p.pixels[i * 3 + 2];
        return y;
    };
    const std::vector<float> x = luma(a), z = luma(b);
    const double c1 = 6.5025, c2 = 58.5225; // (0.01 x 255)^2, (0.03 x 255)^2
    double total = 0;
    int windows = 0;
    for (int top = 0; top + 8 <= a.height; top += 4)
        for (int left = 0; left + 8 <= a.width; left += 4) {
            double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    const size_t i = size_t(top + v) * a.width + left + u;
                    sx += x[i], sz += z[i], sxx += x[i] * x[i], szz += z[i] * z[i],
                        sxz += x[i] * z[i];
                }
            const double mx = sx / 64, mz = sz / 64;
            const double vx = sxx / 64 - mx * mx, vz = szz / 64 - mz * mz, cov = sxz / 64 - mx * mz;
            total +=
                (2 * mx * mz + c1) * (2 * cov + c2) / ((mx * mx + mz * mz + c1) * (vx + vz + c2));
            ++windows;
        }
    return windows ? total / windows : 1;
}

struct Score {
    double psnr = 0, ssim = 0;
    size_t frames = 0;
};

// A GIF written smaller than asked (under a size limit), enlarged bilinearly to its source's
// size: it is judged against what was asked for.
Rgb Enlarged(const Rgb& small, const Rgb& like) {
    Rgb big{like.width, like.height, std::vector<uint8_t>(like.pixels.size())};
    for (int y = 0; y < big.height; ++y) {
        const double sy =
            std::clamp((y + 0.5) * small.height / big.height - 0.5, 0.0, double(small.height - 1));
        const int y0 = int(sy), y1 = std::min(y0 + 1, small.height - 1);
        for (int x = 0; x < big.width; ++x) {
            const double sx =
                std::clamp((x + 0.5) * small.width / big.width - 0.5, 0.0, double(small.width - 1));
            const int x0 = int(sx), x1 = std::min(x0 + 1, small.width - 1);
            const double fx = sx - x0, fy = sy - y0;
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int px, int py) {
                    return double(small.pixels[(size_t(py) * small.width + px) * 3 + c]);
                };
                const double v = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                                 (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
                big.pixels[(size_t(y) * big.width + x) * 3 + c] = uint8_t(std::lround(v));
            }
        }
    }
    return big;
}

// GIF frame i shows the time i / 10 s: its source is one of the pictures around 3i of the
// 30 fps clip (lumaflip takes 3i, ffmpeg's fps filter 3i + 1), the best-matching one.
Score Judge(const std::vector<Rgb>& frames, const std::vector<Rgb>& pictures) {
    Score s;
    double total = 0, ssim = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        double best = 1e30;
        const Rgb* match = nullptr;
        Rgb frame = frames[i];
        for (long k = long(i) * 3 - 1; k <= long(i) * 3 + 2; ++k) {
            if (k < 0 || k >= long(pictures.size())) continue;
            const Rgb& p = pictures[size_t(k)];
            if (p.width != frame.width || p.height != frame.height) frame = Enlarged(frames[i], p);
            const double e = SquaredError(frame, p);
            if (e < best) best = e, match = &p;
        }
        if (!match) continue;
        total += best;
        ssim += Ssim(frame, *match);
        ++s.frames;
    }
    const double mse = s.frames ? total / double(s.frames) : 0;
    s.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    s.ssim = s.frames ? ssim / double(s.frames) : 0;
    return s;
}

struct Clip {
    std::string name;
    std::string source; // an ffmpeg lavfi graph
    int width, height;  // of the clip
    int outWidth;       // of the GIF; the height keeps the proportion
    bool stills;        // the still formats are compared on this clip too
};

struct Tool {
    std::string name;
    std::string command; // OUT is replaced by the output, TMP by a scratch folder
    std::string output;  // file or folder
    bool gif;
    bool ours;
};

std::string LoadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0) return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

void Replace(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::vector<Tool> ToolsFor(const Clip& clip, const std::string& in, int outW, int outH) {
    const bool resized = outW != clip.width;
    const std::string ffmpeg = "ffmpeg -nostdin -v error -y -i " + in;
    const std::string size = std::to_string(outW) + ":" + std::to_string(outH);
    // The peers resize as their users do: Lanczos.
    const std::string fps = "fps=10" + (resized ? ",scale=" + size + ":flags=lanczos" : "");
    const std::string lumaflip = Quote(LUMAFLIP_CLI) + " " + in + " --fps 10 -y --quiet" +
                                 (resized ? " --width " + std::to_string(outW) : "") + " -o OUT";
    std::vector<Tool> tools;
    auto ours = [&](const std::string& name, const std::string& options, const std::string& out) {
        tools.push_back({"lumaflip " + name, lumaflip + options, out, true, true});
    };
    ours("Best Quality, dither", "", "best.gif");
    for (int lossy : {4, 8, 16, 32, 64})
        ours("Best, dither, lossy " + std::to_string(lossy), " --lossy " + std::to_string(lossy),
             "best-l" + std::to_string(lossy) + ".gif");
    ours("per frame, dither", " --gif-quality best-per-frame", "frame.gif");
    for (int lossy : {8, 16, 32})
        ours("per frame, dither, lossy " + std::to_string(lossy),
             " --gif-quality best-per-frame --lossy " + std::to_string(lossy),
             "frame-l" + std::to_string(lossy) + ".gif");
    ours("Windows 256, no dither", " --gif-quality windows256 --no-dither", "w256.gif");
    ours("Windows 256, no dither, lossy 32", " --gif-quality windows256 --no-dither --lossy 32",
         "w256-l32.gif");
    // The size limit's choice line goes beside its GIF; a limit nothing meets leaves no GIF.
    for (const char* limit : {"1M", "4M"})
        tools.push_back({std::string("lumaflip --max-size ") + limit,
                         Quote(LUMAFLIP_CLI) + " " + in + " --fps 10 -y" +
                             (resized ? " --width " + std::to_string(outW) : "") + " --max-size " +
                             limit + " -o OUT 2>&1 | grep -a ' limit: ' >OUT.txt; true",
                         std::string("max") + limit + ".gif", true, true});
    tools.push_back(
        {"ffmpeg palettegen/paletteuse",
         ffmpeg + " -vf '" + fps + ",split[a][b];[a]palettegen[p];[b][p]paletteuse' OUT", "pal.gif",
         true, false});
    tools.push_back(
        {"ffmpeg plain GIF", ffmpeg + " -vf " + fps + " OUT", "plain.gif", true, false});
    tools.push_back({"ffmpeg + gifski",
                     "rm -rf TMP && mkdir TMP && " + ffmpeg + " -vf " + fps + " TMP/f%04d.png && " +
                         Quote(GIFSKI) + " --quiet --fps 10 --width " + std::to_string(outW) +
                         " --height " + std::to_string(outH) + " -o OUT TMP/f*.png && rm -rf TMP",
                     "gifski.gif", true, false});
    if (clip.stills && Env("LUMAFLIP_BENCH_STILLS", "1") != "0") {
        tools.push_back({"lumaflip PNG stills", lumaflip + "/f.png", "png-l", false, true});
        tools.push_back({"ffmpeg PNG stills", ffmpeg + " -vf " + fps + " OUT/f%03d.png", "png-f",
                         false, false});
        // lumaflip's PNG stills have 256 colours: this peer writes them so too.
        tools.push_back({"ffmpeg PNG stills, 256 colours",
                         ffmpeg + " -vf '" + fps +
                             ",split[a][b];[a]palettegen=stats_mode=single[p];"
                             "[b][p]paletteuse=new=1' OUT/f%03d.png",
                         "png8-f", false, false});
        tools.push_back({"lumaflip JPEG stills", lumaflip + "/f.jpg", "jpg-l", false, true});
        tools.push_back({"ffmpeg JPEG stills", ffmpeg + " -vf " + fps + " OUT/f%03d.jpg", "jpg-f",
                         false, false});
    }
    // Comma-separated parts of the names to keep.
    const std::string only = "," + Env("LUMAFLIP_BENCH_TOOLS", "") + ",";
    if (only != ",,")
        std::erase_if(tools, [&](const Tool& t) {
            for (size_t at = 1, comma; (comma = only.find(',', at)) != std::string::npos;
                 at = comma + 1)
                if (comma > at && t.name.find(only.substr(at, comma - at)) != std::string::npos)
                    return false;
            return true;
        });
    return tools;
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

uintmax_t Bytes(const fs::path& path) {
    if (fs::is_regular_file(path)) return fs::file_size(path);
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(path)) total += e.file_size();
    return total;
}

struct Row {
    Measure m;
    uintmax_t bytes = 0;
    Score score;
};

// For each peer GIF: the lumaflip settings whose file is no larger, whose PSNR is no lower and
// which take less wall time; or, when none does, how far the nearest ones are.
void Dominance(const std::string& clip, const std::vector<Tool>& tools,
               const std::vector<Row>& rows) {
    for (size_t p = 0; p < tools.size(); ++p) {
        if (tools[p].ours || !tools[p].gif) continue;
        std::string winners;
        for (size_t o = 0; o < tools.size(); ++o)
            if (tools[o].ours && tools[o].gif && rows[o].bytes > 0 &&
                rows[o].bytes <= rows[p].bytes && rows[o].score.psnr >= rows[p].score.psnr &&
                rows[o].m.wall < rows[p].m.wall)
                winners += (winners.empty() ? "" : "; ") + tools[o].name.substr(9);
        std::printf("%-9s %-30s ", clip.c_str(), tools[p].name.c_str());
        if (!winners.empty()) {
            std::printf("dominated by: %s\n", winners.c_str());
            continue;
        }
        // The smallest of ours at the peer's PSNR or better, and the best of ours at its size
        // or smaller.
        const Tool* small = nullptr;
        const Row* smallRow = nullptr;
        const Tool* sharp = nullptr;
        const Row* sharpRow = nullptr;
        for (size_t o = 0; o < tools.size(); ++o) {
            if (!tools[o].ours || !tools[o].gif || rows[o].bytes == 0) continue;
            if (rows[o].score.psnr >= rows[p].score.psnr &&
                (!smallRow || rows[o].bytes < smallRow->bytes))
                small = &tools[o], smallRow = &rows[o];
            if (rows[o].bytes <= rows[p].bytes &&
                (!sharpRow || rows[o].score.psnr > sharpRow->score.psnr))
                sharp = &tools[o], sharpRow = &rows[o];
        }
        std::printf("NOT dominated.");
        if (small)
            std::printf(" At its PSNR or better: %s, size %+.1f %%, wall %.2fx.",
                        small->name.substr(9).c_str(),
                        100.0 * (double(smallRow->bytes) / double(rows[p].bytes) - 1),
                        smallRow->m.wall / rows[p].m.wall);
        if (sharp)
            std::printf(" At its size or smaller: %s, PSNR %+.2f dB, wall %.2fx.",
                        sharp->name.substr(9).c_str(), sharpRow->score.psnr - rows[p].score.psnr,
                        sharpRow->m.wall / rows[p].m.wall);
        std::printf("\n");
    }
}

} // namespace

int main() {
    const bool quick = Env("LUMAFLIP_BENCH_QUICK", "0") != "0";
    const int runs = std::max(1, std::atoi(Env("LUMAFLIP_BENCH_RUNS", quick ? "1" : "3").c_str()));
    const std::string seconds = std::to_string(
        std::clamp(std::atoi(Env("LUMAFLIP_BENCH_SECONDS", quick ? "2" : "10").c_str()), 1, 60));
    const std::string keep = "," + Env("LUMAFLIP_BENCH_CLIPS", "") + ",";
    const fs::path dir =
        fs::temp_directory_path() / ("lumaflip-bench-job-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string d = ":r=30:d=" + seconds;
    const std::vector<Clip> clips = {
        {"noisy", "testsrc2=size=640x360" + d + ",noise=alls=30:allf=t", 640, 360, 640, true},
        // Slow waves of colour, drawn small and scaled up: every run makes the same pictures.
        {"smooth",
         "color=c=black:s=160x90" + d +
             ",format=rgb24,geq=r='128+100*sin(2*PI*(X/160+T/10))':g='128+100*sin(2*PI*(Y/90+T/"
             "7))':b='128+100*cos(2*PI*((X+Y)/250+T/13))',scale=640:360:flags=bicubic",
         640, 360, 640, true},
        {"fractal",
         "mandelbrot=size=640x360:rate=30:end_pts=" + seconds +
             ":start_scale=3:end_scale=0.02:start_x=-0.743643887037151:start_y=0.131825904205330:"
             "maxiter=256:inner=black",
         640, 360, 640, false},
        // A soft lens, a shaking hand and sensor grain over a detailed moving scene.
        {"camera",
         "testsrc2=size=1360x780" + d +
             ",crop=1280:720:40+36*sin(t*1.7):30+26*cos(t*1.3),gblur=sigma=1.2,"
             "noise=alls=8:allf=t",
         1280, 720, 480, false},
        // A phone held upright: a slowly changing backdrop, a moving subject, light grain.
        {"portrait",
         "gradients=size=1080x1920:speed=0.02:seed=1" + d + "[bg];testsrc2=size=540x540" + d +
             "[fg];[bg][fg]overlay=x=270+240*sin(t):y=690+500*cos(t/2),noise=alls=5:allf=t",
         1080, 1920, 360, false},
    };
    std::printf("Whole job: 30 fps H.264 clips of %s s, 10 images a second; median of %d runs.\n"
                "Scored against ffmpeg's accurate full-chroma RGB decode (ImageMagick Lanczos "
                "where resized).\nLoad average at the start: %s (%ld cores here)\n\n",
                seconds.c_str(), runs, LoadAverage().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-9s %-30s %7s %7s %8s %9s %7s %7s\n", "clip", "tool", "wall s", "cpu s",
                "peak MB", "size KB", "PSNR", "SSIM");

    for (const Clip& clip : clips) {
        if (keep != ",," && keep.find("," + clip.name + ",") == std::string::npos) continue;
        const fs::path video = dir / (clip.name + ".mp4");
        Shell("ffmpeg -nostdin -v error -y -f lavfi -i " + Quote(clip.source) + " -frames:v " +
              std::to_string(30 * std::stoi(seconds)) +
              " -c:v libx264 -preset fast -crf 18 -pix_fmt yuv420p " + Quote(video.string()));
        const int outW = clip.outWidth;
        const int outH = int(std::lround(double(clip.height) * outW / clip.width / 2)) * 2;
        const std::vector<Tool> tools = ToolsFor(clip, Quote(video.string()), outW, outH);
        std::vector<std::vector<Measure>> measured(tools.size());
        for (int r = 0; r < runs; ++r)
            for (size_t t = 0; t < tools.size(); ++t) {
                const fs::path out = dir / tools[t].output;
                fs::remove_all(out);
                if (!tools[t].gif) fs::create_directories(out);
                std::string command = tools[t].command;
                Replace(command, "OUT", Quote(out.string()));
                Replace(command, "TMP", Quote((dir / "frames").string()));
                measured[t].push_back(Run(command));
            }
        // Decoded only now: a child forked from a large process would count its pages as its own.
        const std::vector<Rgb> pictures =
            Reference(video, clip.width, clip.height, outW, outH, dir);
        std::vector<Row> rows(tools.size());
        for (size_t t = 0; t < tools.size(); ++t) {
            std::vector<double> wall, cpu, peak;
            for (const Measure& m : measured[t]) {
                wall.push_back(m.wall);
                cpu.push_back(m.cpu);
                peak.push_back(double(m.peakKb));
            }
            rows[t].m = Measure{Median(wall), Median(cpu), long(Median(peak))};
            const fs::path out = dir / tools[t].output;
            const bool limited = tools[t].name.find("--max-size") != std::string::npos;
            if (limited && !fs::exists(out)) {
                std::printf("%-9s %-30s %7.2f %7.2f %8.1f   nothing fits: %s\n", clip.name.c_str(),
                            tools[t].name.c_str(), rows[t].m.wall, rows[t].m.cpu,
                            rows[t].m.peakKb / 1024.0, FirstLine(out.string() + ".txt").c_str());
                continue;
            }
            rows[t].bytes = Bytes(out);
            char psnr[16] = "-", ssim[16] = "-";
            if (tools[t].gif) {
                rows[t].score = Judge(DecodeGif(out.string()), pictures);
                std::snprintf(psnr, sizeof psnr, "%.2f", rows[t].score.psnr);
                std::snprintf(ssim, sizeof ssim, "%.4f", rows[t].score.ssim);
            }
            std::printf("%-9s %-30s %7.2f %7.2f %8.1f %9.0f %7s %7s\n", clip.name.c_str(),
                        tools[t].name.c_str(), rows[t].m.wall, rows[t].m.cpu,
                        rows[t].m.peakKb / 1024.0, double(rows[t].bytes) / 1024.0, psnr, ssim);
            // One plain conversion is the first tool, "Best Quality" as asked.
            if (limited)
                std::printf("%-9s   %.2f x the plain conversion's wall; chose %s\n", "",
                            rows[t].m.wall / std::max(rows[0].m.wall, 1e-9),
                            FirstLine(out.string() + ".txt").c_str());
            std::fflush(stdout);
        }
        Dominance(clip.name, tools, rows);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("Load average at the end: %s\n", LoadAverage().c_str());
    fs::remove_all(dir);
    return 0;
}
