// From a loaded clip to written files, entirely through the windows: RUN and its progress
// window, the strip, the output window and its questions, answered through the prompt seam.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>
#include <unistd.h>

#include "controls/picture_box.h"
#include "conversion_prompts.h"
#include "engine/job/output_settings.h"
#include "fixture_videos.h"
#include "imaging_test_support.h"
#include "platform/window_frame.h"
#include "support/gif_reader.h"
#include "support/recording_desktop.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/output_window/destination_panel.h"
#include "ui/output_window/format_options_panel.h"
#include "ui/output_window/frame_strip.h"
#include "ui/output_window/gif_options_panel.h"
#include "ui/output_window/output_texts.h"
#include "ui/output_window/run_control_panel.h"
#include "ui/output_window/strip_panel.h"

namespace fs = std::filesystem;
using skin::FrameEdit;
using Answer = ConversionPrompts::Answer;

namespace {

// A name as users give them: spaces, quotes, accents, and long enough to be cut in a question.
const std::string kClipBase = "a holiday by the sea, \u201csecond\u201d day, \u00e9vening";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ConversionFlow : public ::testing::Test {
protected:
    void SetUp() override {
        CreateWindows();
        outputWindow->SetSettingsFolder(folder.path().string() + "/");
        mainWindow->show();
    }
    void TearDown() override { DestroyWindows(); }

    // Opens a copy of the clip in the test's folder, with the range and images per second.
    void Open(const std::string& clip, double startSeconds, double endSeconds, double ips) {
        video = folder.file(kClipBase + ".mp4");
        fs::copy_file(FixturePath(clip), video, fs::copy_options::overwrite_existing);
        mainWindow->Opening().OpenFile(QString::fromStdString(video));
        ASSERT_TRUE(mainWindow->Preview().Loaded()) << clip;
        VideoState& state = mainWindow->Preview().State;
        state.StartUs = static_cast<int64_t>(startSeconds * 1e6);
        state.EndUs = static_cast<int64_t>(endSeconds * 1e6);
        mainWindow->Sampling().SetImagesPerSecond(ips);
    }
    std::string Output(const std::string& tail) const { return folder.file(kClipBase + tail); }
    // Sets the output window's format and, when given, "To Folder " with that folder.
    static void Choose(OutputFormat format, std::optional<QString> toFolder = {}) {
        outputWindow->FormatOptions().ChooseFormat(format);
        if (!toFolder) {
            outputWindow->Destination().SetToFolder(false);
        } else {
            outputWindow->Destination().SetToFolder(true);
            outputWindow->Destination().SetFolder(*toFolder);
        }
    }
    static TFrameList& Frames() { return mainWindow->FrameList; }

    imaging_test::TempDir folder;
    std::string video;
    ConversionPrompts prompts;
    platform::ScopedPromptHandler scopedPrompts{&prompts};
    RecordingDesktop desktop;
    platform::ScopedDesktopHandler scopedDesktop{&desktop};
};

TEST_F(ConversionFlow, RunSamplesTheRangeAndTheOutputWindowShowsIt) {
    Open("h264_300.mp4", 6, 9, 5); // 25 pictures a second, every fifth kept
    bool checked = false;
    prompts.OnOutputWindow = [&] {
        checked = true;
        // 5 s of lead-in reserve, 3 s of range and its end picture, a tail after it.
        EXPECT_EQ(Frames().FirstSelected, 25);
        EXPECT_EQ(Frames().SelectedCount, 16);
        EXPECT_GT(Frames().LastIndex, Frames().LastSelected);
        EXPECT_EQ(outputWindow->Strip().CountCaption(), "Total 16 frames.");
        EXPECT_EQ(outputWindow->Strip().Strip()->width(), 1600);
        // 160 right of the main window and 50 above it, but never above the screen's top.
        EXPECT_EQ(outputWindow->x(), mainWindow->x() + 160);
        EXPECT_EQ(outputWindow->y(),
                  std::max(mainWindow->y() - 50, mainWindow->screen()->availableGeometry().top()));
        EXPECT_TRUE(outputWindow->Strip().PreviewPlaying());
        EXPECT_FALSE(outputWindow->Strip().PlayButton()->isEnabled());
        EXPECT_TRUE(outputWindow->Strip().StopButton()->isEnabled());
        EXPECT_EQ(outputWindow->Strip().CycleIndex(), 0);

        // The preview steps over the first selected entry, then shows the next ones.
        outputWindow->Strip().RewindPreview();
        outputWindow->Strip().TickPreview();
        EXPECT_EQ(outputWindow->Strip().FramePreview()->Shown(),
                  ThumbnailImage(Frames()[26].Thumbnail));

        // An edit at the end scrolls the strip to its end and keeps the preview running.
        outputWindow->Strip().Edit(FrameEdit::RemoveTenEnd);
        EXPECT_EQ(Frames().SelectedCount, 6);
        EXPECT_EQ(outputWindow->Strip().CountCaption(), "Total 6 frames.");
        EXPECT_EQ(outputWindow->Strip().Strip()->width(), 600);
        EXPECT_EQ(outputWindow->Strip().PreviewPosition(), 0);
        EXPECT_TRUE(outputWindow->Strip().PreviewPlaying());
        outputWindow->Strip().Edit(FrameEdit::AddTenFront); // ten more from the lead-in reserve
        EXPECT_EQ(Frames().FirstSelected, 15);
        EXPECT_EQ(outputWindow->Strip().StripScroll()->horizontalScrollBar()->value(), 0);
    };
    mainWindow->RunButtonClick();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(prompts.OutputWindowClosed);
    // RUN shows the range's first picture and its time.
    EXPECT_EQ(mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->text(), "06");
}

TEST_F(ConversionFlow, AnimatedGifCarriesTheStripsFramesDelayAndLoop) {
    Open("h264_300.mp4", 6, 8, 5); // 11 frames
    prompts.OnOutputWindow = [&] {
        outputWindow->Strip().Edit(FrameEdit::RemoveOneEnd); // 10 frames
        Choose(OutputFormat::AnimatedGif);
        outputWindow->Strip().SetDelayText(QStringLiteral("0.25"));
        outputWindow->Strip().ChooseCycles(2); // "2 Times"
        EXPECT_EQ(outputWindow->Strip().LoopCount(), 1);
        prompts.Answers = {Answer::Ok}; // open the folder
        outputWindow->RunControl().PressStart();
        EXPECT_FALSE(outputWindow->Strip().PreviewPlaying()); // the run stops the preview
        EXPECT_TRUE(outputWindow->Strip().PlayButton()->isEnabled());
    };
    mainWindow->RunButtonClick();
    ASSERT_TRUE(prompts.OutputWindowClosed);

    const std::string gif = Output(".gif");
    const DecodedGif decoded = DecodeGifFile(gif);
    EXPECT_EQ(decoded.pictures.size(), 10u);
    EXPECT_EQ(decoded.delays, std::vector<int>(10, 25));
    EXPECT_EQ(decoded.screenWidth, 320);
    // The looping block: sub-block of 3 bytes, 1, then one repeat (little-endian).
    EXPECT_NE(ReadText(gif).find("NETSCAPE2.0\x03\x01\x01\x00", 0, 15), std::string::npos);

    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].mode, 0);
    EXPECT_EQ(prompts.Dialogs[0].message, QString::fromLatin1(output_texts::kFinishedQuestion));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(fs::path(QUrl(desktop.opened[0]).toLocalFile().toStdString()), folder.path() / "");
    EXPECT_EQ(mainWindow->LastOutputPath, QString::fromStdString(gif));
    EXPECT_TRUE(mainWindow->OutputFolderButton()->isEnabled());
}

