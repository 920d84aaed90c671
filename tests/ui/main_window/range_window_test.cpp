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
#include "ui/main_window/panels/information_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/range_controls.h"
#include "video_window_fixture.h"

namespace {

constexpr int64_t kSecond = 1000000;

TEST_F(VideoWindow, TypedTimesTakeWholeNumbersWithinTheVideo) {
    struct Step {
        Marker trio;
        TimeField field;
        const char* text;
        int64_t start, end;    // the range afterwards
        const char* shownText; // what the edit holds afterwards
    };
    const Step steps[] = {
        {Marker::Start, TimeField::Seconds, "01", kSecond, 2 * kSecond, "01"},
        // One character is not yet a value.
        {Marker::Start, TimeField::Hours, "9", kSecond, 2 * kSecond, "9"},
        {Marker::Start, TimeField::Hours, "00", kSecond, 2 * kSecond, "00"},
        // At or beyond the video's duration the field goes back to "00".
        {Marker::Start, TimeField::Seconds, "05", 0, 2 * kSecond, "00"},
        // Anything but a non-negative whole number counts as 0.
        {Marker::Start, TimeField::Seconds, "01", kSecond, 2 * kSecond, "01"},
        {Marker::Start, TimeField::Seconds, "-1", 0, 2 * kSecond, "-1"},
        {Marker::Start, TimeField::Seconds, "01", kSecond, 2 * kSecond, "01"},
        {Marker::Start, TimeField::Seconds, "1a", 0, 2 * kSecond, "1a"},
        {Marker::End, TimeField::Seconds, "01", 0, kSecond, "01"},
        // A start at or after the end is refused; the edit keeps the typed text.
        {Marker::Start, TimeField::Seconds, "01", 0, kSecond, "01"},
        {Marker::End, TimeField::Seconds, "00", 0, kSecond, "00"},
    };
    open("h264.mp4");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.text) + " -> " + std::to_string(step.start) + ".." +
                     std::to_string(step.end));
        QLineEdit* edit = mainWindow->Timeline().TimeEdit(step.trio, step.field);
        edit->setText(QString::fromLatin1(step.text));
        EXPECT_EQ(state().StartUs, step.start);
        EXPECT_EQ(state().EndUs, step.end);
        EXPECT_EQ(edit->text(), step.shownText);
    }
    // The accepted end moved its marker and the range information.
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::End)->x(),
              274 + TimelinePixelOfIndex(25, 50));
    EXPECT_EQ(mainWindow->Information().Value(VideoInfo::WorkArea)->text(), "00:00:01:000");
    EXPECT_EQ(mainWindow->Sampling().EstimateLabel()->text(), "Total about:2 frames.");
}

TEST_F(VideoWindow, TypedTimesOfAMatroskaFileCompareWithTheFilesDuration) {
    open("keyframes_2s.mkv"); // 5 s; the stream gives no duration of its own
    mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->setText("03");
    EXPECT_EQ(state().StartUs, 3 * kSecond);
    mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->setText("07");
    EXPECT_EQ(mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->text(), "00");
    EXPECT_EQ(state().StartUs, 0);
}

TEST_F(VideoWindow, TypedTimesDoNothingWithoutAVideo) {
    mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->setText("01");
    EXPECT_EQ(state().StartUs, 0);
    EXPECT_EQ(mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->text(), "01");
}

TEST_F(VideoWindow, StartAndEndButtonsTakeNow) {
    open("h264.mp4");
    mainWindow->Timeline()
        .TimeEdit(Marker::Start, TimeField::Seconds)
        ->setText("01"); // seeks to 1 s; now is the picture after it
    const int64_t now = preview().CurrentTimeUs();
    ASSERT_GT(now, kSecond);
    mainWindow->Range().endFrameButtonClick();
    EXPECT_EQ(state().EndUs, now);
    EXPECT_EQ(trio(false), QStringList({"00", "00", "01"}));
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::End)->x(),
              274 + TimelinePixelOfIndex(state().FrameIndexOf(now), 50));
    mainWindow->Range().startFrameButtonClick(); // now is not before the end
    EXPECT_EQ(state().StartUs, kSecond);

    mainWindow->Playback().TimelineClick(6 + 20);
    const int64_t earlier = preview().CurrentTimeUs();
    mainWindow->Range().startFrameButtonClick();
    EXPECT_EQ(state().StartUs, earlier);
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::Start)->x(),
              274 + TimelinePixelOfIndex(state().FrameIndexOf(earlier), 50));
    // The end cannot go before the start.
    mainWindow->Playback().TimelineClick(6);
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
        mainWindow->Sampling().SetImagesPerSecond(c.ips);
        EXPECT_EQ(mainWindow->Sampling().EstimateLabel()->text(), c.text) << c.ips;
    }
}

