#include "fixture_videos.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Maker = std::function<void(const fs::path& output)>;

// One run that makes one or more files, written into the folder it is given.
struct Fixture {
    std::vector<std::string> names;
    std::function<void(const fs::path& folder)> make;
};

void RunFFmpeg(const std::string& arguments, const fs::path& output) {
    std::string command =
        "ffmpeg -nostdin -v error -y " + arguments + " " + ShellQuote(output.string());
    if (std::system(command.c_str()) != 0) throw std::runtime_error("fixture failed: " + command);
}

// Everything after "ffmpeg -y"; the output path goes last.
Maker Encode(std::string arguments) {
    return [arguments](const fs::path& output) { RunFFmpeg(arguments, output); };
}

// Another fixture through ffmpeg again: "-c copy" and the like.
Maker Remux(std::string base, std::string arguments) {
    return [base, arguments](const fs::path& output) {
        RunFFmpeg("-i " + ShellQuote(FixturePath(base)) + " " + arguments, output);
    };
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Another fixture changed byte by byte.
Maker Edit(std::string base, std::function<void(std::string&)> edit) {
    return [base, edit](const fs::path& output) {
        std::string bytes = ReadFile(FixturePath(base));
        edit(bytes);
        WriteFile(output, bytes);
    };
}

Maker CutAt(std::string base, int percent) {
    return Edit(base,
                [percent](std::string& bytes) { bytes.resize(bytes.size() * percent / 100); });
}

std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

Fixture One(std::string name, Maker make) {
    return {{name}, [name, make](const fs::path& folder) { make(folder / name); }};
}

// Several files from one ffmpeg run: the tool's start-up costs more than encoding these
// small clips. Each output is its own options then its name.
Fixture Outputs(std::string input, std::vector<std::pair<std::string, std::string>> outputs) {
    std::vector<std::string> names;
    for (const auto& output : outputs) names.push_back(output.first);
    return {names, [input, outputs](const fs::path& folder) {
                std::string arguments = input;
                for (auto it = outputs.begin(); it != std::prev(outputs.end()); ++it)
                    arguments += " " + it->second + " " + ShellQuote((folder / it->first).string());
                RunFFmpeg(arguments + " " + outputs.back().second, folder / outputs.back().first);
            }};
}

// Four solid quadrants so that colours, row order and turns all show. No channel is near 0 or
// 255, where a wrong matrix or range would hide in the clipping.
// They start as RGB and are converted once, accurately, to the matrix and range under test.
std::string Quadrants(const std::string& conversion) {
    std::string inputs;
    for (const char* colour : {"0xC03020", "0x30C040", "0x2040C0", "0xE0E0E0"})
        inputs += std::string("-f lavfi -i color=c=") + colour + ":s=32x24:r=25:d=1,format=rgb24 ";
    return inputs + "-filter_complex '[0][1]hstack[top];[2][3]hstack[bottom];[top][bottom]vstack," +
           conversion + "' ";
}

std::string Pattern(const std::string& size, const std::string& rate, const std::string& seconds) {
    return "-f lavfi -i testsrc2=size=" + size + ":rate=" + rate + ":duration=" + seconds + " ";
}

// Options for a clip of the 12 s pattern cut to seconds with a key frame every gop pictures, in
// the codec users meet in that container. Scene-cut key frames are off so the spacing is exact.
std::pair<std::string, std::string>
KeyFrameClip(const std::string& name, const std::string& container, int gop, int seconds) {
    std::string g = std::to_string(gop);
    std::string codec;
    if (container == "webm")
        codec = "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -g " + g + " -keyint_min " + g;
    else if (container == "avi")
        codec = "-c:v mpeg4 -g " + g + " -sc_threshold 1000000000";
    else
        codec = "-c:v libx264 -bf 2 -g " + g + " -keyint_min " + g + " -sc_threshold 0";
    return {name + "." + container, codec + " -pix_fmt yuv420p -t " + std::to_string(seconds)};
}

// The ffmpeg tool's rotate tag turns counter-clockwise; the names give the clockwise turn that
// shows the picture upright, as TVideoStreamInfo::Rotation reports it.
std::string TurnedBy(int clockwise) {
    return "-c copy -metadata:s:v:0 rotate=" + std::to_string((360 - clockwise) % 360);
}

std::vector<Fixture> MakeTable() {
    std::vector<Fixture> table = {
        // The test pattern, 64 x 48, 2 s at 25 pictures a second, in the common codecs.
        // WebM and Matroska give no duration of their own to a stream.
        Outputs(Pattern("64x48", "25", "2"),
                {{"h264.mp4", "-c:v libx264 -bf 2 -g 12 -pix_fmt yuv420p -movflags +faststart"},
                 {"mpeg4.avi", "-c:v mpeg4"},
                 {"vp9.webm", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8"},
                 {"mjpeg.mov", "-c:v mjpeg"},
                 {"mpeg2.ts", "-c:v mpeg2video -bf 2"}}),
        One("ntsc.mp4", Encode(Pattern("64x48", "30000/1001", "1") + "-c:v libx264 -bf 2")),
        One("rate60.mp4", Encode(Pattern("64x48", "60", "1") + "-c:v libx264 -pix_fmt yuv420p")),
        Outputs(Pattern("64x48", "25", "1"),
                {{"raw.h264", "-c:v libx264 -f h264"}, {"sequence/img%03d.png", ""}}),
        // Written with a codec tag that the reading side maps to no codec at all.
        One("nodecoder.nut", Encode(Pattern("64x48", "25", "0.2") + "-c:v a64multi -f nut")),
        One("audio.wav", Encode("-f lavfi -i sine=duration=1 -c:a pcm_s16le")),

        // Phone and web sizes: widths that are not multiples of 16.
        One("portrait_1080x1920.mp4", Encode(Pattern("1080x1920", "30", "0.5") +
                                             "-c:v libx264 -preset ultrafast -pix_fmt yuv420p")),
        One("wide_854x480.mp4", Encode(Pattern("854x480", "25", "1") +
                                       "-c:v libx264 -preset ultrafast -pix_fmt yuv420p")),
        One("mjpeg_426x240.avi", Encode(Pattern("426x240", "25", "0.2") + "-c:v mjpeg")),
        // Pixels a third wider than high: 640 x 360 shows as 853 x 360.
        One("sar4x3.mp4", Encode(Pattern("640x360", "25", "1") +
                                 "-vf setsar=4/3 -c:v libx264 -preset ultrafast -pix_fmt yuv420p")),
        One("sar4x3_rotate90.mp4", Remux("sar4x3.mp4", TurnedBy(90))),

        // Colours under each matrix and range; the H.264 decoder gives full range as its own
        // pixel format, VP9 as a range tag.
        One("quad601.mp4", Encode(Quadrants("scale=flags=accurate_rnd,format=yuv420p") +
                                  "-c:v libx264 -qp 0 -colorspace smpte170m -color_range tv")),
        One("quad709.mp4",
            Encode(
                Quadrants(
                    "scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd,format=yuv420p") +
                "-c:v libx264 -qp 0 -colorspace bt709 -color_range tv")),
        One("quadfull.mp4",
            Encode(Quadrants("scale=out_range=full:flags=accurate_rnd,format=yuvj420p") +
                   "-c:v libx264 -qp 0 -color_range pc")),
        One("quadfull.webm",
            Encode(Quadrants("scale=out_range=full:flags=accurate_rnd,format=yuv420p") +
                   "-c:v libvpx-vp9 -lossless 1 -color_range pc")),
        // The quadrants with a display matrix, as phones write it.
        {{"rotate90.mp4", "rotate180.mp4", "rotate270.mp4"},
         [](const fs::path& folder) {
             Outputs("-i " + ShellQuote(FixturePath("quad601.mp4")),
                     {{"rotate90.mp4", TurnedBy(90)},
                      {"rotate180.mp4", TurnedBy(180)},
                      {"rotate270.mp4", TurnedBy(270)}})
                 .make(folder);
         }},

        // Damaged and odd files.
        One("empty.mp4", [](const fs::path& output) { WriteFile(output, ""); }),
        One("random.avi",
            [](const fs::path& output) { WriteFile(output, RandomBytes(16384, 2024)); }),
        One("truncated.mp4", CutAt("h264.mp4", 50)),
        // 300 pictures with x264's own key-frame spacing and the index in front, cut short.
        One("h264_300.mp4",
            Encode(Pattern("320x240", "25", "12") +
                   "-c:v libx264 -preset veryfast -pix_fmt yuv420p -movflags +faststart")),
        One("truncated_50.mp4", CutAt("h264_300.mp4", 50)),
        One("truncated_5.mp4", CutAt("h264_300.mp4", 5)),
        // A stretch of noise in the middle of the pictures.
        One("corrupt.mp4", Edit("h264.mp4",
                                [](std::string& bytes) {
                                    std::string noise = RandomBytes(bytes.size() / 8, 7);
                                    bytes.replace(bytes.size() / 2, noise.size(), noise);
                                })),
        One("spaces 'single' \"double\" ünï.mp4", Remux("h264.mp4", "-c copy")),
        // Every picture its own JPEG at its own time, then 8 KB of noise in the middle: a few
        // pictures around 5 s do not decode, the later ones keep their times.
        One("mjpeg_10s.mov", Encode(Pattern("320x240", "10", "10") + "-c:v mjpeg")),
        One("mjpeg_10s_damaged.mov", Edit("mjpeg_10s.mov",
                                          [](std::string& bytes) {
                                              std::string noise = RandomBytes(8192, 7);
                                              bytes.replace(bytes.size() / 2, noise.size(), noise);
                                          })),
        // Variable rate, as phones record: 60 pictures a second for 3 s, 10 a second for 4 s,
        // then 60 again (40 on average).
        One("vfr.mp4", Encode(Pattern("64x48", "60", "10") +
                              "-vf \"select='lt(t,3)+gte(t,7)+not(mod(n,6))'\" -fps_mode vfr "
                              "-c:v libx264 -pix_fmt yuv420p")),
    };

    // Key frames 2 s and 10 s apart, and only one, in every container a seek treats its own way.
    std::vector<std::pair<std::string, std::string>> keyFrameClips;
    for (const char* container : {"mp4", "mkv", "webm", "avi", "ts"}) {
        keyFrameClips.push_back(KeyFrameClip("keyframes_2s", container, 50, 5));
        keyFrameClips.push_back(KeyFrameClip("keyframes_10s", container, 250, 12));
        keyFrameClips.push_back(KeyFrameClip("keyframe_once", container, 1000, 4));
    }
    // First in the table, so first made: the longest run.
    table.insert(table.begin(), Outputs(Pattern("64x48", "25", "12"), keyFrameClips));
    return table;
}

const std::vector<Fixture>& Table() {
    static const std::vector<Fixture> table = MakeTable();
    return table;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumaflip-video-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create " + pattern);
        path_ = buffer.data();
    }
    ~TemporaryFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& ProcessFolder() {
    static TemporaryFolder folder;
    return folder.path();
}

// Shared by every test of a ctest run, else this process's own.
const fs::path& VideoFolder() {
    static const fs::path folder = [] {
        const char* shared = std::getenv("LUMAFLIP_FIXTURE_VIDEOS");
        if (!shared || !*shared) return ProcessFolder();
        fs::create_directories(shared);
        return fs::path(shared);
    }();
    return folder;
}

// Made under a private name and renamed into place, so that test processes sharing the folder
// never see half a file. A name with a folder ("sequence/img%03d.png") is made as that folder.
void MakeInPlace(const Fixture& fixture, const fs::path& folder) {
    static std::atomic<int> serial = 0;
    fs::path work =
        folder / (".making-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    try {
        for (const std::string& name : fixture.names)
            fs::create_directories((work / name).parent_path());
        fixture.make(work);
        for (const std::string& name : fixture.names) {
            fs::path unit = *fs::path(name).begin();
            std::error_code ec;
            fs::rename(work / unit, folder / unit, ec);
            if (ec && !fs::exists(folder / unit)) throw fs::filesystem_error("fixture", ec);
        }
    } catch (...) {
        std::error_code ec;
        fs::remove_all(work, ec);
        throw;
    }
    fs::remove_all(work);
}

} // namespace

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    for (const Fixture& fixture : Table())
        names.insert(names.end(), fixture.names.begin(), fixture.names.end());
    return names;
}

std::string FixturePath(const std::string& name) {
    // One flag a run of the table: its files are made once in this process, whoever asks.
    static std::vector<std::once_flag> made(Table().size());
    static const std::map<std::string, size_t> byName = [] {
        std::map<std::string, size_t> map;
        for (size_t i = 0; i < Table().size(); ++i)
            for (const std::string& name : Table()[i].names) map[name] = i;
        return map;
    }();
    auto found = byName.find(name);
    if (found == byName.end()) throw std::runtime_error("no fixture named " + name);

    const fs::path& folder = VideoFolder();
    const Fixture& fixture = Table()[found->second];
    std::call_once(made[found->second], [&] {
        for (const std::string& each : fixture.names) {
            if (!fs::exists(folder / *fs::path(each).begin())) {
                MakeInPlace(fixture, folder);
                return;
            }
        }
    });
    return (folder / name).string();
}

std::string NewFixtureFolder(const std::string& name) {
    fs::path path = ProcessFolder() / name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path.string();
}
