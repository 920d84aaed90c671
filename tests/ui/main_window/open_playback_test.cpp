#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <fstream>

#include "controls/picture_box.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/information_panel.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/panels/player_row_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/playback.h"
#include "video_window_fixture.h"

namespace {

constexpr int64_t kFrame = 40000; // 25 pictures a second

QColor displayPixel(int x, int y) {
    return mainWindow->FileRow().Display()->picture().pixelColor(x, y);
}

TEST_F(VideoWindow, OpenFillsTheInformationPanelAndResetsRangeAndSize) {
    struct Case {
        const char* fixture;
        const char* duration;
        const char* frames;
        const char* size;
        const char* aspect;
        const char* rate;
    };
    const Case cases[] = {
        {"h264.mp4", "00:00:02:000", "50", "64 x 48", "1.33 : 1", "25 FPS"},
        // A real rate above 30 is kept.
        {"rate60.mp4", "00:00:01:000", "60", "64 x 48", "1.33 : 1", "60 FPS"},
        // Stored turned: shown and sized upright.
        {"rotate90.mp4", "00:00:01:000", "25", "48 x 64", ".75 : 1", "25 FPS"},
        // 640 x 360 with pixels a third wider than high.
        {"sar4x3.mp4", "00:00:01:000", "25", "853 x 360", "2.37 : 1", "25 FPS"},
        {"portrait_1080x1920.mp4", "00:00:00:500", "15", "1080 x 1920", ".56 : 1", "30 FPS"},
        // Matroska: the stream gives no duration of its own.
        {"keyframes_2s.mkv", "00:00:05:000", "125", "64 x 48", "1.33 : 1", "25 FPS"},
        {"spaces 'single' \"double\" ünï.mp4", "00:00:02:000", "50", "64 x 48", "1.33 : 1",
         "25 FPS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        open(c.fixture);
        EXPECT_EQ(mainWindow->FileRow().PathField()->text(),
                  QString::fromStdString(FixturePath(c.fixture)));
        EXPECT_EQ(mainWindow->Information().Value(VideoInfo::Duration)->text(), c.duration);
        EXPECT_EQ(mainWindow->Information().Value(VideoInfo::TotalFrames)->text(), c.frames);
        EXPECT_EQ(mainWindow->Information().Value(VideoInfo::Size)->text(), c.size);
        EXPECT_EQ(mainWindow->Information().Value(VideoInfo::Aspect)->text(), c.aspect);
        EXPECT_EQ(mainWindow->Information().Value(VideoInfo::FrameRate)->text(), c.rate);
        EXPECT_EQ(mainWindow->Information().Value(VideoInfo::WorkArea)->text(), c.duration);
        EXPECT_EQ(trio(true), QStringList({"00", "00", "00"}));
        EXPECT_EQ(mainWindow->SizePanel().ModeList()->currentIndex(), 0);
        const QStringList size = QString::fromLatin1(c.size).split(" x ");
        EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), size[0].toInt());
        EXPECT_EQ(mainWindow->SizePanel().HeightBox()->value(), size[1].toInt());
        EXPECT_EQ(mainWindow->SizePanel().ConstrainBox()->text(),
                  QStringLiteral("  Constrain Proportion  ") + c.aspect);
        EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::Start)->x(), 274);
        EXPECT_EQ(mainWindow->Timeline().MarkerFrame(Marker::End)->x(), 481);
        for (QWidget* on :
             {mainWindow->Player().PlayButton(), mainWindow->Player().PreviousButton(),
              mainWindow->Player().NextButton(), mainWindow->Player().CaptureButton(),
              mainWindow->FileRow().OpenButton()})
            EXPECT_TRUE(on->isEnabled());
        EXPECT_FALSE(mainWindow->Player().PauseButton()->isEnabled());
        EXPECT_FALSE(mainWindow->Player().StopButton()->isEnabled());
        EXPECT_FALSE(mainWindow->FileRow().Display()->picture().isNull());
        EXPECT_TRUE(prompts.dialogs.empty());
    }
    EXPECT_EQ(mainWindow->Sampling().EstimateLabel()->text(), "Total about:3 frames.");
    EXPECT_EQ(trio(false), QStringList({"00", "00", "02"}));
    // The open dialog offers the ten types with "All Media" chosen.
    ASSERT_FALSE(prompts.fileRequests.empty());
    EXPECT_EQ(prompts.fileRequests.back().filters.size(), 10u);
    EXPECT_EQ(prompts.fileRequests.back().filterIndex, 9);
}

