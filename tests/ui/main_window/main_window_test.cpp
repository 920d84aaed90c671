/*
 * Drives the real main window, with no video opened, through keys, mouse events and direct handler
 * calls, and checks creation, links, moving, closing and layout. Calls that would leave the
 * program go to recorders: the desktop handler notes files shown and addresses opened, and a
 * prompt handler stands in for running a modal dialog. Moves and deferred releases reach their
 * result through the event loop, so those tests call processEvents before they look. Closing
 * depends on RunningLoop objects: with none alive everything is released at once, otherwise only
 * after the outermost has ended.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "build_settings.h"
#include "controls/picture_box.h"
#include "controls/value_label.h"
#include "platform/prompts.h"
#include "platform/running_loop.h"
#include "support/converter_windows.h"
#include "support/recording_desktop.h"
#include "support/temp_dir.h"
#include "ui/main_window/mouse_hook.h"
#include "ui/main_window/panels/effect_panel.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/information_panel.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/panels/player_row_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"

namespace {

// desktop and scopedDesktop are members, so the recorder is in place before SetUp makes the
// windows and until after TearDown destroys them. Keep their order: scopedDesktop takes desktop's
// address, and being declared last it is destroyed first.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateWindows();
        mainWindow->show();
    }
    void TearDown() override { DestroyWindows(); }

    static void addFrames(int count) {
        for (int i = 0; i < count; ++i) mainWindow->FrameList.Append(FrameEntry{});
        mainWindow->FrameList.SetSelection(0, mainWindow->FrameList.LastIndex);
    }
    // Returned by reference so that a test can set the preview's flag as well as read it.
    static bool& StopFlag() { return mainWindow->Preview().StopFlag; }
    static bool EscapeHeld() { return mainWindow->Preview().EscapeHeld; }

    static void sendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false) {
        // Built by hand because QTest::keyClick has no way to mark a key as a repeat. sendEvent
        // delivers before it returns, so the event can live on the stack.
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(to, &event);
    }

    RecordingDesktop desktop;
    platform::ScopedDesktopHandler scopedDesktop{&desktop};
};

TEST_F(MainWindowTest, CreationLeavesTheFrameReady) {
    EXPECT_EQ(mainWindow->size(), QSize(790, 530));
    EXPECT_TRUE(mainWindow->windowFlags() & Qt::FramelessWindowHint);
    // The corner is cut out of the mask while the middle of the top edge, 790 / 2 = 395, is in it.
    EXPECT_FALSE(mainWindow->mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(mainWindow->mask().contains(QPoint(395, 1)));
    // File names are joined straight onto ExeFolder, so the slash has to be part of it.
    EXPECT_TRUE(mainWindow->ExeFolder.endsWith('/'));
    EXPECT_TRUE(mainWindow->LastOutputPath.isEmpty());
    EXPECT_TRUE(mainWindow->MouseHook->installed());
    for (QWidget* player :
         {mainWindow->Player().PlayButton(), mainWindow->Player().PauseButton(),
          mainWindow->Player().StopButton(), mainWindow->Player().PreviousButton(),
          mainWindow->Player().NextButton(), mainWindow->Player().CaptureButton()})
        EXPECT_FALSE(player->isEnabled());
    EXPECT_FALSE(mainWindow->OutputFolderButton()->isEnabled());
    EXPECT_TRUE(mainWindow->CloseButton()->Ani());
    EXPECT_FALSE(mainWindow->Player().PlayButton()->Ani());
    EXPECT_EQ(mainWindow->EffectBox().NameLabel()->text(), "None");
}

TEST_F(MainWindowTest, SpaceDoesNothingWithoutAVideo) {
    QLineEdit* hours = mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Hours);
    hours->setFocus();
    // Both values are tried because a handler that simply set or cleared the flag would go
    // unnoticed from one of them.
    for (bool stopped : {true, false}) {
        StopFlag() = stopped;
        QTest::keyClick(hours, Qt::Key_Space);
        EXPECT_EQ(StopFlag(), stopped);
        EXPECT_FALSE(mainWindow->Playback().RefreshTimer().isActive());
    }
}

TEST_F(MainWindowTest, EscapeIsHeldUntilItsRealRelease) {
    QLineEdit* minutes = mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Minutes);
    minutes->setFocus();
    sendKey(minutes, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(EscapeHeld());
    // Holding the key repeats release and press pairs marked as repeats.
    sendKey(minutes, QEvent::KeyRelease, Qt::Key_Escape, true);
    // A repeat's release must not count, or the flag would drop while the key is still down and a
    // seek that Escape should cut short could run on.
    EXPECT_TRUE(EscapeHeld());
    sendKey(minutes, QEvent::KeyPress, Qt::Key_Escape, true);
    sendKey(minutes, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_FALSE(EscapeHeld());
}

TEST_F(MainWindowTest, KeysOfOtherWindowsAreNotPreviewed) {
    outputWindow->show();
    sendKey(outputWindow, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(EscapeHeld());
}

TEST_F(MainWindowTest, OutputFolderButtonDisabledThenShowsFileThenIgnoresDeletedFile) {
    QTest::mouseClick(mainWindow->OutputFolderButton(), Qt::LeftButton);
    EXPECT_TRUE(desktop.shown.isEmpty());

    QTemporaryDir folder;
    const QString fileName = folder.filePath("clip.gif");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    mainWindow->SetLastOutputPath(fileName);
    EXPECT_TRUE(mainWindow->OutputFolderButton()->isEnabled());
    QTest::mouseClick(mainWindow->OutputFolderButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.shown, QStringList{fileName});

    ASSERT_TRUE(QFile::remove(fileName));
    // The path is still set, so the click itself has to find that the file has gone; the list
    // keeps its one entry from before.
    QTest::mouseClick(mainWindow->OutputFolderButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.shown, QStringList{fileName});
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(MainWindowTest, LinksOpenTheirAddresses) {
    mainWindow->helpButtonClick();
    mainWindow->homeButtonClick();
    mainWindow->EmailLink()->trigger();
    mainWindow->TwitterLink()->trigger();
    mainWindow->facebookButtonClick();
    aboutBox->homePageLinkClick();
    const QString home = QString::fromUtf8(build_settings::HomePage);
    // One comparison covers the order and the number of calls: six actions, six addresses, the
    // home page twice because the About box links to it as well.
    EXPECT_EQ(
        desktop.opened,
        (QStringList{QUrl::fromLocalFile(mainWindow->ExeFolder + "Lumaflip Help.html").toString(),
                     home, "mailto:" + QString::fromUtf8(build_settings::SupportMail),
                     QString::fromUtf8(build_settings::TwitterPage),
                     QString::fromUtf8(build_settings::FacebookPage), home}));
    EXPECT_EQ(aboutBox->homePageLink->text(), home);
}

// A packaged install keeps the page in the documents folder, P/share/doc/lumaflip, beside
// P/bin; a page beside the program (a build, the wizard's install) comes first.
TEST_F(MainWindowTest, HelpOpensThePageBesideTheProgramElseTheInstalledOne) {
    TempDir prefix;
    const std::filesystem::path bin = prefix.path() / "bin";
    const std::filesystem::path doc = prefix.path() / "share/doc/lumaflip";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(doc);
    const auto page = [](const std::filesystem::path& folder) {
        return QString::fromStdString((folder / "Lumaflip Help.html").string());
    };
    // The temporary stream is closed at the end of the statement, so the page is on disk before
    // the click looks for it. At this point only the documents folder has one.
    std::ofstream(page(doc).toStdString()) << "<html/>";
    mainWindow->ExeFolder = QString::fromStdString(bin.string()) + "/";
    mainWindow->helpButtonClick();
    // Now both folders have a page and the same button gives the other one, so the search is made
    // at each click.
    std::ofstream(page(bin).toStdString()) << "<html/>";
    mainWindow->helpButtonClick();
    EXPECT_EQ(desktop.opened, (QStringList{QUrl::fromLocalFile(page(doc)).toString(),
                                           QUrl::fromLocalFile(page(bin)).toString()}));
}

TEST_F(MainWindowTest, AboutBoxIsCentredOverTheMainWindowAndShownModally) {
    struct Recording : platform::PromptHandler {
        QDialog* shown = nullptr;
        QPoint at;
        // Returns at once instead of running the dialog's own event loop, which would block the
        // test. The position is taken here because the box has to be in place by the time it is
        // shown.
        int execModal(QDialog& dialog) override {
            shown = &dialog;
            at = dialog.pos();
            return QDialog::Accepted;
        }
    } prompts;
    platform::ScopedPromptHandler scoped(&prompts);
    mainWindow->move(101, 57);
    mainWindow->aboutItemClick();
    EXPECT_EQ(prompts.shown, aboutBox);
    // Half of 790 x 530 is 395 and 265; taking off 200 and 117, half the box, gives 296, 205.
    EXPECT_EQ(prompts.at, QPoint(101 + 395 - 200, 57 + 265 - 117));
}

TEST_F(MainWindowTest, AttachedChooserFollowsTheWindow) {
    // Attached is still false, so the window's move leaves the chooser where it is.
    effectChooser->move(0, 0);
    mainWindow->move(120, 80);
    QApplication::processEvents();
    EXPECT_EQ(effectChooser->pos(), QPoint(0, 0));

    effectChooser->Attached = true;
    mainWindow->move(200, 90);
    QApplication::processEvents();
    // 200 + 790 - 2 = 988: the same two-column overlap as at the end of the slide.
    EXPECT_EQ(effectChooser->pos(), QPoint(200 + 790 - 2, 90));
    EXPECT_TRUE(effectChooser->Attached);
}

TEST_F(MainWindowTest, CloseReleasesEverythingWithEveryFrame) {
    addFrames(3);
    QSignalSpy closed(mainWindow, &MainWindow::closed);
    mainWindow->Playback().RefreshTimer().start();
    mainWindow->closeButtonClick();
    // No loop is running, so the release is complete when closeButtonClick returns and no events
    // need processing first.
    EXPECT_TRUE(StopFlag());
    EXPECT_FALSE(mainWindow->Playback().RefreshTimer().isActive());
    EXPECT_FALSE(mainWindow->Preview().Source());
    EXPECT_FALSE(mainWindow->Preview().Frame());
    EXPECT_FALSE(mainWindow->Timeline().HoldsPicture());
    EXPECT_FALSE(mainWindow->MouseHook->installed());
    EXPECT_TRUE(mainWindow->FrameList.Empty());
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindowTest, CloseInsideRunningLoopsWaitsForTheOutermostToReturn) {
    addFrames(2);
    QSignalSpy closed(mainWindow, &MainWindow::closed);
    auto stillHeld = [] {
        return mainWindow->FrameList.Count() == 2 && mainWindow->Preview().Source() &&
               mainWindow->Preview().Frame();
    };
    {
        platform::RunningLoop seek; // e.g. the Stop handler's seek
        {
            platform::RunningLoop play;
            // The close arrives while the loop processes events, as a click would during playback.
            QTimer::singleShot(0, mainWindow, &QWidget::close);
            // The limit of 100 turns a close that never sets the flag into a failed check instead
            // of an endless loop.
            for (int spins = 0; !StopFlag() && spins < 100; ++spins) QApplication::processEvents();
            EXPECT_TRUE(StopFlag());
            EXPECT_TRUE(stillHeld());
            EXPECT_TRUE(mainWindow->isVisible());
            mainWindow->close(); // a second request changes nothing
        }
        // The inner loop has ended but the outer one is alive; events are processed here to give a
        // release that came too early the chance to show.
        QApplication::processEvents();
        EXPECT_TRUE(stillHeld());
    }
    // The handler that ran the loops is still finishing: the release comes from the event loop.
    EXPECT_TRUE(stillHeld());
    QApplication::processEvents();
    EXPECT_TRUE(mainWindow->FrameList.Empty());
    EXPECT_FALSE(mainWindow->Preview().Source());
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindowTest, BackgroundDragMovesTheWindowWhenNoWindowManagerTakesTheMove) {
    const QPoint start = mainWindow->pos();
    const QPoint grab = mainWindow->mapToGlobal(QPoint(300, 480));
    QCursor::setPos(grab);
    QTest::mousePress(mainWindow->Background(), Qt::LeftButton, {}, QPoint(300, 480));
    // Both steps are measured from the grab point, not from each other, so the window ends 30, 20
    // from its start; adding them up would give 40, 24.
    for (QPoint step : {QPoint(10, 4), QPoint(30, 20)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 480) + step, QPointF(grab + step),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mainWindow->Background(), &move);
    }
    QTest::mouseRelease(mainWindow->Background(), Qt::LeftButton, {}, QPoint(330, 500));
    QApplication::processEvents();
    EXPECT_EQ(mainWindow->pos(), start + QPoint(30, 20));

    // The button is no longer held, so a move to 50, 40 from the grab point must leave the window
    // at 30, 20.
    QMouseEvent later(QEvent::MouseMove, QPointF(350, 500), QPointF(grab + QPoint(50, 40)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(mainWindow->Background(), &later);
    QApplication::processEvents();
    EXPECT_EQ(mainWindow->pos(), start + QPoint(30, 20));
}

// Every control of the right-hand column with its longest realistic text: nothing is cut and no
// two controls overlap.
TEST_F(MainWindowTest, TheInformationColumnFitsItsLongestTexts) {
    const std::pair<QLabel*, const char*> values[] = {
        {mainWindow->Information().Value(VideoInfo::Duration), "00:01:23:456"},
        {mainWindow->Information().Value(VideoInfo::TotalFrames), "18001"},
        {mainWindow->Information().Value(VideoInfo::FrameRate), "120 FPS"},
        {mainWindow->Information().Value(VideoInfo::Size), "1920 x 1080"},
        {mainWindow->Information().Value(VideoInfo::Aspect), "1.78 : 1"},
        {mainWindow->Information().Value(VideoInfo::WorkArea), "00:01:23:456"},
        {mainWindow->Sampling().EstimateLabel(), "Total about:18001 frames."},
        {mainWindow->EffectBox().NameLabel(), "Black/White"},
    };
    for (const auto& [label, text] : values) {
        label->setText(text);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width())
            << text;
    }
    mainWindow->SizePanel().ConstrainBox()->setText("  Constrain Proportion  1.78 : 1");
    EXPECT_LE(mainWindow->SizePanel().ConstrainBox()->sizeHint().width(),
              mainWindow->SizePanel().ConstrainBox()->width());

    std::vector<QWidget*> column;
    for (QWidget* child : mainWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = child->geometry();
        // Picks the column by position. The left limit is 504 while the check below asks for 514,
        // so a control up to ten pixels too far left is still caught and fails instead of being
        // passed over.
        if (child == mainWindow->Background() || !child->isVisible() || at.left() < 504 ||
            at.top() < 34 || at.top() > 466)
            continue;
        EXPECT_GE(at.left(), 514) << child->metaObject()->className();
        // QRect::right() is left + width - 1, so 770 is the last column a control may cover.
        EXPECT_LE(at.right(), 770) << child->metaObject()->className();
        // Catches captions that are not in the list above; a label that wraps has no single line
        // to measure.
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap()) {
            EXPECT_LE(label->sizeHint().width(), at.width()) << label->text().toStdString();
        }
        column.push_back(child);
    }
    // The effect box's frame holds its icon and name.
    auto insideBevel = [](const QWidget* w) {
        return w == mainWindow->EffectBox().Icon() || w == mainWindow->EffectBox().NameLabel();
    };
    // j starts after i, so each pair is compared once and no control with itself.
    for (size_t i = 0; i < column.size(); ++i)
        for (size_t j = i + 1; j < column.size(); ++j) {
            const QWidget* a = column[i];
            const QWidget* b = column[j];
            if ((a == mainWindow->EffectBox().Frame() && insideBevel(b)) ||
                (b == mainWindow->EffectBox().Frame() && insideBevel(a)))
                continue;
            // intersects needs a shared pixel, so controls that only touch pass.
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->metaObject()->className() << " " << b->metaObject()->className() << " at "
                << a->geometry().top() << ", " << b->geometry().top();
        }
}

TEST_F(MainWindowTest, EmptyValuesShowADashAndLongOnesTheirWholeTextAsTooltip) {
    auto* size = qobject_cast<TValueLabel*>(mainWindow->Information().Value(VideoInfo::Size));
    ASSERT_TRUE(size);
    EXPECT_TRUE(size->text().isEmpty());
    size->setText("10000 x 10000 x 10000");
    EXPECT_TRUE(size->elided());
    // A tooltip event is sent directly, so the test need not hover and wait.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), size->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(size, &help);
    EXPECT_EQ(QToolTip::text(), "10000 x 10000 x 10000");
    EXPECT_EQ(mainWindow->FileRow().Display()->emptyText(), "Load a video to start");
}

} // namespace

namespace {

// Tab walks the controls in reading order: the file, the range under the display, then the
// right-hand column from the output size down to the TV Wall grid.
TEST_F(MainWindowTest, TabFollowsReadingOrder) {
    const std::vector<QWidget*> expected = {
        mainWindow->FileRow().PathField(),
        mainWindow->Timeline().FrameButton(Marker::Start),
        mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Hours),
        mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Minutes),
        mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds),
        mainWindow->Timeline().FrameButton(Marker::End),
        mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Hours),
        mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Minutes),
        mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Seconds),
        mainWindow->SizePanel().ModeList(),
        mainWindow->SizePanel().WidthBox(),
        mainWindow->SizePanel().HeightBox(),
        mainWindow->SizePanel().ConstrainBox(),
        mainWindow->SizePanel().FilterList(),
        mainWindow->Sampling().ImagesPerSecondBox(),
        mainWindow->Sampling().GeneralButton(),
        mainWindow->Sampling().TVWallButton(),
        mainWindow->Sampling().RowsBox(),
        mainWindow->Sampling().ColumnsBox(),
        mainWindow->Sampling().SpacingBox()};
    std::vector<QWidget*> walked;
    QWidget* w = mainWindow->FileRow().PathField();
    // The focus chain is a ring through the window's widgets, so the walk ends where it began.
    // Widgets outside the list are skipped: only the relative order is checked, and a listed
    // control that is not in the ring leaves walked shorter than expected.
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != mainWindow->FileRow().PathField());
    // Printed as places in the expected order.
    std::vector<long> places;
    // Reads 0, 1, 2 and so on when the order holds; two neighbours swapped would read 0, 2, 1.
    for (QWidget* widget : walked)
        places.push_back(std::find(expected.begin(), expected.end(), widget) - expected.begin());
    EXPECT_EQ(walked, expected) << ::testing::PrintToString(places);
}

} // namespace