// "At most … MB" keeps the animation under its limit and tells, under the gauge, what it chose.
TEST_F(ConversionFlow, AtMostKeepsTheAnimationUnderItsLimit) {
    Open("h264_300.mp4", 0, 2, 5); // 11 frames of 320 x 240, above the limit as they are
    prompts.OnOutputWindow = [&] {
        Choose(OutputFormat::AnimatedGif);
        outputWindow->FormatOptions().Gif().SetMaxSizeMegabytes(0.1);
        EXPECT_EQ(outputWindow->ReadOutputSettings().MaxBytes, 104858);
        prompts.Answers = {Answer::Cancel}; // do not open the folder
        outputWindow->RunControl().PressStart();
        EXPECT_EQ(outputWindow->RunControl().ProgressCaption().indexOf("102 KB limit: "), 0)
            << outputWindow->RunControl().ProgressCaption().toStdString();
    };
    mainWindow->RunButtonClick();
    const std::string gif = Output(".gif");
    ASSERT_TRUE(fs::exists(gif));
    EXPECT_LE(fs::file_size(gif), 104858u);
    EXPECT_EQ(DecodeGifFile(gif).error, "");
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].message, QString::fromLatin1(output_texts::kFinishedQuestion));
}

// The caption under the gauge says what the run does now: a second run asking whether to
// replace the animation does not still read "Saving" from the first.
TEST_F(ConversionFlow, ASecondRunStartsWithAFreshProgressCaption) {
    Open("h264_300.mp4", 0, 1, 5);
    QString captionAtQuestion;
    prompts.OnOutputWindow = [&] {
        Choose(OutputFormat::AnimatedGif);
        outputWindow->FormatOptions().Gif().SetQualityIndex(1); // "Windows 256 Colors"
        outputWindow->RunControl().PressStart();
        EXPECT_NE(outputWindow->RunControl().ProgressCaption(), "Current Progress :");
        const auto atName = QObject::connect(outputWindow, &OutputWindow::OutputNameBuilt, [&] {
            captionAtQuestion = outputWindow->RunControl().ProgressCaption();
        });
        outputWindow->RunControl().PressStart(); // the file exists: the question, answered No
        QObject::disconnect(atName);
    };
    mainWindow->RunButtonClick();
    ASSERT_EQ(prompts.DialogsOfMode(2).size(), 1u);
    EXPECT_EQ(captionAtQuestion, "Current Progress :");
}