TEST_F(VideoWindow, TVWallSpinEditsChooseTheTVWallMode) {
    for (QSpinBox* spin : {mainWindow->Sampling().RowsBox(), mainWindow->Sampling().ColumnsBox(),
                           mainWindow->Sampling().SpacingBox()}) {
        mainWindow->Sampling().GeneralButton()->setChecked(true);
        spin->setValue(spin->value() + 1);
        EXPECT_TRUE(mainWindow->Sampling().TVWallButton()->isChecked());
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
    drag(mainWindow->Timeline().MarkerImage(Marker::End), -103);
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::End)->x(), 378);
    EXPECT_EQ(state().EndUs, kSecond);
    EXPECT_EQ(state().CurrentFrameIndex, 25);
    EXPECT_EQ(trio(false), QStringList({"00", "00", "01"}));
    EXPECT_EQ(mainWindow->Information().Value(VideoInfo::WorkArea)->text(), "00:00:01:000");
    EXPECT_EQ(mainWindow->Timeline().RangeBarImage()->geometry(),
              QRect(274 + 11, 414, 378 - 274, 4));
    EXPECT_GE(preview().CurrentTimeUs(), kSecond);
    EXPECT_FALSE(mainWindow->MarkerDrag().Dragging);
}

TEST_F(VideoWindow, TheStartMarkerStopsBeforeTheEndAndIsRefusedThere) {
    open("h264.mp4");
    drag(mainWindow->Timeline().MarkerImage(Marker::End), -103);
    // Dragged far past the end marker, the start marker stops one pixel before it; there its
    // frame is the range end, so the release is refused and it goes back.
    const QPoint grab =
        mainWindow->Timeline().MarkerImage(Marker::Start)->mapToGlobal(QPoint(5, 9));
    mouse(mainWindow->Timeline().MarkerImage(Marker::Start), QEvent::MouseButtonPress, grab);
    mouse(mainWindow->Timeline().MarkerImage(Marker::Start), QEvent::MouseMove,
          grab + QPoint(300, 0));
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::Start)->x(),
              mainWindow->Timeline().MarkerFrame(Marker::End)->x() - 1);
    mouse(mainWindow->Timeline().MarkerImage(Marker::Start), QEvent::MouseButtonRelease,
          grab + QPoint(300, 0));
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::Start)->x(), 274);
    EXPECT_EQ(state().StartUs, 0);
    EXPECT_EQ(state().EndUs, kSecond);

    // Left of the track the marker stays at its first pixel; the release takes 1 us.
    drag(mainWindow->Timeline().MarkerImage(Marker::Start), -40);
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::Start)->x(), 274);
    EXPECT_EQ(state().StartUs, 1);

    // The end marker cannot go right of the track's last pixel.
    drag(mainWindow->Timeline().MarkerImage(Marker::End), 400);
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::End)->x(), 481);
    EXPECT_EQ(state().EndUs, 2 * kSecond - 1);
}

TEST_F(VideoWindow, MarkersStayWhileNoVideoIsOpenOrTheVideoPlays) {
    drag(mainWindow->Timeline().MarkerImage(Marker::End), -50);
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::End)->x(), 480);
    EXPECT_EQ(state().EndUs, 0);

    open("h264.mp4");
    QTimer::singleShot(100, mainWindow, [] {
        drag(mainWindow->Timeline().MarkerImage(Marker::End), -50);
        mainWindow->PauseButtonClick();
    });
    mainWindow->PlayButtonClick();
    EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::End)->x(), 481);
    EXPECT_EQ(state().EndUs, 2 * kSecond);
}

} // namespace
