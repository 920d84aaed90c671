/*
 * Runs TVideoSource against fixture files and checks what it reports, which pictures it returns
 * and how it fails. The tests follow one path: load the libraries, open a file, read pictures one
 * by one, then copy the current picture into a bitmap or seek. State lives in the source, so
 * reading to the end, seeking and reopening are checked through the picture flag, the time, the
 * byte position and the last error text. Expected picture counts come from tables, or from the
 * ffprobe tool for files cut short.
 */
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/video/video_source.h"
#include "fixture_videos.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no open file or setting passes from one
// test to the next; within a test, the loops reopen files on the same source.
class VideoSourceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(source.LoadLibraries("")) << source.LastError(); }

    // ASSERT returns from the function it stands in, which is why this helper is void; a failed
    // open ends the helper, not the test that called it.
    void OpenFixture(const std::string& name) {
        ASSERT_TRUE(source.Open(FixturePath(name))) << source.LastError();
    }

    // Presentation times of every picture up to the end of the input.
    std::vector<int64_t> ReadAll() {
        // ReadNextFrame also returns false on an error, so callers that need a clean end check
        // LastError() or AtEof() afterwards.
        std::vector<int64_t> times;
        while (source.ReadNextFrame()) times.push_back(source.FramePtsUs());
        return times;
    }

    TVideoSource source;
};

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
    // -1 stands for a duration that is not known: vp9.webm has none for its stream, raw.h264 none
    // at all. In ntsc.mp4, 30 pictures at 30000/1001 per second last 1.001 s.
    const FormatCase cases[] = {
        {"h264.mp4", 64, 48, 25, 1, 2000000, 2000000, 50, true},
        {"spaces 'single' \"double\" ünï.mp4", 64, 48, 25, 1, 2000000, 2000000, 50, true},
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
        // After Open there is no current picture, and so no time, until the first read; in later
        // rounds this also shows that the previous file's last picture is gone.
        EXPECT_FALSE(source.PictureReady());
        EXPECT_EQ(source.FramePtsUs(), kNoTimeUs);

        std::vector<int64_t> times = ReadAll();
        // The count must hold before the loop below indexes times up to c.frames.
        ASSERT_EQ(times.size(), static_cast<size_t>(c.frames));
        EXPECT_EQ(source.LastError(), "stream eof reached.");
        EXPECT_TRUE(source.AtEof());
        EXPECT_TRUE(source.PictureReady()); // the last picture stays for copying
        if (c.timestamps) {
            for (int i = 0; i < c.frames; ++i) {
                // This is i * 1000000 * den / num rounded to the nearest, with both sides doubled
                // so that the half can be added in integers. Picture 1 of ntsc.mp4: (2002000000 +
                // 30000) / 60000 = 33367.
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
    // The seek clears the end state, and the whole clip can be read a second time.
    ASSERT_TRUE(source.Seek(0)) << source.LastError();
    EXPECT_FALSE(source.AtEof());
    EXPECT_EQ(ReadAll().size(), 50u);
}

TEST_F(VideoSourceTest, SeekResetsThePictureAndLandsAtOrBeforeThePosition) {
    OpenFixture("mpeg2.ts");
    Bitmap bitmap;
    EXPECT_FALSE(source.CopyPictureTo(bitmap));
    EXPECT_EQ(source.LastError(), "picture not ready, please decode first");

    // Decode some pictures first, so that the seek has a current picture and a time to discard.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(source.ReadNextFrame());
    ASSERT_TRUE(source.Seek(1000000)) << source.LastError();
    EXPECT_FALSE(source.PictureReady());
    EXPECT_FALSE(source.AtEof());
    EXPECT_EQ(source.FramePtsUs(), kNoTimeUs);
    EXPECT_FALSE(source.CopyPictureTo(bitmap));
    EXPECT_EQ(source.LastError(), "picture not ready, please decode first");
    ASSERT_TRUE(source.ReadNextFrame());
    // The seek itself sets no time; where it landed shows in the next decoded picture, which may
    // come before the requested second but not after it.
    EXPECT_LE(source.FramePtsUs(), 1000000);
    EXPECT_GE(source.FramePtsUs(), 0);

    // A negative position is the start.
    ASSERT_TRUE(source.Seek(-3000000)) << source.LastError();
    ASSERT_TRUE(source.ReadNextFrame());
    EXPECT_EQ(source.FramePtsUs(), 0);
}

TEST_F(VideoSourceTest, RefusesWhatCannotBeDone) {
    TVideoStreamInfo video;
    // With no file open the failure shows in LastError() and in fields that read -1.
    source.GetVideoInfo(video);
    EXPECT_EQ(source.LastError(), "file not loaded.");
    EXPECT_EQ(video.Width, -1);
    EXPECT_FALSE(source.Seek(0));
    EXPECT_EQ(source.LastError(), "file not loaded.");
    EXPECT_FALSE(source.ReadNextFrame());
    EXPECT_EQ(source.LastError(), "file not loaded.");
    EXPECT_EQ(source.BytePosition(), -1);

    OpenFixture("sequence/img%03d.png");
    EXPECT_FALSE(source.Seek(0));
    EXPECT_EQ(source.LastError(), "\"image2\" format cannot to be seeked.");

    // A refused depth leaves the earlier one in force, here the initial 24 bits.
    EXPECT_FALSE(source.SetOutputBits(16));
    EXPECT_EQ(source.LastError(), "Invalid BitsPixel 16");
    EXPECT_EQ(source.OutputBits(), 24);
}

// Rotation is the stream's own; upright, the sizes and the pixel shape turn with the picture.
// The display size stretches the width by the pixel shape.
TEST_F(VideoSourceTest, ReportsRotationPixelShapeAndDisplaySize) {
    struct Case {
        const char* file;
        bool upright;
        int width, height, rotation, sarNum, sarDen, displayWidth, displayHeight;
    };
    // 640 * 4 / 3 gives a display width of 853. Turned by 90 degrees the pixel shape becomes 3:4
    // and the width is the stored height, so 360 * 3 / 4 gives 270. Without upright the rotation
    // is reported but the sizes stay as stored.
    const Case cases[] = {
        {"h264.mp4", true, 64, 48, 0, 1, 1, 64, 48},
        {"rotate90.mp4", false, 64, 48, 90, 1, 1, 64, 48},
        {"rotate90.mp4", true, 48, 64, 90, 1, 1, 48, 64},
        {"rotate180.mp4", true, 64, 48, 180, 1, 1, 64, 48},
        {"rotate270.mp4", true, 48, 64, 270, 1, 1, 48, 64},
        {"sar4x3.mp4", false, 640, 360, 0, 4, 3, 853, 360},
        {"sar4x3_rotate90.mp4", false, 640, 360, 90, 4, 3, 853, 360},
        {"sar4x3_rotate90.mp4", true, 360, 640, 90, 3, 4, 270, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.upright ? " upright" : " as stored"));
        source.SetUpright(c.upright);
        OpenFixture(c.file);
        TVideoStreamInfo video;
        source.GetVideoInfo(video);
        EXPECT_EQ(video.Width, c.width);
        EXPECT_EQ(video.Height, c.height);
        EXPECT_EQ(video.Rotation, c.rotation);
        EXPECT_EQ(video.SampleAspectNum, c.sarNum);
        EXPECT_EQ(video.SampleAspectDen, c.sarDen);
        EXPECT_EQ(video.DisplayWidth, c.displayWidth);
        EXPECT_EQ(video.DisplayHeight, c.displayHeight);
        // The copies have the reported size.
        ASSERT_TRUE(source.ReadNextFrame()) << source.LastError();
        Bitmap bitmap;
        ASSERT_TRUE(source.CopyPictureTo(bitmap)) << source.LastError();
        // The copy follows Width and Height, not the display size: sar4x3.mp4 gives 640 pixels per
        // row, not 853.
        EXPECT_EQ(bitmap.width(), c.width);
        EXPECT_EQ(bitmap.height(), c.height);
        EXPECT_EQ(source.PictureWidth(), c.width);
        EXPECT_EQ(source.PictureHeight(), c.height);
    }
}

TEST_F(VideoSourceTest, AudioOnlyFileOpensWithoutVideo) {
    OpenFixture("audio.wav");
    EXPECT_EQ(source.VideoStreamCount(), 0);
    TFileStreamInfo file;
    source.GetFileInfo(file);
    EXPECT_EQ(file.DurationUs, 1000000);
    TVideoStreamInfo video;
    source.GetVideoInfo(video);
    EXPECT_EQ(source.LastError(), "no video stream.");
    // The list needs one element type, so the narrower fields are widened to match the 64-bit
    // duration.
    for (int64_t field :
         {int64_t{video.Width}, int64_t{video.Height}, int64_t{video.FrameRateNum},
          int64_t{video.FrameRateDen}, video.StreamDurationUs, int64_t{video.Rotation},
          int64_t{video.SampleAspectNum}, int64_t{video.SampleAspectDen},
          int64_t{video.DisplayWidth}, int64_t{video.DisplayHeight}})
        EXPECT_EQ(field, -1);
    EXPECT_FALSE(source.ReadNextFrame());
    EXPECT_EQ(source.LastError(), "no video stream.");
}

TEST_F(VideoSourceTest, BadFilesFailWithTheirMessage) {
    for (const char* name : {"empty.mp4", "random.avi"}) {
        SCOPED_TRACE(name);
        std::string path = FixturePath(name);
        EXPECT_FALSE(source.Open(path));
        EXPECT_EQ(source.LastError(), path + ": Invalid data found when processing input");
        // A failed open leaves no file loaded, so reading reports that state instead of repeating
        // the open error.
        EXPECT_FALSE(source.ReadNextFrame());
        EXPECT_EQ(source.LastError(), "file not loaded.");
    }
    std::string missing = FixturePath("h264.mp4") + ".missing";
    EXPECT_FALSE(source.Open(missing));
    EXPECT_EQ(source.LastError(), missing + ": No such file or directory");

    // This file opens although its codec has no decoder; the failure appears at the first read.
    OpenFixture("nodecoder.nut");
    EXPECT_FALSE(source.ReadNextFrame());
    EXPECT_EQ(source.LastError(), "Unsupported codec (id=0) for input file stream #0");

    // Noise in the middle: what decodes comes, then a clean end.
    OpenFixture("corrupt.mp4");
    EXPECT_GT(ReadAll().size(), 10u);
    EXPECT_EQ(source.LastError(), "stream eof reached.");
}

// Only regular files open: a FIFO once blocked Open for ever. Should Open block again, a writer
// opening the FIFO releases it so that the test fails instead of hanging.
TEST_F(VideoSourceTest, RefusesWhatIsNotARegularFile) {
    const std::string folder = NewFixtureFolder("special");
    const std::string fifo = folder + "/a fifo.mp4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path, reason;
    };
    for (const Case& c : {Case{fifo, "Not a regular file"}, Case{"/dev/zero", "Not a regular file"},
                          Case{folder, "Is a directory"}}) {
        SCOPED_TRACE(c.path);
        // Open runs on another thread so that the wait can time out after 5 seconds.
        auto opening = std::async(std::launch::async, [&] { return source.Open(c.path); });
        if (opening.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // O_NONBLOCK keeps this open from blocking too: with no reader on the FIFO it fails at
            // once and returns -1. With Open waiting as the reader it succeeds, and Open can
            // return.
            int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            // The task uses c and the source by reference, so it must finish before the test
            // leaves this scope.
            opening.wait();
            FAIL() << "Open blocked";
        }
        EXPECT_FALSE(opening.get());
        EXPECT_EQ(source.LastError(), c.path + ": " + c.reason);
        EXPECT_EQ(source.VideoStreamCount(), 0);
    }
}