TEST_F(ConversionFlow, NumberedPngsAskBeforeReplacing) {
    Open("h264_300.mp4", 0, 2, 5);                                  // 11 frames: numbers 00 to 10
    const QString out = QString::fromStdString(folder.file("out")); // missing: made by the run
    const std::string first = folder.file("out/" + kClipBase + "00.png");
    prompts.OnOutputWindow = [&] {
        Choose(OutputFormat::Png, out);
        outputWindow->RunControl().PressStart();
        ASSERT_EQ(imaging_test::Identify(first), "PNG 320 240 PseudoClass sRGB");
        EXPECT_TRUE(fs::exists(folder.file("out/" + kClipBase + "10.png")));
        EXPECT_FALSE(fs::exists(folder.file("out/" + kClipBase + "11.png")));
        EXPECT_TRUE(prompts.Dialogs.empty() == false && prompts.Dialogs.back().mode == 0);

        // Again into the same folder: No keeps the first file, Yes all replaces the rest.
        { std::ofstream(first, std::ios::binary) << "kept"; }
        const auto before = fs::last_write_time(folder.file("out/" + kClipBase + "05.png"));
        prompts.Dialogs.clear();
        prompts.Answers = {Answer::No, Answer::YesAll};
        outputWindow->RunControl().PressStart();
        EXPECT_EQ(ReadText(first), "kept");
        EXPECT_NE(fs::last_write_time(folder.file("out/" + kClipBase + "05.png")), before);
    };
    mainWindow->RunButtonClick();
    ASSERT_TRUE(prompts.OutputWindowClosed);

    const auto questions = prompts.DialogsOfMode(2);
    ASSERT_EQ(questions.size(), 2u);
    const QString name = QString::fromStdString(kClipBase + "00.png");
    EXPECT_EQ(questions[0].message,
              name.left(40) + QStringLiteral("...\ralready exist,overwrite currently file?"));
    EXPECT_EQ(questions[0].tooltip, name);
    EXPECT_EQ(prompts.DialogsOfMode(0).size(), 1u); // the closing question of the second run
}

