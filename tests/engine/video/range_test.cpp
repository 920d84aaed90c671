/*
 * Checks the arithmetic that ties pixels, frame indexes and microseconds together when a user
 * picks a part of a video. Clicks and marker positions become frame indexes and then times, while
 * typed fields and buttons give times directly. Evaluating a marker release or a typed time yields
 * a result that changes the state only once it is applied; the two buttons change it at once.
 * Whichever way a time arrives, the start must stay before the end.
 */
#include <gtest/gtest.h>

#include "engine/video/range.h"

namespace {

// 10 s at 25 fps: 250 frames, s = 0.828.
VideoState TenSeconds(int64_t streamUs = 10000000) {
    // The file's duration stays at 10 s whatever streamUs is, so a case can take away the stream's
    // own duration alone.
    TFileStreamInfo file;
    file.DurationUs = 10000000;
    return DeriveVideoState("clip.mp4", file, TVideoStreamInfo{640, 480, 25, 1, streamUs}).value();
}

} // namespace

TEST(Range, TimelineOfATwoFrameVideo) {
    VideoState s;
    s.TotalFrames = 2;
    s.FrameRate = 1;
    EXPECT_DOUBLE_EQ(TimelineScale(2), 103.5);
    // The track is 207 pixels wide, so two frames give 103.5 per index. Index 1 fills Round(103.5)
    // + 1 = 105 columns, and index 2 fills 207 + 1 = 208.
    const int columns[] = {1, 105, 208};
    for (int index = 0; index <= 2; ++index) {
        s.CurrentFrameIndex = index;
        EXPECT_EQ(TimelineFillColumns(s), columns[index]);
    }
    EXPECT_EQ(TimelineFillColumns(VideoState{}), 0);
}

TEST(Range, TimelineClicksPickClampedIndexes) {
    VideoState s = TenSeconds();
    // The track starts at x = 6 and a click left of it gives -1. At its right end 207 / 0.828 =
    // 250, an index equal to the frame count.
    EXPECT_EQ(TimelineClickIndex(6, s), 0);
    EXPECT_EQ(TimelineClickIndex(5, s), -1);
    EXPECT_EQ(TimelineClickIndex(6 + 207, s), 250);
    EXPECT_EQ(TimelineClickIndex(219, s), 250); // right of the track: the last frame
    EXPECT_EQ(TimelineClickIndex(50, VideoState{}), -1);
}

TEST(Range, MarkersStayOnTheTrackAndInOrder) {
    // Markers run over the same 207 pixels from an origin of 274, so the last index sits at 274 +
    // 207 = 481.
    EXPECT_EQ(MarkerLeftOfIndex(0, 250), 274);
    EXPECT_EQ(MarkerLeftOfIndex(250, 250), 481);
    EXPECT_EQ(MarkerLeftOfIndex(400, 250), 481);
    EXPECT_EQ(MarkerLeftOfIndex(-3, 250), 274);

    struct Case {
        MarkerPositions before;
        Marker which;
        int dx;
        MarkerPositions after;
    };
    const Case cases[] = {
        {{274, 481}, Marker::Start, 30, {304, 481}},  {{300, 400}, Marker::Start, -100, {274, 400}},
        {{300, 400}, Marker::Start, 150, {399, 400}}, // onto the end marker: one pixel before it
        {{300, 400}, Marker::End, 200, {300, 481}},   {{300, 400}, Marker::End, -200, {300, 301}},
    };
    for (const Case& c : cases) EXPECT_EQ(DragMarker(c.before, c.which, c.dx), c.after);

    // The bar starts 11 pixels right of the start marker's left edge, and its width is the
    // distance between the markers: 400 - 300.
    RangeBar bar = RangeBarOf({300, 400});
    EXPECT_EQ(bar.Left, 311);
    EXPECT_EQ(bar.Width, 100);
}

TEST(Range, MarkerReleaseKeepsTheRangeInsideTheVideoAndInOrder) {
    VideoState s = TenSeconds();
    MarkerRelease r = ReleaseMarker(s, Marker::End, 481);
    ASSERT_TRUE(r.Accepted);
    EXPECT_EQ(r.TimeUs, 9999999); // the end of the video less 1 us
    // These first two releases are only evaluated, never applied, so the state still spans the
    // whole video for the next one. A start at index 0 gives 1 us, not 0.
    r = ReleaseMarker(s, Marker::Start, 274);
    ASSERT_TRUE(r.Accepted);
    EXPECT_EQ(r.TimeUs, 1);

    r = ReleaseMarker(s, Marker::Start, 274 + 100); // index Round(100 / 0.828) = 121
    ASSERT_TRUE(r.Accepted);
    EXPECT_EQ(r.FrameIndex, 121);
    // Frame 121 at 40000 us a frame.
    EXPECT_EQ(r.TimeUs, 4840000);
    ApplyMarkerRelease(s, Marker::Start, r);
    EXPECT_EQ(s.StartUs, 4840000);
    EXPECT_EQ(s.CurrentFrameIndex, 121);

    // An end released on the start's frame is refused and goes back to its place.
    r = ReleaseMarker(s, Marker::End, 274 + 100);
    EXPECT_FALSE(r.Accepted);
    EXPECT_EQ(r.MarkerLeft, 481);
    // Applying a refused release must leave the end as it was.
    ApplyMarkerRelease(s, Marker::End, r);
    EXPECT_EQ(s.EndUs, 10000000);
}

