#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "controls/picture_box.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/marker_drag.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/range_controls.h"
#include "video_window_fixture.h"

namespace {

constexpr int64_t kSecond = 1000000;

TEST_F(VideoWindow, TypedTimesTakeWholeNumbersWithinTheVideo) {
    using VideoControls = TVideoControls;
    struct Step {
        QLineEdit* VideoControls::*edit;
        const char* text;
        int64_t start, end;    // the range afterwards
        const char* shownText; // what the edit holds afterwards
    };
    const Step steps[] = {
        {&VideoControls::SS_EDIT, "01", kSecond, 2 * kSecond, "01"},
        // One character is not yet a value.
        {&VideoControls::SH_EDIT, "9", kSecond, 2 * kSecond, "9"},
        {&VideoControls::SH_EDIT, "00", kSecond, 2 * kSecond, "00"},
        // At or beyond the video's duration the field goes back to "00".
        {&VideoControls::SS_EDIT, "05", 0, 2 * kSecond, "00"},
        // Anything but a non-negative whole number counts as 0.
        {&VideoControls::SS_EDIT, "01", kSecond, 2 * kSecond, "01"},
        {&VideoControls::SS_EDIT, "-1", 0, 2 * kSecond, "-1"},
        {&VideoControls::SS_EDIT, "01", kSecond, 2 * kSecond, "01"},
        {&VideoControls::SS_EDIT, "1a", 0, 2 * kSecond, "1a"},
        {&VideoControls::ES_EDIT, "01", 0, kSecond, "01"},
        // A start at or after the end is refused; the edit keeps the typed text.
        {&VideoControls::SS_EDIT, "01", 0, kSecond, "01"},
        {&VideoControls::ES_EDIT, "00", 0, kSecond, "00"},
    };
    open("h264.mp4");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.text) + " -> " + std::to_string(step.start) + ".." +
                     std::to_string(step.end));
        QLineEdit* edit = mainWindow->*step.edit;
        edit->setText(QString::fromLatin1(step.text));
        EXPECT_EQ(state().StartUs, step.start);
        EXPECT_EQ(state().EndUs, step.end);
        EXPECT_EQ(edit->text(), step.shownText);
    }
    // The accepted end moved its marker and the range information.
    EXPECT_EQ(mainWindow->endMarker->x(), 274 + TimelinePixelOfIndex(25, 50));
    EXPECT_EQ(mainWindow->work_info->text(), "00:00:01:000");
    EXPECT_EQ(mainWindow->total_info->text(), "Total about:2 frames.");
}

TEST_F(VideoWindow, TypedTimesOfAMatroskaFileCompareWithTheFilesDuration) {
    open("keyframes_2s.mkv"); // 5 s; the stream gives no duration of its own
    mainWindow->SS_EDIT->setText("03");
    EXPECT_EQ(state().StartUs, 3 * kSecond);
    mainWindow->SS_EDIT->setText("07");
    EXPECT_EQ(mainWindow->SS_EDIT->text(), "00");
    EXPECT_EQ(state().StartUs, 0);
}

TEST_F(VideoWindow, TypedTimesDoNothingWithoutAVideo) {
    mainWindow->SS_EDIT->setText("01");
    EXPECT_EQ(state().StartUs, 0);
    EXPECT_EQ(mainWindow->SS_EDIT->text(), "01");
}

TEST_F(VideoWindow, StartAndEndButtonsTakeNow) {
    open("h264.mp4");
    mainWindow->SS_EDIT->setText("01"); // seeks to 1 s; now is the picture after it
    const int64_t now = preview().CurrentTimeUs();
    ASSERT_GT(now, kSecond);
    mainWindow->Range().endFrameButtonClick();
    EXPECT_EQ(state().EndUs, now);
    EXPECT_EQ(trio(false), QStringList({"00", "00", "01"}));
    EXPECT_EQ(mainWindow->endMarker->x(),
              274 + TimelinePixelOfIndex(state().FrameIndexOf(now), 50));
    mainWindow->Range().startFrameButtonClick(); // now is not before the end
    EXPECT_EQ(state().StartUs, kSecond);

    mainWindow->Playback().timelineBarMouseDown(6 + 20);
    const int64_t earlier = preview().CurrentTimeUs();
    mainWindow->Range().startFrameButtonClick();
    EXPECT_EQ(state().StartUs, earlier);
    EXPECT_EQ(mainWindow->startMarker->x(),
              274 + TimelinePixelOfIndex(state().FrameIndexOf(earlier), 50));
    // The end cannot go before the start.
    mainWindow->Playback().timelineBarMouseDown(6);
    mainWindow->Range().endFrameButtonClick();
    EXPECT_EQ(state().EndUs, now);
}