TEST_F(ConversionFlow, TvWallIsOnePictureOfTheGrid) {
    Open("h264_300.mp4", 0, 2, 5);
    mainWindow->Sampling().TVWallButton()->setChecked(true); // "TV Wall"
    mainWindow->Sampling().RowsBox()->setValue(2);
    mainWindow->Sampling().ColumnsBox()->setValue(3);
    mainWindow->Sampling().SpacingBox()->setValue(4);
    prompts.OnOutputWindow = [&] {
        Choose(OutputFormat::Png);
        outputWindow->RunControl().PressStart();
    };
    mainWindow->RunButtonClick();
    ASSERT_TRUE(prompts.OutputWindowClosed);
    // 3 x 320 + 4 x 4 by 2 x 240 + 3 x 4, and no numbered files.
    EXPECT_EQ(imaging_test::Identify(Output(".png")), "PNG 976 492 PseudoClass sRGB");
    EXPECT_FALSE(fs::exists(Output("00.png")));
}

TEST_F(ConversionFlow, StopMidRunKeepsWhatIsWrittenAndTheWindowCloses) {
    struct Case {
        const char* how;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"start button", [] { outputWindow->RunControl().PressStart(); }},
        {"close button", [] { outputWindow->RunControl().PressClose(); }},
        {"Escape",
         [] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(outputWindow, &escape);
         }},
        {"close box", [] { outputWindow->close(); }},
    };
    Open("h264_300.mp4", 0, 4, 5); // 21 frames
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QString out = QString::fromStdString(folder.file(std::string("stop ") + c.how));
        prompts.Dialogs.clear();
        prompts.OnOutputWindow = [&] {
            Choose(OutputFormat::Jpeg, out);
            int names = 0;
            const auto stopAtThird =
                QObject::connect(outputWindow, &OutputWindow::OutputNameBuilt, [&] {
                    if (++names == 3) c.stop();
                });
            outputWindow->RunControl().PressStart();
            QObject::disconnect(stopAtThird);
            EXPECT_TRUE(outputWindow->isVisible());
            EXPECT_EQ(outputWindow->LastResult().Outcome, OutputOutcome::Stopped);
            EXPECT_FALSE(outputWindow->Running());
        };
        mainWindow->RunButtonClick();
        EXPECT_TRUE(prompts.OutputWindowClosed);
        const auto written = std::distance(fs::directory_iterator(out.toStdString()), {});
        EXPECT_GE(written, 2);
        EXPECT_LT(written, 21);
        EXPECT_TRUE(prompts.Dialogs.empty()); // no closing question after a stop
    }
}

TEST_F(ConversionFlow, DestinationProblemsAreToldAndNothingIsWritten) {
    Open("h264_300.mp4", 0, 1, 5);
    const std::string unwritable = geteuid() == 0 ? "/proc" : folder.file("read-only");
    if (geteuid() != 0) {
        // Root writes through permission bits; /proc takes no new files from anyone.
        fs::create_directory(unwritable);
        fs::permissions(unwritable, fs::perms::owner_read | fs::perms::owner_exec);
    }
    struct Case {
        QString folder;
        OutputFormat format;
        QString expected; // the start of the notice
    };
    const QString readOnly = QString::fromStdString(unwritable);
    const Case cases[] = {
        {QStringLiteral(""), OutputFormat::Png,
         QStringLiteral("          Please select output folder!")},
        {QString::fromStdString(folder.file("no such/deeper")), OutputFormat::Png,
         QStringLiteral("          Error! current path is disabled!")},
        // The first picture that cannot be written for good ends the run with its reason.
        {readOnly, OutputFormat::Png, QStringLiteral("Cannot write \"") + readOnly + "/"},
        // A failed animation is told, and not followed by "Generation process finish!".
        {readOnly, OutputFormat::AnimatedGif, QStringLiteral("1 file could not be written: ")},
    };
    prompts.OnOutputWindow = [&] {
        for (const Case& c : cases) {
            prompts.Dialogs.clear();
            Choose(c.format, c.folder);
            outputWindow->RunControl().PressStart();
            ASSERT_EQ(prompts.Dialogs.size(), 1u) << c.expected.toStdString();
            EXPECT_EQ(prompts.Dialogs[0].mode, 1);
            EXPECT_TRUE(prompts.Dialogs[0].message.startsWith(c.expected))
                << prompts.Dialogs[0].message.toStdString();
            EXPECT_FALSE(outputWindow->Running());
        }
    };
    mainWindow->RunButtonClick();
    EXPECT_TRUE(prompts.OutputWindowClosed);
    EXPECT_FALSE(fs::exists(folder.file("no such")));
    if (geteuid() != 0) fs::permissions(unwritable, fs::perms::owner_all);
    // The press was saved even though the run ended at once.
    EXPECT_NE(ReadText(folder.file("Setup.ini")).find("OutputOption=1"), std::string::npos);
}