TEST(Range, TypedTimes) {
    struct Case {
        const char* what;
        Marker which;
        TimeTrio trio;
        int changed;
        int64_t streamUs;
        bool ignored, reset, accepted;
        int64_t timeUs;
    };
    // The changed number is the edited field: 0 for hours, 2 for seconds. A time at or past the
    // duration sets just that field to zero and is judged again: 01:00:07 becomes 7 s and is
    // accepted, while an end of 00:00:10 becomes 0, which is not after the start, and is refused.
    // Text that is not plain digits counts as 0 without a reset.
    const Case cases[] = {
        {"one character", Marker::Start, {"9", "00", "00"}, 0, 10000000, true, false, false, 0},
        {"start 5 s", Marker::Start, {"00", "00", "05"}, 2, 10000000, false, false, true, 5000000},
        {"end 8 s", Marker::End, {"00", "00", "08"}, 2, 10000000, false, false, true, 8000000},
        {"at the duration", Marker::Start, {"00", "00", "10"}, 2, 10000000, false, true, true, 0},
        {"end at the duration",
         Marker::End,
         {"00", "00", "10"},
         2,
         10000000,
         false,
         true,
         false,
         0},
        {"hours too far", Marker::End, {"01", "00", "07"}, 0, 10000000, false, true, true, 7000000},
        {"not a number", Marker::Start, {"00", "00", "x4"}, 2, 10000000, false, false, true, 0},
        {"negative", Marker::Start, {"00", "00", "-4"}, 2, 10000000, false, false, true, 0},
        {"signed", Marker::Start, {"00", "00", "+4"}, 2, 10000000, false, false, true, 0},
        {"no stream duration",
         Marker::Start,
         {"00", "00", "05"},
         2,
         -1,
         false,
         false,
         true,
         5000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypedTime t = EvaluateTypedTime(TenSeconds(c.streamUs), c.which, c.trio, c.changed);
        EXPECT_EQ(t.Ignored, c.ignored);
        EXPECT_EQ(t.ResetField, c.reset);
        EXPECT_EQ(t.Accepted, c.accepted);
        // The time is compared only for accepted entries; the 0 in the other rows is a filler.
        if (c.accepted) {
            EXPECT_EQ(t.TimeUs, c.timeUs);
        }
    }

    // A start at or after the end is refused, and so is an end at or before the start.
    VideoState s = TenSeconds();
    s.StartUs = 4000000;
    s.EndUs = 6000000;
    EXPECT_FALSE(EvaluateTypedTime(s, Marker::Start, {"00", "00", "06"}, 2).Accepted);
    EXPECT_FALSE(EvaluateTypedTime(s, Marker::End, {"00", "00", "04"}, 2).Accepted);
    TypedTime end = EvaluateTypedTime(s, Marker::End, {"00", "00", "07"}, 2);
    ApplyTypedTime(s, Marker::End, end);
    EXPECT_EQ(s.EndUs, 7000000);
    // Applying the end also moves the current frame to it: 7 s at 25 fps is frame 175.
    EXPECT_EQ(s.CurrentFrameIndex, 175);

    EXPECT_TRUE(EvaluateTypedTime(VideoState{}, Marker::Start, {"00", "00", "01"}, 2).Ignored);
    EXPECT_EQ(TrioOfTime(3723000000), (TimeTrio{"01", "02", "03"}));
}

TEST(Range, StartAndEndButtons) {
    // The order matters, as each call is judged against what the earlier ones stored. An end at 0
    // fails because the start is already 0, and a time equal to the other limit is refused from
    // both sides.
    VideoState s = TenSeconds();
    EXPECT_FALSE(SetEndToTime(s, 0));
    EXPECT_TRUE(SetStartToTime(s, 0));
    EXPECT_TRUE(SetEndToTime(s, 3000000));
    EXPECT_FALSE(SetStartToTime(s, 3000000));
    EXPECT_FALSE(SetStartToTime(s, kNoTimeUs));
    EXPECT_TRUE(SetStartToTime(s, 1000000));
    EXPECT_FALSE(SetEndToTime(s, 1000000));
    EXPECT_EQ(s.StartUs, 1000000);
    EXPECT_EQ(s.EndUs, 3000000);
    // One step back is 800000 us; when that would go below zero the result is -1.
    EXPECT_EQ(PreviousStepTime(700000), -1);
    EXPECT_EQ(PreviousStepTime(2000000), 1200000);
}

TEST(Range, Estimate) {
    struct Case {
        int64_t startUs, endUs;
        double ips;
        int32_t estimate;
        const char* text;
    };
    // The estimate is the chosen seconds times the images per second, and the text shows one more:
    // 10 s at 1 gives 10 and "11 frames".
    const Case cases[] = {
        {0, 10000000, 1, 10, "Total about:11 frames."},
        {2000000, 5000000, 0.5, 2, "Total about:3 frames."}, // 1.5 rounds to even
        {0, 10000000, 0, 0, "Total about:1 frames."},
    };
    for (const Case& c : cases) {
        VideoState s = TenSeconds();
        s.StartUs = c.startUs;
        s.EndUs = c.endUs;
        UpdateEstimate(s, c.ips);
        EXPECT_EQ(s.FrameEstimate, c.estimate);
        EXPECT_EQ(EstimateText(s.FrameEstimate), c.text);
    }
    VideoState s = TenSeconds();
    s.StartUs = 1500000;
    s.EndUs = 84456000;
    // 84456000 - 1500000 = 82956000 us, which is 1 min 22 s and 956 ms.
    EXPECT_EQ(WorkAreaText(s), "00:01:22:956");
}
