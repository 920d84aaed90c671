#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/video/video_source.h"
#include "fixture_videos.h"

namespace {

constexpr int64_t kPictureUs = 40000; // every seek fixture runs at 25 pictures a second

class SeekTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(source.LoadLibraries("")) << source.LastError(); }

    // After Seek(target) the next picture is at or before the target, and reading on reaches
    // the picture at the target.
    void ExpectSeekLandsBefore(int64_t target) {
        SCOPED_TRACE("seek to " + std::to_string(target) + " us");
        ASSERT_TRUE(source.Seek(target)) << source.LastError();
        ASSERT_TRUE(source.ReadNextFrame()) << source.LastError();
        EXPECT_LE(source.FramePtsUs(), target);
        int pictures = 1;
        while (source.FramePtsUs() < target && source.ReadNextFrame()) ++pictures;
        EXPECT_EQ(source.FramePtsUs(), target)
            << "after " << pictures << " pictures, " << source.LastError();
    }

    TVideoSource source;
};

// Key frames 2 s and 10 s apart and one per file; targets in the first, a middle and the last
// group of pictures, right after a key frame and in the last second, seeking back and forth.
// Without a key frame at or after the target some containers once read to the end, and most
// landed on the next key frame instead of the one before.
TEST_F(SeekTest, LandsAtOrBeforeTheTargetInEveryContainer) {
    struct Clip {
        const char* name;
        int64_t durationUs, keySpacingUs;
    };
    const Clip clips[] = {
        {"keyframes_2s", 5000000, 2000000},
        {"keyframes_10s", 12000000, 10000000},
        {"keyframe_once", 4000000, 0},
    };
    for (const Clip& clip : clips) {
        for (const char* container : {"mp4", "mkv", "webm", "avi", "ts"}) {
            std::string name = std::string(clip.name) + "." + container;
            SCOPED_TRACE(name);
            ASSERT_TRUE(source.Open(FixturePath(name))) << source.LastError();
            const int64_t last = clip.durationUs - kPictureUs;
            for (int64_t target :
                 {clip.durationUs / 2 / kPictureUs * kPictureUs, 13 * kPictureUs, last, kPictureUs,
                  clip.keySpacingUs + kPictureUs, last - 7 * kPictureUs})
                ExpectSeekLandsBefore(target);
        }
    }
}

// The 2 s clips of the common codecs: MPEG-2 in MPEG-TS lands late without stepping back.
TEST_F(SeekTest, LandsAtOrBeforeTheTargetInTheCommonCodecs) {
    for (const char* name : {"h264.mp4", "mpeg4.avi", "vp9.webm", "mjpeg.mov", "mpeg2.ts"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(source.Open(FixturePath(name))) << source.LastError();
        for (int64_t target : {25 * kPictureUs, 49 * kPictureUs, 0 * kPictureUs, 11 * kPictureUs})
            ExpectSeekLandsBefore(target);
    }
}

// A raw stream has no times to seek by: a seek starts it over instead of leaving it at the end.
TEST_F(SeekTest, WithoutTimestampsASeekStartsOver) {
    ASSERT_TRUE(source.Open(FixturePath("raw.h264"))) << source.LastError();
    for (int64_t target : {int64_t{0}, 12 * kPictureUs}) {
        while (source.ReadNextFrame()) {
        }
        ASSERT_TRUE(source.Seek(target)) << source.LastError();
        int pictures = 0;
        while (source.ReadNextFrame()) ++pictures;
        EXPECT_EQ(pictures, 25) << "after a seek to " << target;
    }
}

// Past the end a seek lands on the last key frame: the last pictures come, then the end.
TEST_F(SeekTest, PastTheEndGivesTheLastPictures) {
    ASSERT_TRUE(source.Open(FixturePath("h264.mp4"))) << source.LastError();
    ASSERT_TRUE(source.Seek(100000000)) << source.LastError();
    int64_t time = kNoTimeUs;
    while (source.ReadNextFrame()) time = source.FramePtsUs();
    EXPECT_EQ(time, 2000000 - kPictureUs);
    EXPECT_TRUE(source.AtEof());
    EXPECT_EQ(source.LastError(), "stream eof reached.");
}

} // namespace