// A user who stops a run whose files fail one by one (a folder stands at each picture's name, as
// a full disk would fail them) still learns why.
TEST_F(ConversionFlow, FilesThatFailedAreToldAlsoAfterAStop) {
    Open("h264_300.mp4", 0, 4, 5); // 21 frames
    const std::string blocked = folder.file("blocked");
    for (int i = 0; i < 21; ++i)
        fs::create_directories(blocked + "/" + kClipBase + (i < 10 ? "0" : "") + std::to_string(i) +
                               ".png");
    prompts.Answers = {Answer::YesAll}; // over what stands there
    prompts.OnOutputWindow = [&] {
        Choose(OutputFormat::Png, QString::fromStdString(blocked));
        int names = 0;
        QObject::connect(outputWindow, &OutputWindow::OutputNameBuilt, outputWindow, [&] {
            if (++names == 3) outputWindow->RunControl().PressClose();
        });
        outputWindow->RunControl().PressStart();
        EXPECT_EQ(outputWindow->LastResult().Outcome, OutputOutcome::Stopped);
    };
    mainWindow->RunButtonClick();
    const auto failures = prompts.DialogsOfMode(1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].message.contains(QStringLiteral(" could not be written: ")))
        << failures[0].message.toStdString();
}

TEST_F(ConversionFlow, ProgressWindowCancelsByButtonCloseBoxAndEscape) {
    // Frameless and skinned like the other windows, with a close box of its own.
    EXPECT_TRUE(progressWindow->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(progressWindow->mask().isEmpty());
    struct Case {
        const char* how;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"Cancel", [] { progressWindow->cancelButton->click(); }},
        {"close box", [] { progressWindow->close(); }},
        {"Escape",
         [] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(progressWindow, &escape);
         }},
    };
    Open("h264_300.mp4", 0, 12, 25); // every picture: long enough to stop half way
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bool opened = false;
        prompts.OnOutputWindow = [&] { opened = true; };
        prompts.OnProgressWindow = [&] {
            EXPECT_TRUE(progressWindow->isVisible());
            EXPECT_TRUE(progressWindow->Extracting());
            c.cancel();
            EXPECT_TRUE(progressWindow->isVisible()); // it closes once the sampling has ended
        };
        mainWindow->RunButtonClick();
        EXPECT_FALSE(opened);
        EXPECT_FALSE(progressWindow->isVisible());
        EXPECT_TRUE(progressWindow->LastResult.Cancelled);
        EXPECT_GT(Frames().Count(), 0);
        EXPECT_LT(Frames().Count(), 300);
    }
}

// Sampling and writing decode far past the picture on the display; after RUN, Capture, Next and
// Play go on from the picture the user sees, whether the run wrote or sampling was cancelled.
TEST_F(ConversionFlow, AfterRunTheSourceIsBackAtTheShownPicture) {
    Open("h264_300.mp4", 6, 8, 5);
    mainWindow->Preview().SeekToTime(3000000); // the user looks at a picture outside the range
    const int64_t shownPts = mainWindow->Preview().Source()->FramePtsUs();
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "written");
        prompts.OnProgressWindow = [&] {
            if (cancel) progressWindow->cancelButton->click();
        };
        prompts.OnOutputWindow = [&] {
            Choose(OutputFormat::Jpeg);
            outputWindow->RunControl().PressStart();
        };
        mainWindow->RunButtonClick();
        EXPECT_GE(mainWindow->Preview().Source()->FramePtsUs(), shownPts);
        EXPECT_LE(mainWindow->Preview().Source()->FramePtsUs(), shownPts + 2 * 40000);
    }
}