TEST_F(VideoWindow, RotatedAndNonSquareVideosAreShownUpright) {
    // The upright portrait picture fills the display's height, with bars left and right.
    open("rotate90.mp4");
    EXPECT_EQ(mainWindow->Preview().Frame()->width(), 48);
    EXPECT_EQ(mainWindow->Preview().Frame()->height(), 64);
    EXPECT_EQ(displayPixel(20, 159), QColor(Qt::black));
    EXPECT_NE(displayPixel(239, 159), QColor(Qt::black));

    // 853 x 360 fills the width: bars of 58 rows above and below.
    open("sar4x3.mp4");
    EXPECT_EQ(displayPixel(239, 57), QColor(Qt::black));
    EXPECT_NE(displayPixel(239, 60), QColor(Qt::black));
}

// Everything the window shows of a video, to compare before and after a failed open.
QStringList VisibleState() {
    QStringList seen;
    for (QLineEdit* edit : {mainWindow->FileRow().PathField(),
                            mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Hours),
                            mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Minutes),
                            mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds),
                            mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Hours),
                            mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Minutes),
                            mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Seconds)})
        seen << edit->text();
    for (QLabel* info : {mainWindow->Information().Value(VideoInfo::Duration),
                         mainWindow->Information().Value(VideoInfo::TotalFrames),
                         mainWindow->Information().Value(VideoInfo::Size),
                         mainWindow->Information().Value(VideoInfo::Aspect),
                         mainWindow->Information().Value(VideoInfo::FrameRate),
                         mainWindow->Information().Value(VideoInfo::WorkArea),
                         mainWindow->Sampling().EstimateLabel()})
        seen << info->text();
    for (QAbstractSpinBox* box : mainWindow->findChildren<QAbstractSpinBox*>())
        seen << box->objectName() + "=" + box->text();
    for (QWidget* player :
         {mainWindow->Player().PlayButton(), mainWindow->Player().PauseButton(),
          mainWindow->Player().StopButton(), mainWindow->Player().PreviousButton(),
          mainWindow->Player().NextButton(), mainWindow->Player().CaptureButton()})
        seen << QString::number(player->isEnabled());
    const VideoState& s = mainWindow->Preview().State;
    seen << QString::number(s.TotalFrames) << QString::number(s.StartUs) << QString::number(s.EndUs)
         << QString::number(s.FrameRate);
    return seen;
}

TEST_F(VideoWindow, AFileThatCannotBeOpenedKeepsTheLoadedVideo) {
    TempDir dir;
    const std::string text = dir.file("notes.mp4");
    std::ofstream(text) << "These are notes, not a video.\n";
    for (const std::string& bad : {FixturePath("random.avi"), FixturePath("empty.mp4"), text}) {
        SCOPED_TRACE(bad);
        open("h264.mp4");
        mainWindow->Timeline()
            .TimeEdit(Marker::End, TimeField::Seconds)
            ->setText("01"); // a range of the user's own
        mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->setText("01");
        const QStringList before = VisibleState();
        const QImage picture = mainWindow->FileRow().Display()->picture();
        prompts.dialogs.clear();
        prompts.openAnswer = QString::fromStdString(bad);
        mainWindow->Opening().OpenButtonClick();
        ASSERT_EQ(prompts.dialogs.size(), 1u);
        EXPECT_EQ(prompts.dialogs[0].mode, 1);
        EXPECT_EQ(prompts.dialogs[0].message, "       Can not be recognize the video format!");
        EXPECT_EQ(VisibleState(), before);
        EXPECT_EQ(mainWindow->FileRow().Display()->picture(), picture);
        EXPECT_TRUE(mainWindow->FileRow().OpenButton()->isEnabled());
        // And it still plays.
        mainWindow->Playback().Stop();
        EXPECT_TRUE(preview().ShowNextFrame());
    }
}