TEST_F(VideoWindow, ImagesPerSecondDrivesTheEstimate) {
    open("h264.mp4");
    struct Case {
        double ips;
        const char* text;
    } cases[] = {{1, "Total about:3 frames."},
                 {0.5, "Total about:2 frames."},
                 {0, "Total about:1 frames."},
                 {30, "Total about:61 frames."}};
    for (const Case& c : cases) {
        mainWindow->IPS->setValue(c.ips);
        EXPECT_EQ(mainWindow->total_info->text(), c.text) << c.ips;
    }
}

TEST_F(VideoWindow, TVWallSpinEditsChooseTheTVWallMode) {
    for (QSpinBox* spin : {mainWindow->row_info, mainWindow->col_info, mainWindow->space_info}) {
        mainWindow->generalMode->setChecked(true);
        spin->setValue(spin->value() + 1);
        EXPECT_TRUE(mainWindow->tvWallMode->isChecked());
    }
    const JobSettings job = mainWindow->ReadJobSettings();
    EXPECT_TRUE(job.TVWall);
    EXPECT_EQ(job.Rows, 6);
    EXPECT_EQ(job.Cols, 6);
    EXPECT_EQ(job.Space, 9);
}

// The mouse on a marker's picture, which holds the mouse from the press to the release.
void mouse(TPictureBox* marker, QEvent::Type type, QPoint global) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(marker->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(marker, &event);
}

// Drags a marker: press on it, move by dx in steps, release.
void drag(TPictureBox* marker, int dx) {
    const QPoint grab = marker->mapToGlobal(QPoint(5, 9));
    mouse(marker, QEvent::MouseButtonPress, grab);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        mouse(marker, QEvent::MouseMove, grab + QPoint(dx * i / steps, 0));
    mouse(marker, QEvent::MouseButtonRelease, grab + QPoint(dx, 0));
}

TEST_F(VideoWindow, DraggingTheEndMarkerSetsTheRangeEnd) {
    open("h264.mp4");
    // 481 - 103 = left 378: pixel 104, frame 25, 1 s. The marker stays where it was let go.
    drag(mainWindow->endMarkerImage, -103);
    EXPECT_EQ(mainWindow->endMarker->x(), 378);
    EXPECT_EQ(state().EndUs, kSecond);
    EXPECT_EQ(state().CurrentFrameIndex, 25);
    EXPECT_EQ(trio(false), QStringList({"00", "00", "01"}));
    EXPECT_EQ(mainWindow->work_info->text(), "00:00:01:000");
    EXPECT_EQ(mainWindow->work_image->geometry(), QRect(274 + 11, 414, 378 - 274, 4));
    EXPECT_GE(preview().CurrentTimeUs(), kSecond);
    EXPECT_FALSE(mainWindow->MarkerDrag().Dragging);
}

TEST_F(VideoWindow, TheStartMarkerStopsBeforeTheEndAndIsRefusedThere) {
    open("h264.mp4");
    drag(mainWindow->endMarkerImage, -103);
    // Dragged far past the end marker, the start marker stops one pixel before it; there its
    // frame is the range end, so the release is refused and it goes back.
    const QPoint grab = mainWindow->startMarkerImage->mapToGlobal(QPoint(5, 9));
    mouse(mainWindow->startMarkerImage, QEvent::MouseButtonPress, grab);
    mouse(mainWindow->startMarkerImage, QEvent::MouseMove, grab + QPoint(300, 0));
    EXPECT_EQ(mainWindow->startMarker->x(), mainWindow->endMarker->x() - 1);
    mouse(mainWindow->startMarkerImage, QEvent::MouseButtonRelease, grab + QPoint(300, 0));
    EXPECT_EQ(mainWindow->startMarker->x(), 274);
    EXPECT_EQ(state().StartUs, 0);
    EXPECT_EQ(state().EndUs, kSecond);

    // Left of the track the marker stays at its first pixel; the release takes 1 us.
    drag(mainWindow->startMarkerImage, -40);
    EXPECT_EQ(mainWindow->startMarker->x(), 274);
    EXPECT_EQ(state().StartUs, 1);

    // The end marker cannot go right of the track's last pixel.
    drag(mainWindow->endMarkerImage, 400);
    EXPECT_EQ(mainWindow->endMarker->x(), 481);
    EXPECT_EQ(state().EndUs, 2 * kSecond - 1);
}

TEST_F(VideoWindow, MarkersStayWhileNoVideoIsOpenOrTheVideoPlays) {
    drag(mainWindow->endMarkerImage, -50);
    EXPECT_EQ(mainWindow->endMarker->x(), 480);
    EXPECT_EQ(state().EndUs, 0);

    open("h264.mp4");
    QTimer::singleShot(100, mainWindow, [] {
        drag(mainWindow->endMarkerImage, -50);
        mainWindow->PAUSE_BUTTONClick();
    });
    mainWindow->PLAY_BUTTONClick();
    EXPECT_EQ(mainWindow->endMarker->x(), 481);
    EXPECT_EQ(state().EndUs, 2 * kSecond);
}

} // namespace
