// Copies of decoded pictures against the ffmpeg tool's own BGRA and BGR output of the same
// files, for every width modulo 16: libswscale converts in blocks of pixels and must neither
// leave the last columns out nor write past the last pixel. FFmpeg writes that memory itself,
// out of the sanitizers' sight, so guard bytes watch it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/video/video_source.h"
#include "fixture_videos.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr int kGuardBytes = 64;

struct Clip {
    std::string name; // a shared fixture, or a file of the folder below
    std::string path;
    int width, height;
};

void RunTool(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes ffmpeg's first picture of every clip as raw BGRA and BGR next to the clip, in one run.
void MakeReferences(const std::vector<Clip>& clips) {
    std::string inputs, outputs;
    for (size_t i = 0; i < clips.size(); ++i) {
        inputs += " -i " + ShellQuote(clips[i].path);
        for (const char* format : {"bgra", "bgr24"})
            outputs += " -map " + std::to_string(i) + ":v -frames:v 1 -pix_fmt " + format +
                       " -f rawvideo " + ShellQuote(clips[i].path + "." + format);
    }
    RunTool("ffmpeg -nostdin -v error -y" + inputs + outputs);
}

// The picture the source copied, against ffmpeg's: every pixel of every column.
void ExpectSameAsFFmpeg(const Bitmap& ours, const std::string& reference, int bytes) {
    ASSERT_EQ(reference.size(), size_t{1} * ours.width() * ours.height() * bytes);
    int worst = 0, worstX = 0, worstY = 0, differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const uint8_t* a = ours.row(y) + x * bytes;
            const auto* b =
                reinterpret_cast<const uint8_t*>(reference.data()) + (y * ours.width() + x) * bytes;
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(a[c] - b[c]);
                if (d > 1) ++differing;
                if (d > worst) worst = d, worstX = x, worstY = y;
            }
        }
    }
    EXPECT_LE(worst, 1) << differing << " channel values differ by more than 1; worst at " << worstX
                        << "," << worstY;
}

// The same picture into caller memory with the bitmap's row padding and guards around it: the
// pixels equal the bitmap copy and nothing else changes.
void ExpectRowsCopyStaysInside(TVideoSource& source, const Bitmap& copied) {
    const int rowBytes = copied.width() * copied.bitsPerPixel() / 8;
    const int stride = copied.stride();
    std::vector<uint8_t> memory(kGuardBytes * 2 + size_t{1} * stride * copied.height(), kGuard);
    uint8_t* top = memory.data() + kGuardBytes;
    ASSERT_TRUE(source.CopyPictureToRows(top, stride)) << source.LastError();
    for (int y = 0; y < copied.height(); ++y)
        ASSERT_EQ(std::memcmp(top + y * stride, copied.row(y), rowBytes), 0) << "row " << y;
    int outside = 0;
    for (size_t i = 0; i < memory.size(); ++i) {
        ptrdiff_t offset = static_cast<ptrdiff_t>(i) - kGuardBytes;
        bool picture = offset >= 0 && offset < ptrdiff_t{stride} * copied.height() &&
                       offset % stride < rowBytes;
        if (!picture && memory[i] != kGuard) ++outside;
    }
    EXPECT_EQ(outside, 0) << "bytes written outside the picture";
}

// ffmpeg turns pictures upright by their display matrix: so does the source, asked to.
void CheckClips(const std::vector<Clip>& clips) {
    MakeReferences(clips);
    TVideoSource source;
    ASSERT_TRUE(source.LoadLibraries("")) << source.LastError();
    source.SetUpright(true);
    for (const Clip& clip : clips) {
        ASSERT_TRUE(source.Open(clip.path)) << source.LastError();
        ASSERT_TRUE(source.ReadNextFrame()) << source.LastError();
        for (int bits : {32, 24}) {
            SCOPED_TRACE(clip.name + " at " + std::to_string(bits) + " bits");
            ASSERT_TRUE(source.SetOutputBits(bits));
            Bitmap bitmap;
            ASSERT_TRUE(source.CopyPictureTo(bitmap)) << source.LastError();
            ASSERT_EQ(bitmap.width(), clip.width);
            ASSERT_EQ(bitmap.height(), clip.height);
            ExpectSameAsFFmpeg(bitmap, ReadFile(clip.path + (bits == 32 ? ".bgra" : ".bgr24")),
                               bits / 8);
            ExpectRowsCopyStaysInside(source, bitmap);
        }
    }
}

// Widths 96 to 111 with odd and even heights, in the chroma layouts and depths decoders give.
// FFV1 keeps any size and decodes into frames padded and aligned as every decoder's are.
TEST(PictureCopy, EveryWidthModulo16MatchesFFmpeg) {
    const std::string folder = NewFixtureFolder("widths");
    std::vector<Clip> clips;
    std::string outputs;
    for (const char* format : {"yuv420p", "yuv422p", "yuv444p", "yuv420p10le"}) {
        for (int width = 96; width < 112; ++width) {
            int height = 17 + width % 2;
            std::string name = std::string(format) + "_" + std::to_string(width) + "x" +
                               std::to_string(height) + ".nut";
            clips.push_back({name, folder + "/" + name, width, height});
            outputs += " -vf crop=" + std::to_string(width) + ":" + std::to_string(height) +
                       ":3:5:exact=1,format=" + format + " -c:v ffv1 -frames:v 1 " +
                       ShellQuote(clips.back().path);
        }
    }
    RunTool("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=128x32:rate=1:duration=1" +
            outputs);
    CheckClips(clips);
}

// What phones, cameras and the web give: 1080 and 426 wide (mod 16 = 8 and 10) once wrote past
// the bitmap, 854 (mod 16 = 6) left a black strip on the right. Clips with a display matrix come
// out upright as ffmpeg turns them.
TEST(PictureCopy, PhoneAndWebSizesMatchFFmpeg) {
    const std::string folder = NewFixtureFolder("sizes");
    std::vector<Clip> clips;
    for (auto [name, width, height] : {std::tuple{"portrait_1080x1920.mp4", 1080, 1920},
                                       {"wide_854x480.mp4", 854, 480},
                                       {"mjpeg_426x240.avi", 426, 240},
                                       {"rotate90.mp4", 48, 64},
                                       {"rotate180.mp4", 64, 48},
                                       {"rotate270.mp4", 48, 64},
                                       {"sar4x3_rotate90.mp4", 360, 640}}) {
        // The references go beside a copy in this test's own folder.
        std::string path = folder + "/" + name;
        fs::copy_file(FixturePath(name), path);
        clips.push_back({name, path, width, height});
    }
    CheckClips(clips);
}

} // namespace