TEST_F(VideoWindow, AFileThatCannotBeOpenedWithNothingLoadedShowsNothing) {
    const QStringList empty = VisibleState();
    open("random.avi");
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(VisibleState(), empty);
    EXPECT_TRUE(mainWindow->FileRow().Display()->picture().isNull());
}

// The conversion refuses it later; opening only shows what little there is.
TEST_F(VideoWindow, AnAudioFileOpensWithoutAPicture) {
    open("audio.wav");
    EXPECT_TRUE(prompts.dialogs.empty());
    EXPECT_EQ(mainWindow->Information().Value(VideoInfo::Size)->text(), "-1 x -1");
    EXPECT_EQ(mainWindow->Information().Value(VideoInfo::FrameRate)->text(), "1 FPS");
    EXPECT_TRUE(mainWindow->Information().Value(VideoInfo::Aspect)->text().isEmpty());
    EXPECT_TRUE(mainWindow->FileRow().Display()->picture().isNull());
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 0);
}

TEST_F(VideoWindow, CancellingTheDialogChangesNothing) {
    open("h264.mp4");
    prompts.openAnswer.clear();
    mainWindow->Opening().OpenButtonClick();
    EXPECT_EQ(state().TotalFrames, 50);
    EXPECT_EQ(mainWindow->FileRow().PathField()->text(),
              QString::fromStdString(FixturePath("h264.mp4")));
    EXPECT_TRUE(mainWindow->FileRow().OpenButton()->isEnabled());
}

TEST_F(VideoWindow, TypingIntoThePathOnlyShowsTheHint) {
    open("h264.mp4");
    mainWindow->FileRow().PathField()->setFocus();
    QTest::keyClicks(mainWindow->FileRow().PathField(), "x");
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].message, "Please click 'Open' button to load your video.");
    EXPECT_EQ(mainWindow->FileRow().PathField()->text(),
              QString::fromStdString(FixturePath("h264.mp4")));
}

TEST_F(VideoWindow, PlayStopsAtTheRangeEndAndAgainAtOnce) {
    open("h264.mp4");
    mainWindow->Timeline()
        .TimeEdit(Marker::End, TimeField::Seconds)
        ->setText("01"); // the range ends at 1 s
    mainWindow->Playback().Stop();
    mainWindow->PlayButtonClick();
    const int64_t stoppedAt = preview().CurrentTimeUs();
    EXPECT_GE(stoppedAt, 1000000);
    EXPECT_LT(stoppedAt, 1000000 + 2 * kFrame);
    EXPECT_TRUE(mainWindow->Player().PlayButton()->isEnabled());
    EXPECT_FALSE(mainWindow->Player().PauseButton()->isEnabled());
    EXPECT_TRUE(mainWindow->Player().StopButton()->isEnabled());
    EXPECT_FALSE(mainWindow->Playback().RefreshTimer().isActive());
    EXPECT_TRUE(preview().StopFlag);

    mainWindow->PlayButtonClick();
    EXPECT_EQ(preview().CurrentTimeUs(), stoppedAt);

    mainWindow->Playback().Stop();
    EXPECT_LT(preview().CurrentTimeUs(), 3 * kFrame);
    EXPECT_FALSE(mainWindow->Player().StopButton()->isEnabled());
    EXPECT_EQ(trio(true), QStringList({"00", "00", "00"}));
}

TEST_F(VideoWindow, SpaceTogglesPlaybackWhateverHasTheFocus) {
    open("h264.mp4");
    // An edit that takes the key and a read-only one that passes it on to its parents: each
    // press must run one handler exactly once.
    for (QLineEdit* edit : {mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Hours),
                            mainWindow->FileRow().PathField()}) {
        SCOPED_TRACE(edit == mainWindow->FileRow().PathField() ? "path" : "start hours");
        mainWindow->Playback().Stop();
        edit->setFocus();
        bool playing = false;
        QTimer::singleShot(150, mainWindow, [&] {
            playing = !preview().StopFlag && mainWindow->Player().PauseButton()->isEnabled();
            QTest::keyClick(edit, Qt::Key_Space);
        });
        QTest::keyClick(edit, Qt::Key_Space);
        EXPECT_TRUE(playing);
        EXPECT_TRUE(preview().StopFlag);
        const int64_t pausedAt = preview().CurrentTimeUs();
        EXPECT_GT(pausedAt, 0);
        EXPECT_LT(pausedAt, 1900000); // paused before the end
    }
    // Not even the path field's hint: it would stack a box for every press.
    EXPECT_TRUE(prompts.dialogs.empty());
}

