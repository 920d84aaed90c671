/*
 * Makes small media files for tests on demand by running the ffmpeg command-line tool through the
 * shell, and hands back their paths. A requested name goes through FixturePath to Make, which
 * looks for it in a table of ffmpeg arguments first and then among the fixtures built by hand. The
 * files share one temporary folder, created at first use and removed when static objects are
 * destroyed. Failures travel as exceptions to the caller.
 */
#include "fixture_videos.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Four solid quadrants so that colours and row order both show. No channel is near 0 or 255,
// where a wrong matrix or range would hide in the clipping.
// They start as RGB and are converted once, accurately, to the matrix and range under test.
std::string Quadrants(const std::string& conversion) {
    std::string inputs;
    for (const char* colour : {"0xC03020", "0x30C040", "0x2040C0", "0xE0E0E0"})
        inputs += std::string("-f lavfi -i color=c=") + colour + ":s=32x24:r=25:d=1,format=rgb24 ";
    // Two 32x24 tiles side by side make 64x24, and two such rows make 64x48. The single quotes
    // keep the shell from reading the brackets and semicolons.
    return inputs + "-filter_complex '[0][1]hstack[top];[2][3]hstack[bottom];[top][bottom]vstack," +
           conversion + "' ";
}
const std::string kPattern = "-f lavfi -i testsrc2=size=64x48:rate=25:duration=2 ";

// Everything after "ffmpeg -y", the output path last.
const std::map<std::string, std::string> kRecipes = {
    {"h264.mp4", kPattern + "-c:v libx264 -bf 2 -g 12 -pix_fmt yuv420p -movflags +faststart"},
    {"mpeg4.avi", kPattern + "-c:v mpeg4"},
    {"vp9.webm", kPattern + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8"},
    {"mjpeg.mov", kPattern + "-c:v mjpeg"},
    {"mpeg2.ts", kPattern + "-c:v mpeg2video -bf 2"},
    {"ntsc.mp4", "-f lavfi -i testsrc2=size=64x48:rate=30000/1001:duration=1 -c:v libx264 -bf 2"},
    {"raw.h264", "-f lavfi -i testsrc2=size=64x48:rate=25:duration=1 -c:v libx264 -f h264"},
    {"audio.wav", "-f lavfi -i sine=duration=1 -c:a pcm_s16le"},
    {"quad601.mp4", Quadrants("scale=flags=accurate_rnd,format=yuv420p") +
                        "-c:v libx264 -qp 0 -colorspace smpte170m -color_range tv"},
    {"quad709.mp4",
     Quadrants("scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd,format=yuv420p") +
         "-c:v libx264 -qp 0 -colorspace bt709 -color_range tv"},
    // The H.264 decoder gives full range as its own pixel format, VP9 as a range tag.
    {"quadfull.mp4", Quadrants("scale=out_range=full:flags=accurate_rnd,format=yuvj420p") +
                         "-c:v libx264 -qp 0 -color_range pc"},
    {"quadfull.webm", Quadrants("scale=out_range=full:flags=accurate_rnd,format=yuv420p") +
                          "-c:v libvpx-vp9 -lossless 1 -color_range pc"},
};

class FixtureFolder {
public:
    FixtureFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumaflip-video-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable,
        // null-terminated copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create " + pattern);
        path_ = buffer.data();
    }
    ~FixtureFolder() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& Folder() {
    // A local static is built on the first call, so a run that asks for no fixture creates no
    // folder.
    static FixtureFolder folder;
    return folder.path();
}

void RunFFmpeg(const std::string& arguments, const fs::path& output) {
    // With -y a partial file from a failed attempt is overwritten without a question, and -nostdin
    // keeps ffmpeg off the test's input.
    std::string command = "ffmpeg -nostdin -v error -y " + arguments + " '" + output.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("fixture failed: " + command);
}

void Make(const std::string& name, const fs::path& path) {
    if (auto recipe = kRecipes.find(name); recipe != kRecipes.end()) {
        RunFFmpeg(recipe->second, path);
    } else if (name == "empty.mp4") {
        std::ofstream(path, std::ios::binary);
    } else if (name == "random.avi") {
        // A fixed seed gives the same bytes on every run, since the standard defines this
        // generator's sequence.
        std::mt19937 random(2024);
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 16384; ++i) out.put(static_cast<char>(random() & 0xFF));
    } else if (name == "truncated.mp4") {
        // Goes back through FixturePath, so the whole file is made first if no test has asked for
        // it. Its recipe uses faststart, which puts the index ahead of the pictures, so the first
        // half can still be opened.
        fs::path whole = FixturePath("h264.mp4");
        fs::copy_file(whole, path);
        fs::resize_file(path, fs::file_size(whole) / 2);
    } else if (name == "sequence/img%03d.png") {
        // The path is a pattern, not a file: ffmpeg fills in the number and writes 25 images, but
        // it does not create their folder.
        fs::create_directories(path.parent_path());
        RunFFmpeg("-f lavfi -i testsrc2=size=64x48:rate=25:duration=1", path);
    } else {
        throw std::runtime_error("no fixture named " + name);
    }
}

} // namespace

std::string FixturePath(const std::string& name) {
    fs::path path = Folder() / name;
    static std::map<std::string, bool> made;
    // The lookup inserts false for a new name. It turns true after Make returns, so a throw leaves
    // it false and the next request tries again.
    if (!made[name]) {
        Make(name, path);
        made[name] = true;
    }
    return path.string();
}

std::string NewFixtureFolder(const std::string& name) {
    fs::path path = Folder() / name;
    // Clearing first makes a second call with the same name return an empty folder too.
    fs::remove_all(path);
    fs::create_directories(path);
    return path.string();
}