// Pictures the ffprobe tool decodes from a file, counted.
size_t FFprobeCount(const std::string& path) {
    // -count_frames makes ffprobe decode the whole first video stream, and the csv options leave
    // just the number. The path passes through a shell, hence the quoting.
    std::string command = "ffprobe -v quiet -count_frames -select_streams v:0 -show_entries "
                          "stream=nb_read_frames -of csv=p=0 " +
                          ShellQuote(path);
    FILE* out = popen(command.c_str(), "r");
    // A failure to start or to print a number counts as 0, which the caller rejects before
    // comparing.
    if (!out) return 0;
    unsigned long count = 0;
    if (std::fscanf(out, "%lu", &count) != 1) count = 0;
    pclose(out);
    return count;
}

// Files cut short with the index in front still give every picture that decodes, then a clean
// end: a damaged picture among those the decoder holds back once ended the reading.
TEST_F(VideoSourceTest, TruncatedFilesGiveEveryPictureThatDecodes) {
    for (const char* name : {"truncated_50.mp4", "truncated_5.mp4", "truncated.mp4"}) {
        SCOPED_TRACE(name);
        size_t expected = FFprobeCount(FixturePath(name));
        ASSERT_GT(expected, 0u);
        OpenFixture(name);
        EXPECT_EQ(ReadAll().size(), expected);
        EXPECT_EQ(source.LastError(), "stream eof reached.");
    }
}

TEST_F(VideoSourceTest, BytePositionFollowsReading) {
    OpenFixture("mpeg4.avi");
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
    // Each point is the centre of a 32 x 24 quadrant of the 64 x 48 picture, away from the edges
    // where neighbouring colours can blend in coding.
    struct Probe {
        int x, y;
        RgbColor colour;
    };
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
            // The tolerance of 3 covers losses from compression and colour conversion.
            EXPECT_NEAR(got.r, p.colour.r, 3) << "at " << p.x << "," << p.y;
            EXPECT_NEAR(got.g, p.colour.g, 3) << "at " << p.x << "," << p.y;
            EXPECT_NEAR(got.b, p.colour.b, 3) << "at " << p.x << "," << p.y;
        }
    }
}

} // namespace