// Space is the player's key while a video is open: the button, box or list that has the focus
// does not also take it as its own press (the lock switched, "TV Wall" chosen, the list opened,
// the range start set, the spacing's number replaced by a blank).
TEST_F(VideoWindow, SpaceLeavesTheFocusedControlAlone) {
    open("h264.mp4");
    int lockSwitched = 0;
    QObject::connect(mainWindow->SizePanel().ConstrainBox(), &QCheckBox::toggled,
                     [&] { ++lockSwitched; });
    QWidget* const controls[] = {
        mainWindow->SizePanel().ConstrainBox(), mainWindow->Sampling().TVWallButton(),
        mainWindow->SizePanel().FilterList(), mainWindow->Timeline().FrameButton(Marker::Start),
        mainWindow->Sampling().SpacingBox()};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        mainWindow->Playback().Stop();
        control->setFocus();
        // As Tab leaves a number field: all of it selected, for a typed key to replace.
        if (auto* number = qobject_cast<QAbstractSpinBox*>(control)) number->selectAll();
        bool playing = false;
        QTimer::singleShot(150, mainWindow, [&] {
            playing = !preview().StopFlag;
            QTest::keyClick(control, Qt::Key_Space);
        });
        QTest::keyClick(control, Qt::Key_Space);
        EXPECT_TRUE(playing);
        EXPECT_TRUE(preview().StopFlag);
    }
    EXPECT_EQ(lockSwitched, 0);
    EXPECT_FALSE(mainWindow->Sampling().TVWallButton()->isChecked());
    EXPECT_FALSE(mainWindow->SizePanel().FilterList()->view()->isVisible());
    EXPECT_EQ(state().StartUs, 0);
    EXPECT_EQ(mainWindow->Sampling().SpacingBox()->text(), "8");
}

TEST_F(VideoWindow, NextStepsOnePictureAndPreviousGoesBackEightTenths) {
    open("h264.mp4");
    EXPECT_EQ(mainWindow->Preview().Source()->FramePtsUs(), 0);
    mainWindow->Playback().NextFrame();
    EXPECT_EQ(mainWindow->Preview().Source()->FramePtsUs(), kFrame);
    EXPECT_EQ(preview().CurrentTimeUs(), kFrame);

    // Below 0.8 s there is nothing to go back to.
    const int64_t before = preview().CurrentTimeUs();
    mainWindow->Playback().PreviousFrame();
    EXPECT_EQ(preview().CurrentTimeUs(), before);

    mainWindow->Playback().TimelineClick(6 + 166); // frame 40, 1.6 s
    const int64_t now = preview().CurrentTimeUs();
    mainWindow->Playback().PreviousFrame();
    const int64_t back = preview().CurrentTimeUs();
    EXPECT_GE(back, now - 800000);
    EXPECT_LE(back, now - 800000 + 2 * kFrame);
    EXPECT_EQ(trio(false), QStringList({"00", "00", "02"}));
}

TEST_F(VideoWindow, TimelineClickSeeksAndFills) {
    open("h264.mp4");
    mainWindow->Playback().TimelineClick(6 + 104); // index 25 of 50: 1 s
    EXPECT_EQ(state().CurrentFrameIndex, 25);
    EXPECT_EQ(trio(true), QStringList({"00", "00", "01"}));
    EXPECT_GE(preview().CurrentTimeUs(), 1000000);
    EXPECT_LE(preview().CurrentTimeUs(), 1000000 + 2 * kFrame);
    const QImage& timeline = mainWindow->Timeline().Bar()->picture();
    const QColor fill = mainWindow->Timeline().FillColumn().pixelColor(0, 7);
    EXPECT_EQ(timeline.pixelColor(6 + 103, 7), fill);
    EXPECT_NE(timeline.pixelColor(6 + 105, 7), fill);

    // The first pixel of the track is time 0; left of it nothing happens.
    QTest::mouseClick(mainWindow->Timeline().Bar(), Qt::LeftButton, {}, QPoint(6, 7));
    EXPECT_EQ(state().CurrentFrameIndex, 0);
    EXPECT_LT(preview().CurrentTimeUs(), 3 * kFrame);
    mainWindow->Playback().TimelineClick(3);
    EXPECT_EQ(state().CurrentFrameIndex, 0);

    // Inside the first key-frame interval (a key frame every 12 pictures) the seek lands on the
    // first picture, at time 0, and still decodes on to the target.
    mainWindow->Playback().TimelineClick(6 + 41); // frame 10, 0.4 s
    EXPECT_EQ(state().CurrentFrameIndex, 10);
    EXPECT_GE(preview().CurrentTimeUs(), 400000);
    EXPECT_LE(preview().CurrentTimeUs(), 400000 + 2 * kFrame);

    // Right of the track: the last frame, not beyond the video.
    mainWindow->Playback().TimelineClick(218);
    EXPECT_EQ(state().CurrentFrameIndex, 50);
}