TEST_F(ConversionFlow, RunPausesPlaybackFirst) {
    Open("h264_300.mp4", 6, 7, 5);
    bool ran = false;
    prompts.OnOutputWindow = [&] { ran = true; };
    // RUN pressed while the video plays: the play loop is still on the stack below it.
    QTimer::singleShot(150, mainWindow, [] { mainWindow->RunButtonClick(); });
    mainWindow->PlayButtonClick();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(mainWindow->Preview().StopFlag);
    EXPECT_EQ(Frames().FirstSelected, 25);
    EXPECT_EQ(Frames().SelectedCount, 6);
}

// The output window is a window of its own: the main window goes on showing its picture behind
// it, while the output window previews and writes, and after it closes.
TEST_F(ConversionFlow, TheMainPreviewKeepsItsPictureWhileTheOutputWindowIsOpen) {
    Open("h264_300.mp4", 2, 4, 5);
    mainWindow->repaint();
    const QImage before = mainWindow->FileRow().Display()->grab().toImage();
    QImage shown = mainWindow->FileRow().Display()->picture();
    ASSERT_FALSE(shown.isNull());
    auto lit = [](const QImage& image) {
        int bright = 0;
        for (int y = 0; y < image.height(); y += 8)
            for (int x = 0; x < image.width(); x += 8) bright += qGray(image.pixel(x, y)) > 40;
        return bright;
    };
    ASSERT_GT(lit(before), 100);
    bool checked = false;
    prompts.OnOutputWindow = [&] {
        checked = true;
        // Not the range's start either: the very picture it showed.
        EXPECT_EQ(mainWindow->FileRow().Display()->picture(), shown) << "while open";
        outputWindow->Strip().TickPreview(); // the output window's own preview ticks
        Choose(OutputFormat::Png);
        outputWindow->RunControl().PressStart();
        EXPECT_EQ(mainWindow->FileRow().Display()->picture(), shown) << "after writing";
    };
    mainWindow->RunButtonClick();
    ASSERT_TRUE(checked);
    mainWindow->repaint();
    EXPECT_GT(lit(mainWindow->FileRow().Display()->grab().toImage()), 100) << "after closing";

    // RUN pressed while the video plays, the play loop still on the stack below it.
    checked = false;
    QTimer::singleShot(150, mainWindow, [&] {
        shown = mainWindow->FileRow().Display()->picture();
        mainWindow->RunButtonClick();
    });
    mainWindow->PlayButtonClick();
    ASSERT_TRUE(checked);
    mainWindow->repaint();
    EXPECT_GT(lit(mainWindow->FileRow().Display()->grab().toImage()), 100) << "after playing";
}

TEST_F(ConversionFlow, RunRefusesWithoutAVideoOrWithTooManyThumbnails) {
    // Through the skinned dialog, centred over the main window, like every message.
    mainWindow->move(120, 90);
    mainWindow->RunButtonClick();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].mode, 1);
    EXPECT_EQ(prompts.Dialogs[0].message, QStringLiteral("Please input video file."));
    EXPECT_EQ(messageDialog->pos(),
              platform::CentredOver(mainWindow->frameGeometry(), messageDialog->size()));
    EXPECT_TRUE(prompts.Messages.isEmpty());

    Open("h264_300.mp4", 0, 12, 30);
    // A rate and range no clip of the fixtures has: about 110000 thumbnails.
    mainWindow->Preview().State.FrameRate = 1000;
    mainWindow->Preview().State.EndUs = 3600000000LL;
    prompts.Dialogs.clear();
    mainWindow->RunButtonClick();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_TRUE(prompts.Dialogs[0].message.contains(QStringLiteral("40000")))
        << prompts.Dialogs[0].message.toStdString();
    EXPECT_TRUE(prompts.Messages.isEmpty());
    EXPECT_EQ(prompts.OutputWindowResult, -1); // never opened
    EXPECT_EQ(Frames().Count(), 0);
}

} // namespace
