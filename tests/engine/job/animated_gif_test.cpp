#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/job/animated_gif.h"
#include "support/gif_reader.h"
#include "support/temp_dir.h"

namespace {

// Six 40 x 30 frames: a gradient with a grainy patch that changes a little from frame to frame
// (what a tolerance leaves out), a square that moves, and one frame that repeats the one before
// (merged away, its time going to the frame before).
std::vector<Bitmap> Frames() {
    std::vector<Bitmap> frames;
    uint32_t seed = 12345;
    for (int f = 0; f < 6; ++f) {
        const int step = f == 3 ? 2 : f;
        Bitmap b(40, 30, PixelFormat::Bgr24);
        for (int y = 0; y < 30; ++y) {
            uint8_t* p = b.row(y);
            for (int x = 0; x < 40; ++x, p += 3) {
                p[0] = static_cast<uint8_t>(x * 6);
                p[1] = static_cast<uint8_t>(y * 8);
                p[2] = static_cast<uint8_t>(90 + x * 2 + y);
                if (x >= 24 && y >= 16) {
                    seed = seed * 1103515245u + 12345u;
                    const int grain = static_cast<int>((seed >> 16) % 15) - 7;
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>(std::clamp(p[c] + grain * 3, 0, 255));
                }
                if (x >= 4 + 3 * step && x < 14 + 3 * step && y >= 4 && y < 12) {
                    p[0] = 30;
                    p[1] = 200;
                    p[2] = 240;
                }
            }
        }
        if (f == 3)
            frames.push_back(frames.back());
        else
            frames.push_back(std::move(b));
    }
    return frames;
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// The bytes of one small animation for every entry of the quality list, with and without
// dither and tolerance, as the writer has always written them: a change of any step between
// the picture and the file (reduction, optimizer, colour tables, coding) shows here.
TEST(AnimatedGifBytes, EveryQualityDitherAndToleranceKeepsItsBytes) {
    struct Case {
        int quality;
        bool dither;
        int lossy;
        uint64_t hash;
    };
    const Case cases[] = {
        {0, false, 0, 0x74cf5b521326b20bull}, {0, false, 32, 0x5a8b9429f1e393d0ull},
        {0, true, 0, 0x65e7ae010f8d2100ull},  {0, true, 32, 0xaf37515c0b0333d7ull},
        {1, false, 0, 0x31da19c317306109ull}, {1, false, 32, 0x6a4c6df863fe0d48ull},
        {1, true, 0, 0x1775b56b44a8b95bull},  {1, true, 32, 0x3a6a7850e90e8480ull},
        {2, false, 0, 0x6c629ea192f36baeull}, {2, false, 32, 0xf007a32a20b8ed65ull},
        {2, true, 0, 0x66f61f94c25e3158ull},  {2, true, 32, 0xc361c19c03a16239ull},
        {3, false, 0, 0x9439b96ec9d4282full}, {3, false, 32, 0xbbe80e3d4ff91f6aull},
        {3, true, 0, 0x4d1fa4449f6e7c1full},  {3, true, 32, 0x431ded6185f8d028ull},
        {4, false, 0, 0x2f29c9e5bb1baa67ull}, {4, false, 32, 0x7b9a7c6262587c66ull},
        {4, true, 0, 0x409a08e2548c789full},  {4, true, 32, 0x409a08e2548c789full},
        {5, false, 0, 0x167e7c421e35fbafull}, {5, false, 32, 0x62e1b84b602d3d8dull},
        {5, true, 0, 0x39800a6812b836ceull},  {5, true, 32, 0x73ad1078b6063638ull},
        {6, false, 0, 0x45dc3c521dc04a1eull}, {6, false, 32, 0x45dc3c521dc04a1eull},
        {6, true, 0, 0x609cc97755535212ull},  {6, true, 32, 0x609cc97755535212ull},
        {7, false, 0, 0xaf92cb9336d9a297ull}, {7, false, 32, 0x3a76fdac2d7d495full},
        {7, true, 0, 0xc8db66a8efe7ca3dull},  {7, true, 32, 0xb3a9eb6e7f599144ull},
    };
    TempDir dir;
    const std::vector<Bitmap> frames = Frames();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << ", dither " << c.dither
                                        << ", lossy " << c.lossy);
        OutputSettings s;
        s.Palette = static_cast<GifPalette>(c.quality); // the list's order
        s.Dither = c.dither;
        s.Lossy = c.lossy;
        s.Threads = 2;
        TAnimatedGif gif(s, false, static_cast<int64_t>(frames.size()));
        for (const Bitmap& frame : frames) gif.Add(frame);
        const std::string path = dir.file("a.gif");
        gif.Save(path, nullptr);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_EQ(DecodeGif(bytes).error, "");
        EXPECT_EQ(Fnv1a(bytes), c.hash);
    }
}

// Without looping and without delay the frames need no extension block at all: the file is
// then an 87a one, written by the same path.
TEST(AnimatedGifBytes, NoLoopingAndNoDelayKeepTheirBytes) {
    TempDir dir;
    const std::vector<Bitmap> frames = Frames();
    for (int threads : {1, 2}) {
        OutputSettings s;
        s.Palette = GifPalette::Netscape216;
        s.LoopCount = 1; // plays once: no looping block
        s.DelayCentiseconds = 0;
        s.Threads = threads;
        TAnimatedGif gif(s, false, static_cast<int64_t>(frames.size()));
        for (const Bitmap& frame : frames) gif.Add(frame);
        const std::string path = dir.file("a.gif");
        gif.Save(path, nullptr);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        const DecodedGif decoded = DecodeGif(bytes);
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.version, "GIF87a");
        EXPECT_EQ(Fnv1a(bytes), 0xed7baa1913cf9944ull);
    }
}