TEST_F(VideoWindow, HeldEscapeCutsASeekShort) {
    open("keyframe_once.mp4"); // 4 s with a single key frame: every seek decodes from 0
    mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Hours)->setFocus();
    auto escape = [](QEvent::Type type) {
        QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Hours),
                                &key);
    };
    QTimer::singleShot(20, mainWindow, [&] { escape(QEvent::KeyPress); });
    mainWindow->Playback().TimelineClick(6 + 155); // 3 s
    EXPECT_TRUE(preview().EscapeHeld);
    EXPECT_LT(mainWindow->Preview().Source()->FramePtsUs(), 3000000);
    EXPECT_EQ(trio(true), QStringList({"00", "00", "00"})); // the click's updates are skipped
    escape(QEvent::KeyRelease);
    EXPECT_FALSE(preview().EscapeHeld);
}

TEST_F(VideoWindow, CloseDuringPlaybackWaitsForTheLoop) {
    open("h264.mp4");
    bool sourceDuringLoop = false;
    QTimer::singleShot(100, mainWindow, [&] {
        mainWindow->close();
        sourceDuringLoop = mainWindow->Preview().Source() != nullptr;
    });
    mainWindow->PlayButtonClick();
    EXPECT_TRUE(sourceDuringLoop);
    EXPECT_TRUE(mainWindow->Preview().Source()); // released from the event loop, after this handler
    EXPECT_LT(preview().CurrentTimeUs(), 1900000);
    QApplication::processEvents();
    EXPECT_FALSE(mainWindow->Preview().Source());
    EXPECT_TRUE(mainWindow->released());
}

} // namespace

namespace {

// Drops the files onto the window the way a file manager does; says whether the drag was taken.
bool DropFiles(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mainWindow, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mainWindow, &drop);
    return drop.isAccepted();
}

} // namespace

TEST_F(VideoWindow, ADroppedVideoOpensAsLoadVideoOpensIt) {
    open("keyframes_2s.mkv");
    const QStringList byButton = VisibleState();
    open("h264.mp4");
    prompts.fileRequests.clear();
    EXPECT_TRUE(DropFiles({QString::fromStdString(FixturePath("keyframes_2s.mkv"))}));
    EXPECT_TRUE(prompts.fileRequests.empty()); // no dialog
    EXPECT_EQ(VisibleState(), byButton);
    EXPECT_EQ(mainWindow->FileRow().PathField()->text(),
              QString::fromStdString(FixturePath("keyframes_2s.mkv")));
    EXPECT_TRUE(mainWindow->FileRow().OpenButton()->isEnabled());

    // One video at a time: two files, or a folder, are not taken.
    const QStringList loaded = VisibleState();
    EXPECT_FALSE(DropFiles({QString::fromStdString(FixturePath("h264.mp4")),
                            QString::fromStdString(FixturePath("rate60.mp4"))}));
    EXPECT_FALSE(DropFiles({QFileInfo(QString::fromStdString(FixturePath("h264.mp4"))).path()}));
    EXPECT_EQ(VisibleState(), loaded);

    // A file that is no video is told like one chosen in the dialog, and the video stays.
    prompts.dialogs.clear();
    EXPECT_TRUE(DropFiles({QString::fromStdString(FixturePath("random.avi"))}));
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].message, "       Can not be recognize the video format!");
    EXPECT_EQ(VisibleState(), loaded);
}
