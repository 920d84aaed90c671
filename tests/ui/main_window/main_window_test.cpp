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
#include "support/recording_desktop.h"
#include "support/temp_dir.h"
#include "ui/main_window/forms.h"
#include "ui/main_window/mouse_hook.h"
#include "ui/main_window/preview.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        CreateForms();
        Form1->show();
    }
    void TearDown() override { DestroyForms(); }

    static void addFrames(int count) {
        for (int i = 0; i < count; ++i) Form1->FrameList.Append(FrameEntry{});
        Form1->FrameList.SetSelection(0, Form1->FrameList.LastIndex);
    }
    static bool& StopFlag() { return Form1->Preview().StopFlag; }
    static bool EscapeHeld() { return Form1->Preview().EscapeHeld; }

    static void sendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(to, &event);
    }

    RecordingDesktop desktop;
    platform::ScopedDesktopHandler scopedDesktop{&desktop};
};

TEST_F(MainWindow, CreationLeavesTheFrameReady) {
    EXPECT_EQ(Form1->size(), QSize(790, 530));
    EXPECT_TRUE(Form1->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(Form1->mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(Form1->mask().contains(QPoint(395, 1)));
    EXPECT_TRUE(Form1->ExeFolder.endsWith('/'));
    EXPECT_TRUE(Form1->LastOutputPath.isEmpty());
    EXPECT_TRUE(Form1->MouseHook->installed());
    for (QWidget* player : {Form1->PLAY_BUTTON, Form1->PAUSE_BUTTON, Form1->STOP_BUTTON,
                            Form1->PREV_BUTTON, Form1->NEXT_BUTTON, Form1->CAP_BUTTON})
        EXPECT_FALSE(player->isEnabled());
    EXPECT_FALSE(Form1->ZUPButton2->isEnabled());
    EXPECT_TRUE(Form1->EXIT_BUTTON->Ani());
    EXPECT_FALSE(Form1->PLAY_BUTTON->Ani());
    EXPECT_EQ(Form1->Label11->text(), "None");
}

TEST_F(MainWindow, SpaceDoesNothingWithoutAVideo) {
    Form1->SH_EDIT->setFocus();
    for (bool stopped : {true, false}) {
        StopFlag() = stopped;
        QTest::keyClick(Form1->SH_EDIT, Qt::Key_Space);
        EXPECT_EQ(StopFlag(), stopped);
        EXPECT_FALSE(Form1->Timer1.isActive());
    }
}

TEST_F(MainWindow, EscapeIsHeldUntilItsRealRelease) {
    Form1->SM_EDIT->setFocus();
    sendKey(Form1->SM_EDIT, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(EscapeHeld());
    // Holding the key repeats release and press pairs marked as repeats.
    sendKey(Form1->SM_EDIT, QEvent::KeyRelease, Qt::Key_Escape, true);
    EXPECT_TRUE(EscapeHeld());
    sendKey(Form1->SM_EDIT, QEvent::KeyPress, Qt::Key_Escape, true);
    sendKey(Form1->SM_EDIT, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_FALSE(EscapeHeld());
}

TEST_F(MainWindow, KeysOfOtherWindowsAreNotPreviewed) {
    RUN_FORM->show();
    sendKey(RUN_FORM, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(EscapeHeld());
}

TEST_F(MainWindow, OutputFolderButtonDisabledThenShowsFileThenIgnoresDeletedFile) {
    QTest::mouseClick(Form1->ZUPButton2, Qt::LeftButton);
    EXPECT_TRUE(desktop.shown.isEmpty());

    QTemporaryDir folder;
    const QString fileName = folder.filePath("clip.gif");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Form1->SetLastOutputPath(fileName);
    EXPECT_TRUE(Form1->ZUPButton2->isEnabled());
    QTest::mouseClick(Form1->ZUPButton2, Qt::LeftButton);
    EXPECT_EQ(desktop.shown, QStringList{fileName});

    ASSERT_TRUE(QFile::remove(fileName));
    QTest::mouseClick(Form1->ZUPButton2, Qt::LeftButton);
    EXPECT_EQ(desktop.shown, QStringList{fileName});
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(MainWindow, LinksOpenTheirAddresses) {
    Form1->HELP_BUTTONClick();
    Form1->HOME_BUTTONClick();
    Form1->ProductInfo1->trigger();
    Form1->CheckUpdate1->trigger();
    Form1->ZUPButton4Click();
    about_form->Label3Click();
    const QString home = QString::fromUtf8(build_settings::HomePage);
    EXPECT_EQ(desktop.opened,
              (QStringList{QUrl::fromLocalFile(Form1->ExeFolder + "Lumaflip Help.html").toString(),
                           home, "mailto:" + QString::fromUtf8(build_settings::SupportMail),
                           QString::fromUtf8(build_settings::TwitterPage),
                           QString::fromUtf8(build_settings::FacebookPage), home}));
    EXPECT_EQ(about_form->Label3->text(), home);
}

// A packaged install keeps the page in the documents folder, P/share/doc/lumaflip, beside
// P/bin; a page beside the program (a build, the wizard's install) comes first.
TEST_F(MainWindow, HelpOpensThePageBesideTheProgramElseTheInstalledOne) {
    TempDir prefix;
    const std::filesystem::path bin = prefix.path() / "bin";
    const std::filesystem::path doc = prefix.path() / "share/doc/lumaflip";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(doc);
    const auto page = [](const std::filesystem::path& folder) {
        return QString::fromStdString((folder / "Lumaflip Help.html").string());
    };
    std::ofstream(page(doc).toStdString()) << "<html/>";
    Form1->ExeFolder = QString::fromStdString(bin.string()) + "/";
    Form1->HELP_BUTTONClick();
    std::ofstream(page(bin).toStdString()) << "<html/>";
    Form1->HELP_BUTTONClick();
    EXPECT_EQ(desktop.opened, (QStringList{QUrl::fromLocalFile(page(doc)).toString(),
                                           QUrl::fromLocalFile(page(bin)).toString()}));
}

TEST_F(MainWindow, AboutBoxIsCentredOverTheMainWindowAndShownModally) {
    struct Recording : platform::PromptHandler {
        QDialog* shown = nullptr;
        QPoint at;
        int execModal(QDialog& dialog) override {
            shown = &dialog;
            at = dialog.pos();
            return QDialog::Accepted;
        }
    } prompts;
    platform::ScopedPromptHandler scoped(&prompts);
    Form1->move(101, 57);
    Form1->About1Click();
    EXPECT_EQ(prompts.shown, about_form);
    EXPECT_EQ(prompts.at, QPoint(101 + 395 - 200, 57 + 265 - 117));
}

TEST_F(MainWindow, AttachedChooserFollowsTheWindow) {
    Form3->move(0, 0);
    Form1->move(120, 80);
    QApplication::processEvents();
    EXPECT_EQ(Form3->pos(), QPoint(0, 0));

    Form3->Attached = true;
    Form1->move(200, 90);
    QApplication::processEvents();
    EXPECT_EQ(Form3->pos(), QPoint(200 + 790 - 2, 90));
    EXPECT_TRUE(Form3->Attached);
}

TEST_F(MainWindow, CloseReleasesEverythingWithEveryFrame) {
    addFrames(3);
    QSignalSpy closed(Form1, &TForm1::closed);
    Form1->Timer1.start();
    Form1->EXIT_BUTTONClick();
    EXPECT_TRUE(StopFlag());
    EXPECT_FALSE(Form1->Timer1.isActive());
    EXPECT_FALSE(Form1->FAVProbe);
    EXPECT_FALSE(Form1->FrameBitmap);
    EXPECT_FALSE(Form1->TimelineBitmap);
    EXPECT_FALSE(Form1->MouseHook->installed());
    EXPECT_TRUE(Form1->FrameList.Empty());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindow, CloseInsideRunningLoopsWaitsForTheOutermostToReturn) {
    addFrames(2);
    QSignalSpy closed(Form1, &TForm1::closed);
    auto stillHeld = [] {
        return Form1->FrameList.Count() == 2 && Form1->FAVProbe && Form1->FrameBitmap;
    };
    {
        platform::RunningLoop seek; // e.g. the Stop handler's seek
        {
            platform::RunningLoop play;
            QTimer::singleShot(0, Form1, &QWidget::close);
            for (int spins = 0; !StopFlag() && spins < 100; ++spins) QApplication::processEvents();
            EXPECT_TRUE(StopFlag());
            EXPECT_TRUE(stillHeld());
            EXPECT_TRUE(Form1->isVisible());
            Form1->close(); // a second request changes nothing
        }
        QApplication::processEvents();
        EXPECT_TRUE(stillHeld());
    }
    // The handler that ran the loops is still finishing: the release comes from the event loop.
    EXPECT_TRUE(stillHeld());
    QApplication::processEvents();
    EXPECT_TRUE(Form1->FrameList.Empty());
    EXPECT_FALSE(Form1->FAVProbe);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindow, BackgroundDragMovesTheWindowWhenNoWindowManagerTakesTheMove) {
    const QPoint start = Form1->pos();
    const QPoint grab = Form1->mapToGlobal(QPoint(300, 480));
    QCursor::setPos(grab);
    QTest::mousePress(Form1->MAIN_IMAGE, Qt::LeftButton, {}, QPoint(300, 480));
    for (QPoint step : {QPoint(10, 4), QPoint(30, 20)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 480) + step, QPointF(grab + step),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form1->MAIN_IMAGE, &move);
    }
    QTest::mouseRelease(Form1->MAIN_IMAGE, Qt::LeftButton, {}, QPoint(330, 500));
    QApplication::processEvents();
    EXPECT_EQ(Form1->pos(), start + QPoint(30, 20));

    QMouseEvent later(QEvent::MouseMove, QPointF(350, 500), QPointF(grab + QPoint(50, 40)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Form1->MAIN_IMAGE, &later);
    QApplication::processEvents();
    EXPECT_EQ(Form1->pos(), start + QPoint(30, 20));
}

// Every control of the right-hand column with its longest realistic text: nothing is cut and no
// two controls overlap.
TEST_F(MainWindow, TheInformationColumnFitsItsLongestTexts) {
    const std::pair<QLabel*, const char*> values[] = {
        {Form1->duration_info, "00:01:23:456"},
        {Form1->frame_info, "18001"},
        {Form1->fps_info, "120 FPS"},
        {Form1->size_info, "1920 x 1080"},
        {Form1->aspect_info, "1.78 : 1"},
        {Form1->work_info, "00:01:23:456"},
        {Form1->total_info, "Total about:18001 frames."},
        {Form1->Label11, "Black/White"},
    };
    for (const auto& [label, text] : values) {
        label->setText(text);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width())
            << text;
    }
    Form1->CheckBox5->setText("  Constrain Proportion  1.78 : 1");
    EXPECT_LE(Form1->CheckBox5->sizeHint().width(), Form1->CheckBox5->width());

    std::vector<QWidget*> column;
    for (QWidget* child : Form1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = child->geometry();
        if (child == Form1->MAIN_IMAGE || !child->isVisible() || at.left() < 504 || at.top() < 34 ||
            at.top() > 466)
            continue;
        EXPECT_GE(at.left(), 514) << child->metaObject()->className();
        EXPECT_LE(at.right(), 770) << child->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap()) {
            EXPECT_LE(label->sizeHint().width(), at.width()) << label->text().toStdString();
        }
        column.push_back(child);
    }
    // The effect box's frame holds its icon and name.
    auto insideBevel = [](const QWidget* w) {
        return w == Form1->effects_Image || w == Form1->Label11;
    };
    for (size_t i = 0; i < column.size(); ++i)
        for (size_t j = i + 1; j < column.size(); ++j) {
            const QWidget* a = column[i];
            const QWidget* b = column[j];
            if ((a == Form1->Bevel1 && insideBevel(b)) || (b == Form1->Bevel1 && insideBevel(a)))
                continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->metaObject()->className() << " " << b->metaObject()->className() << " at "
                << a->geometry().top() << ", " << b->geometry().top();
        }
}

TEST_F(MainWindow, EmptyValuesShowADashAndLongOnesTheirWholeTextAsTooltip) {
    auto* size = qobject_cast<TValueLabel*>(Form1->size_info);
    ASSERT_TRUE(size);
    EXPECT_TRUE(size->text().isEmpty());
    size->setText("10000 x 10000 x 10000");
    EXPECT_TRUE(size->elided());
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), size->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(size, &help);
    EXPECT_EQ(QToolTip::text(), "10000 x 10000 x 10000");
    EXPECT_EQ(Form1->display->emptyText(), "Load a video to start");
}

} // namespace

namespace {

// Tab walks the controls in reading order: the file, the range under the display, then the
// right-hand column from the output size down to the TV Wall grid.
TEST_F(MainWindow, TabFollowsReadingOrder) {
    const std::vector<QWidget*> expected = {
        Form1->path,         Form1->SpeedButton1, Form1->SH_EDIT,   Form1->SM_EDIT,
        Form1->SS_EDIT,      Form1->SpeedButton2, Form1->EH_EDIT,   Form1->EM_EDIT,
        Form1->ES_EDIT,      Form1->ComboBox2,    Form1->pic_width, Form1->pic_height,
        Form1->CheckBox5,    Form1->ComboBox1,    Form1->IPS,       Form1->RadioButton1,
        Form1->RadioButton2, Form1->row_info,     Form1->col_info,  Form1->space_info};
    std::vector<QWidget*> walked;
    QWidget* w = Form1->path;
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != Form1->path);
    // Printed as places in the expected order.
    std::vector<long> places;
    for (QWidget* widget : walked)
        places.push_back(std::find(expected.begin(), expected.end(), widget) - expected.begin());
    EXPECT_EQ(walked, expected) << ::testing::PrintToString(places);
}

} // namespace
