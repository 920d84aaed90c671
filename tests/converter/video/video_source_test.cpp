/*
 * Runs TVideoSource against real files in several containers and codecs and checks its whole life:
 * open, report, read, seek, copy and fail. The tests work on a source with its libraries loaded,
 * open generated fixtures by name and read pictures until the source says no. Besides return
 * values they pin down the exact LastError texts, so a reworded message breaks them. Expected
 * sizes, rates and counts follow from the ffmpeg recipes behind the fixtures, and a changed recipe
 * needs changed numbers here.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/video/video_source.h"
#include "fixture_videos.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no open file or error text carries over
// from one test to another.
class VideoSourceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running on a source without libraries.
    void SetUp() override { ASSERT_TRUE(source.LoadLibraries("")) << source.LastError(); }

    // Several tests call this repeatedly on the same source: opening again replaces the file that
    // was open.
    void OpenFixture(const std::string& name) {
        ASSERT_TRUE(source.Open(FixturePath(name))) << source.LastError();
    }

    // Presentation times of every picture up to the end of the input.
    std::vector<int64_t> ReadAll() {
        // The loop ends at the first false, whether that is the end of the input or an error, so
        // callers look at LastError to tell them apart.
        std::vector<int64_t> times;
        while (source.ReadNextFrame()) times.push_back(source.FramePtsUs());
        return times;
    }

    TVideoSource source;
};

// A duration of -1 means the source reports none: raw.h264 has neither duration, and vp9.webm has
// one for the file but not for the stream.
struct FormatCase {
    const char* file;
    int width, height, rateNum, rateDen;
    int64_t durationUs, streamDurationUs;
    int frames;
    bool timestamps; // pictures carry their times
};

// Each container and codec opens, reports its stream and returns every encoded picture once,
// in presentation order, B-frames included.
TEST_F(VideoSourceTest, OpensReportsAndReadsEveryPictureOnce) {
    // Counts are rate times length, such as 25 x 2 = 50. For ntsc.mp4, 30 pictures of 1001/30000 s
    // last 1.001 s, hence 1001000 although the recipe asks for one second.
    const FormatCase cases[] = {
        {"h264.mp4", 64, 48, 25, 1, 2000000, 2000000, 50, true},
        {"mpeg4.avi", 64, 48, 25, 1, 2000000, 2000000, 50, true},
        {"vp9.webm", 64, 48, 25, 1, 2000000, -1, 50, true},
        {"mjpeg.mov", 64, 48, 25, 1, 2000000, 2000000, 50, true},
        {"mpeg2.ts", 64, 48, 25, 1, 2000000, 2000000, 50, true},
        {"ntsc.mp4", 64, 48, 30000, 1001, 1001000, 1001000, 30, true},
        {"raw.h264", 64, 48, 25, 1, -1, -1, 25, false},
        {"sequence/img%03d.png", 64, 48, 25, 1, 1000000, 1000000, 25, true},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        OpenFixture(c.file);
        EXPECT_EQ(source.VideoStreamCount(), 1);
        TFileStreamInfo file;
        source.GetFileInfo(file);
        EXPECT_EQ(file.DurationUs, c.durationUs);
        TVideoStreamInfo video;
        source.GetVideoInfo(video);
        EXPECT_EQ(video.Width, c.width);
        EXPECT_EQ(video.Height, c.height);
        EXPECT_EQ(video.FrameRateNum, c.rateNum);
        EXPECT_EQ(video.FrameRateDen, c.rateDen);
        EXPECT_EQ(video.StreamDurationUs, c.streamDurationUs);
        // Opening decodes nothing that can be copied yet, so there is no picture and no time until
        // the first read.
        EXPECT_FALSE(source.PictureReady());
        EXPECT_EQ(source.FramePtsUs(), kNoTimeUs);

        std::vector<int64_t> times = ReadAll();
        // This must be fatal, because the loop below indexes times up to c.frames.
        ASSERT_EQ(times.size(), static_cast<size_t>(c.frames));
        EXPECT_EQ(source.LastError(), "stream eof reached.");
        EXPECT_TRUE(source.AtEof());
        EXPECT_TRUE(source.PictureReady()); // the last picture stays for copying
        if (c.timestamps) {
            for (int i = 0; i < c.frames; ++i) {
                // Adding half the divisor rounds to the nearest microsecond. Picture 1 of ntsc.mp4
                // gives (2002000000 + 30000) / 60000 = 33367, where the exact time is 33366.67.
                // The products outgrow 32 bits, so the arithmetic is in int64_t.
                int64_t expected =
                    (i * int64_t{1000000} * c.rateDen * 2 + c.rateNum) / (2 * int64_t{c.rateNum});
                ASSERT_NEAR(times[i], expected, 1) << "picture " << i;
            }
        }
    }
}

TEST_F(VideoSourceTest, EndOfStreamRepeatsUntilTheNextSeek) {
    OpenFixture("h264.mp4");
    ReadAll();
    int64_t position = source.BytePosition();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(source.ReadNextFrame());
        EXPECT_EQ(source.LastError(), "stream eof reached.");
        EXPECT_EQ(source.BytePosition(), position); // nothing more is read
    }
    // A seek must clear the end state in the source and its decoder, or the second pass would
    // return fewer than the 50 pictures.
    ASSERT_TRUE(source.Seek(0)) << source.LastError();
    EXPECT_FALSE(source.AtEof());
    EXPECT_EQ(ReadAll().size(), 50u);
}

TEST_F(VideoSourceTest, SeekResetsThePictureAndMovesNearThePosition) {
    OpenFixture("mpeg2.ts");
    Bitmap bitmap;
    EXPECT_FALSE(source.CopyPictureTo(bitmap));
    EXPECT_EQ(source.LastError(), "picture not ready, please decode first");

    // Reading a few pictures first gives the seek a ready picture and a time to discard.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(source.ReadNextFrame());
    ASSERT_TRUE(source.Seek(1000000)) << source.LastError();
    EXPECT_FALSE(source.PictureReady());
    EXPECT_FALSE(source.AtEof());
    EXPECT_EQ(source.FramePtsUs(), kNoTimeUs);
    EXPECT_FALSE(source.CopyPictureTo(bitmap));
    EXPECT_EQ(source.LastError(), "picture not ready, please decode first");
    ASSERT_TRUE(source.ReadNextFrame());
    // A seek lands where decoding can start, which need not be the exact position, so half a
    // second either way is accepted.
    EXPECT_NEAR(source.FramePtsUs(), 1000000, 500000);

    // A negative position is the start.
    ASSERT_TRUE(source.Seek(-3000000)) << source.LastError();
    ASSERT_TRUE(source.ReadNextFrame());
    EXPECT_EQ(source.FramePtsUs(), 0);
}

TEST_F(VideoSourceTest, RefusesWhatCannotBeDone) {
    // Before any Open the queries and actions fail with one message, and numeric results read -1.
    TVideoStreamInfo video;
    source.GetVideoInfo(video);
    EXPECT_EQ(source.LastError(), "file not loaded.");
    EXPECT_EQ(video.Width, -1);
    EXPECT_FALSE(source.Seek(0));
    EXPECT_EQ(source.LastError(), "file not loaded.");
    EXPECT_FALSE(source.ReadNextFrame());
    EXPECT_EQ(source.LastError(), "file not loaded.");
    EXPECT_EQ(source.BytePosition(), -1);

    // An image sequence opens and reads like a video but has no seeking, and the refusal names the
    // format.
    OpenFixture("sequence/img%03d.png");
    EXPECT_FALSE(source.Seek(0));
    EXPECT_EQ(source.LastError(), "\"image2\" format cannot to be seeked.");

    OpenFixture("h264.mp4");
    // The position is 100 seconds in a file of two. The message gives it in seconds with three
    // decimals.
    EXPECT_FALSE(source.Seek(100000000));
    EXPECT_EQ(source.LastError(), "could not seek to position 100.000 seconds");

    // A refused depth leaves the earlier setting, 24, in force.
    EXPECT_FALSE(source.SetOutputBits(16));
    EXPECT_EQ(source.LastError(), "Invalid BitsPixel 16");
    EXPECT_EQ(source.OutputBits(), 24);
}

// A file without video is no error for Open. The video calls then answer with their own message,
// not with the one for a file that is not loaded.
TEST_F(VideoSourceTest, AudioOnlyFileOpensWithoutVideo) {
    OpenFixture("audio.wav");
    EXPECT_EQ(source.VideoStreamCount(), 0);
    TFileStreamInfo file;
    source.GetFileInfo(file);
    EXPECT_EQ(file.DurationUs, 1000000);
    TVideoStreamInfo video;
    source.GetVideoInfo(video);
    EXPECT_EQ(source.LastError(), "no video stream.");
    // A braced list needs one element type, so the int fields are widened to match the duration.
    for (int64_t field : {int64_t{video.Width}, int64_t{video.Height}, int64_t{video.FrameRateNum},
                          int64_t{video.FrameRateDen}, video.StreamDurationUs})
        EXPECT_EQ(field, -1);
    EXPECT_FALSE(source.ReadNextFrame());
    EXPECT_EQ(source.LastError(), "no video stream.");
}

TEST_F(VideoSourceTest, BadFilesFailWithTheirMessage) {
    for (const char* name : {"empty.mp4", "random.avi"}) {
        SCOPED_TRACE(name);
        std::string path = FixturePath(name);
        EXPECT_FALSE(source.Open(path));
        // The text is the path followed by FFmpeg's own description of the error.
        EXPECT_EQ(source.LastError(), path + ": Invalid data found when processing input");
        // A failed Open leaves the source without a file, so reading reports that instead of
        // repeating the open error.
        EXPECT_FALSE(source.ReadNextFrame());
        EXPECT_EQ(source.LastError(), "file not loaded.");
    }
    std::string missing = FixturePath("h264.mp4") + ".missing";
    EXPECT_FALSE(source.Open(missing));
    EXPECT_EQ(source.LastError(), missing + ": No such file or directory");

    // The first half of a file still gives its pictures, then a clean end.
    OpenFixture("truncated.mp4");
    // How many pictures fit into half the bytes depends on the encoder, so just the bounds are
    // checked.
    size_t pictures = ReadAll().size();
    EXPECT_GT(pictures, 0u);
    EXPECT_LT(pictures, 50u);
    EXPECT_EQ(source.LastError(), "stream eof reached.");
}

TEST_F(VideoSourceTest, BytePositionFollowsReading) {
    OpenFixture("mpeg4.avi");
    // The position is already valid after opening and must grow as pictures are read. Ten of the
    // 50 leave the end of the file well ahead.
    int64_t start = source.BytePosition();
    EXPECT_GE(start, 0);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(source.ReadNextFrame());
    EXPECT_GT(source.BytePosition(), start);
}

struct ColourCase {
    const char* file;
    int bits;
};

// Solid quadrants come back in their colours whatever the matrix and range the file is tagged
// with; the top row of the picture is the top row of the bitmap.
TEST_F(VideoSourceTest, CopyGivesThePictureColoursTopRowFirst) {
    const ColourCase cases[] = {{"quad601.mp4", 24},
                                {"quad601.mp4", 32},
                                {"quad709.mp4", 32},
                                {"quadfull.mp4", 24},
                                {"quadfull.webm", 32}};
    struct Probe {
        int x, y;
        RgbColor colour;
    };
    // The points are the centres of the 32x24 tiles: 16 and 32 + 16 = 48 across, 12 and 24 + 12 =
    // 36 down. They stay clear of the edges, where halved chroma resolution mixes neighbours. An
    // upside-down copy would put the blue of the third probe at the first.
    const Probe probes[] = {{16, 12, {0xC0, 0x30, 0x20}},
                            {48, 12, {0x30, 0xC0, 0x40}},
                            {16, 36, {0x20, 0x40, 0xC0}},
                            {48, 36, {0xE0, 0xE0, 0xE0}}};
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.bits) + " bits");
        OpenFixture(c.file);
        ASSERT_TRUE(source.SetOutputBits(c.bits));
        ASSERT_TRUE(source.ReadNextFrame()) << source.LastError();
        Bitmap bitmap(3, 3, PixelFormat::Indexed8); // replaced by the copy
        ASSERT_TRUE(source.CopyPictureTo(bitmap)) << source.LastError();
        ASSERT_EQ(bitmap.width(), 64);
        ASSERT_EQ(bitmap.height(), 48);
        EXPECT_EQ(bitmap.bitsPerPixel(), c.bits);
        for (const Probe& p : probes) {
            RgbColor got = bitmap.pixel(p.x, p.y);
            // Going to 8-bit YUV and back rounds more than once, so three steps of error are
            // allowed. A wrong matrix or range moves these colours further.
            EXPECT_NEAR(got.r, p.colour.r, 3) << "at " << p.x << "," << p.y;
            EXPECT_NEAR(got.g, p.colour.g, 3) << "at " << p.x << "," << p.y;
            EXPECT_NEAR(got.b, p.colour.b, 3) << "at " << p.x << "," << p.y;
        }
    }
}

} // namespace
