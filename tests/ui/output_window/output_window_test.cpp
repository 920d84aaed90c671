// The output window without a video: its controls, setting groups, settings file, strip edits,
// delay and preview, with the prompt seam answering its dialogs.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "conversion_prompts.h"
#include "engine/job/output_settings.h"
#include "imaging_test_support.h"
#include "ui/output_window/frame_strip.h"
#include "ui/output_window/output_texts.h"

namespace fs = std::filesystem;

namespace {

class OutputWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateWindows();
        outputWindow->ExeFolder = folder.path().string() + "/";
    }
    void TearDown() override { DestroyWindows(); }

    void WriteSettings(const std::string& text) {
        std::ofstream(folder.file("Setup.ini"), std::ios::binary) << text;
    }
    std::string SettingsText() const {
        std::ifstream in(folder.file("Setup.ini"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A strip of `count` entries, entry i filled with grey level i, selecting first .. last.
    static void MakeStrip(int count, int64_t first, int64_t last) {
        TFrameList& list = mainWindow->FrameList;
        list.Clear();
        for (int i = 0; i < count; ++i) {
            FrameEntry entry;
            entry.Thumbnail.fill(RgbColor{uint8_t(i), uint8_t(i), uint8_t(i)});
            list.Append(std::move(entry));
        }
        list.SetSelection(first, last);
        outputWindow->PrepareForNewJob();
    }
    static QGroupBox* ShownGroup() {
        QGroupBox* shown = nullptr;
        for (QGroupBox* box : outputWindow->findChildren<QGroupBox*>())
            if (box->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two groups shown";
                shown = box;
            }
        return shown;
    }
    static bool AdviceShown() {
        return outputWindow->adviceLabelTop->isVisible() &&
               outputWindow->adviceLabelMiddle->isVisible() &&
               outputWindow->adviceLabelBottom->isVisible();
    }

    imaging_test::TempDir folder;
    ConversionPrompts prompts;
    platform::ScopedPromptHandler scopedPrompts{&prompts};
};

TEST_F(OutputWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    outputWindow->show();
    struct Case {
        QWidget* control;
        QRect at;
    };
    const Case cases[] = {
        {outputWindow->folderEdit, {111, 376, 282, 19}},
        {outputWindow->openfolderbutton, {400, 376, 20, 20}},
        {outputWindow->formatList, {112, 422, 281, 20}},
        {outputWindow->progressGauge, {14, 538, 321, 15}},
        {outputWindow->startButton, {354, 522, 84, 84}},
        {outputWindow->closeButton, {398, 0, 45, 19}},
        {outputWindow->stripScroll, {14, 178, 427, 95}},
        {outputWindow->framePreview, {178, 71, 100, 75}},
        {outputWindow->addStartFrameButton, {40, 78, 39, 28}},
        {outputWindow->addTenStartFramesButton, {92, 78, 39, 28}},
        {outputWindow->removeStartFrameButton, {40, 111, 39, 28}},
        {outputWindow->removeTenStartFramesButton, {92, 111, 39, 28}},
        {outputWindow->addEndFrameButton, {324, 78, 39, 28}},
        {outputWindow->addTenEndFramesButton, {376, 78, 39, 28}},
        {outputWindow->removeEndFrameButton, {324, 111, 39, 28}},
        {outputWindow->removeTenEndFramesButton, {376, 111, 39, 28}},
        {outputWindow->playPreviewButton, {366, 287, 29, 28}},
        {outputWindow->stopPreviewButton, {401, 287, 29, 28}},
        {outputWindow->delayList, {104, 291, 81, 21}},
        {outputWindow->delayEdit, {106, 293, 59, 17}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->geometry(), c.at) << c.control->metaObject()->className();
    const std::pair<QLabel*, const char*> captions[] = {
        {outputWindow->destinationLabel, "Destination Folder :"},
        {outputWindow->formatLabel, "Output Format :"},
        {outputWindow->fileFormatLabel, "File Format "},
        {outputWindow->progressLabel, "Current Progress :"},
        {outputWindow->delayLabel, "Speed (Sec.):"},
        {outputWindow->cycleLabel, "Cycle:"},
        {outputWindow->adviceLabelTop,
         "Output progress may take up to 100 seconds. If you want to get faster"},
        {outputWindow->adviceLabelMiddle,
         "speed and smaller file size, you can select \"Windows 256 Colors\" or "},
        {outputWindow->adviceLabelBottom,
         "\"Netscape 216 Colors\", but the quality is lower than \"Best Quality\"."},
        {outputWindow->frameCountLabel, "Total 0 frames."},
    };
    for (auto [label, text] : captions) EXPECT_EQ(label->text(), QString::fromLatin1(text));
    // The advice stays clear of the start button, and each caption of the animation row of the
    // list it names.
    for (QLabel* advice : {outputWindow->adviceLabelTop, outputWindow->adviceLabelMiddle,
                           outputWindow->adviceLabelBottom})
        EXPECT_LT(advice->geometry().right(), outputWindow->startButton->x());
    for (auto [caption, list] :
         {std::pair<QLabel*, QWidget*>{outputWindow->delayLabel, outputWindow->delayList},
          {outputWindow->cycleLabel, outputWindow->CycleTimes}}) {
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
        EXPECT_LT(caption->geometry().right(), list->x()) << caption->text().toStdString();
    }
    EXPECT_EQ(outputWindow->toFolderOption->text(), "To Folder ");
    EXPECT_EQ(outputWindow->gifQualityList->itemText(3), "GrayScale ");
    EXPECT_EQ(outputWindow->delayEdit->text(), "0.1");
    EXPECT_EQ(outputWindow->delayList->currentText(), "0.1 Sec.");
    EXPECT_EQ(outputWindow->CycleTimes->currentText(), "Always cycling");
    EXPECT_EQ(outputWindow->jpeg_quality->value(), 80);
    EXPECT_TRUE(outputWindow->bmp_24->isChecked() && outputWindow->tga_24->isChecked() &&
                outputWindow->TIF_24->isChecked() && outputWindow->ico_size_32->isChecked() &&
                outputWindow->ico_256->isChecked() && outputWindow->DitherColor->isChecked());
    EXPECT_FALSE(outputWindow->progressGauge->isTextVisible());
}

TEST_F(OutputWindowTest, FirstShowingWithoutSettingsFile) {
    outputWindow->show();
    EXPECT_TRUE(outputWindow->originalFolderOption->isChecked());
    EXPECT_TRUE(outputWindow->folderEdit->text().isEmpty());
    EXPECT_FALSE(outputWindow->folderEdit->isEnabled());
    EXPECT_FALSE(outputWindow->openfolderbutton->isEnabled());
    EXPECT_EQ(outputWindow->formatList->currentIndex(), 0);
    EXPECT_EQ(ShownGroup(), outputWindow->gif_setup);
    EXPECT_EQ(outputWindow->gif_setup->pos(), QPoint(120, 445));
    EXPECT_TRUE(AdviceShown());
}

TEST_F(OutputWindowTest, StoredSettingsChooseFolderAndFormatAtEachShowing) {
    WriteSettings(
        "[Setup]\r\nOutputDir=/srv/my clips\\gif, old\r\nOutputOption=1\r\nOutputFormat=2\r\n"
        "SmallerFile=3\r\n");
    outputWindow->show();
    EXPECT_EQ(outputWindow->SmallerFile->currentIndex(), 3);
    EXPECT_EQ(outputWindow->ReadOutputSettings().Lossy, 16);
    // The palette per frame came last, so the stored quality indexes keep their meaning.
    ASSERT_EQ(outputWindow->gifQualityList->count(), 8);
    EXPECT_EQ(outputWindow->gifQualityList->itemText(0), "Best Quality (slowest)");
    EXPECT_EQ(outputWindow->gifQualityList->itemText(7), "Best, Palette per Frame");
    EXPECT_TRUE(outputWindow->toFolderOption->isChecked());
    EXPECT_TRUE(outputWindow->folderEdit->isEnabled());
    EXPECT_EQ(outputWindow->folderEdit->text(), "/srv/my clips\\gif, old");
    EXPECT_EQ(outputWindow->originalFolderOption->palette().color(QPalette::WindowText),
              QColor(158, 158, 158));
    EXPECT_EQ(ShownGroup(), outputWindow->jpeg_setup);
    EXPECT_FALSE(AdviceShown());
    EXPECT_EQ(outputWindow->jpegQualityLabel->text(), "Quality : 80");
    outputWindow->jpeg_quality->setValue(55);
    EXPECT_EQ(outputWindow->jpegQualityLabel->text(), "Quality : 55");

    // Changed and closed without a run: the next showing reads the file again.
    outputWindow->formatList->setCurrentIndex(6); // "PaintBrush (*.pcx)": no group, no advice
    EXPECT_EQ(ShownGroup(), nullptr);
    EXPECT_FALSE(AdviceShown());
    outputWindow->originalFolderOption->setChecked(true);
    EXPECT_FALSE(outputWindow->folderEdit->isEnabled());
    outputWindow->closeButtonClick();
    EXPECT_FALSE(outputWindow->isVisible());
    outputWindow->show();
    EXPECT_EQ(outputWindow->formatList->currentIndex(), 2);
    EXPECT_TRUE(outputWindow->toFolderOption->isChecked());
    EXPECT_EQ(outputWindow->jpeg_quality->value(), 55); // not stored: the control keeps it
}

TEST_F(OutputWindowTest, StartSavesTheSettingsEvenWhenTheRunEndsAtOnce) {
    WriteSettings("[Other]\r\nKeep=me\r\n");
    outputWindow->show();
    outputWindow->toFolderOption->setChecked(true);
    outputWindow->formatList->setCurrentIndex(7);
    outputWindow->SmallerFile->setCurrentIndex(2);
    outputWindow->startButtonClick();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].mode, 1);
    EXPECT_EQ(prompts.Dialogs[0].message, "          Please select output folder!");
    const std::string text = SettingsText();
    EXPECT_NE(text.find("Keep=me"), std::string::npos);
    EXPECT_NE(text.find("OutputDir=\n"), std::string::npos);
    EXPECT_NE(text.find("OutputOption=1"), std::string::npos);
    EXPECT_NE(text.find("OutputFormat=7"), std::string::npos);
    EXPECT_NE(text.find("SmallerFile=2"), std::string::npos);

    // "Original Image Folder" with no frames: nothing to write, and the user is told.
    prompts.Dialogs.clear();
    outputWindow->originalFolderOption->setChecked(true);
    outputWindow->startButtonClick();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].message, QString::fromLatin1(output_texts::kNothingSelected));
    EXPECT_NE(SettingsText().find("OutputOption=0"), std::string::npos);
    EXPECT_FALSE(outputWindow->GenerationBusy);
}

TEST_F(OutputWindowTest, FolderBrowserAndColourDialog) {
    outputWindow->show();
    outputWindow->toFolderOption->setChecked(true);
    outputWindow->folderEdit->setText(QStringLiteral("/kept"));
    outputWindow->openfolderbuttonClick(); // cancelled
    EXPECT_EQ(outputWindow->folderEdit->text(), "/kept");
    prompts.Folder = QStringLiteral("/home/me/Pictures/été");
    outputWindow->openfolderbuttonClick();
    EXPECT_EQ(outputWindow->folderEdit->text(), "/home/me/Pictures/été");

    outputWindow->formatList->setCurrentIndex(8);
    QTest::mouseClick(outputWindow->transparentSwatch,
                      Qt::LeftButton); // "TranspColor " unchecked: nothing
    EXPECT_TRUE(prompts.ColourStarts.empty());
    outputWindow->ico_tc->setChecked(true);
    prompts.Colour = QColor(10, 200, 30);
    QTest::mouseClick(outputWindow->transparentSwatch, Qt::LeftButton);
    EXPECT_EQ(outputWindow->TransparentColour(), QColor(10, 200, 30));
    // The dialog starts from the swatch, and Cancel keeps it.
    prompts.Colour.reset();
    QTest::mouseClick(outputWindow->transparentSwatch, Qt::LeftButton);
    ASSERT_EQ(prompts.ColourStarts.size(), 2u);
    EXPECT_EQ(prompts.ColourStarts[1], QColor(10, 200, 30));
    EXPECT_EQ(outputWindow->TransparentColour(), QColor(10, 200, 30));
    const OutputSettings s = outputWindow->ReadOutputSettings();
    ASSERT_TRUE(s.IconTransparent.has_value());
    EXPECT_EQ(*s.IconTransparent, (RgbColor{10, 200, 30}));
}

// The caption row reaches the run's settings, its colour goes through the prompt seam, and the
// preview shows the text over the thumbnail at once, where the position puts it.
TEST_F(OutputWindowTest, CaptionRowReachesTheSettingsAndThePreview) {
    outputWindow->show();
    EXPECT_LT(outputWindow->captionEdit->geometry().bottom(), outputWindow->stripScroll->y());
    EXPECT_GT(outputWindow->captionEdit->y(), outputWindow->framePreview->geometry().bottom());
    MakeStrip(3, 0, 2); // black thumbnails
    outputWindow->previewTimerTick();
    // Bright pixels in the preview's upper and lower halves.
    auto brightRows = [] {
        const QImage& shown = outputWindow->framePreview->Shown();
        std::pair<int, int> counts{0, 0};
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) > 128)
                    ++(y < shown.height() / 2 ? counts.first : counts.second);
        return counts;
    };
    EXPECT_EQ(brightRows(), std::make_pair(0, 0));

    outputWindow->captionEdit->setText(QStringLiteral("Hi \u0645\u0631\u062D\u0628\u0627"));
    auto [top, bottom] = brightRows();
    EXPECT_EQ(top, 0);
    EXPECT_GT(bottom, 20);
    outputWindow->captionPosition->setCurrentIndex(1);
    std::tie(top, bottom) = brightRows();
    EXPECT_GT(top, 20);
    EXPECT_EQ(bottom, 0);

    prompts.Colour = QColor(255, 0, 0);
    QTest::mouseClick(outputWindow->captionColourButton, Qt::LeftButton);
    ASSERT_EQ(prompts.ColourStarts.size(), 1u);
    EXPECT_EQ(prompts.ColourStarts[0], QColor(Qt::white));
    outputWindow->captionSize->setValue(24);
    const OutputSettings s = outputWindow->ReadOutputSettings();
    EXPECT_EQ(s.Caption, (CaptionStyle{"Hi \u0645\u0631\u062D\u0628\u0627", 24,
                                       CaptionPosition::Top, RgbColor{255, 0, 0}}));
    const QImage& shown = outputWindow->framePreview->Shown();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 60;
    EXPECT_GT(red, 5);

    outputWindow->captionEdit->clear();
    EXPECT_EQ(brightRows(), std::make_pair(0, 0));
    EXPECT_TRUE(outputWindow->ReadOutputSettings().Caption.Text.empty());
}

TEST_F(OutputWindowTest, StripPaintsOnlyTheVisibleThumbnails) {
    MakeStrip(5000, 0, 4999);
    outputWindow->show();
    EXPECT_EQ(outputWindow->frameStrip->width(), 500000);
    outputWindow->stripScroll->horizontalScrollBar()->setValue(250050);
    outputWindow->stripScroll->viewport()->grab();
    EXPECT_LE(outputWindow->frameStrip->LastPaintedCount(), 6);
    // The cell at the left edge shows the entry that belongs there.
    const QImage shown = outputWindow->stripScroll->viewport()->grab().toImage();
    EXPECT_EQ(qGray(shown.pixel(60, 30)), 2501 % 256);
}

TEST_F(OutputWindowTest, SelectionEditsRefreshTheStripAndRestoreThePreview) {
    MakeStrip(30, 0, 29);
    outputWindow->show();
    // At the very start of the video there is nothing to add in front.
    outputWindow->addStartFrameButtonClick();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].mode, 1);
    EXPECT_EQ(prompts.Dialogs[0].message,
              "You can not keep adding frames. If you want to add more "
              "frames, \nplease back to main interface to set time length.");
    EXPECT_TRUE(prompts.Messages.isEmpty());
    outputWindow->removeTenStartFramesButtonClick(); // 30 -> 20
    EXPECT_EQ(outputWindow->frameCountLabel->text(), "Total 20 frames.");
    EXPECT_EQ(outputWindow->frameStrip->width(), 2000);

    // A stopped preview stays stopped after an edit, a running one runs on.
    for (bool running : {false, true}) {
        if (running)
            outputWindow->playPreviewButtonClick();
        else
            outputWindow->stopPreviewButtonClick();
        outputWindow->removeTenEndFramesButtonClick();
        EXPECT_EQ(outputWindow->previewTimer.isActive(), running);
        EXPECT_EQ(outputWindow->stripScroll->horizontalScrollBar()->value(),
                  outputWindow->stripScroll->horizontalScrollBar()->maximum());
    }
    // Two frames are the least; the count says so.
    mainWindow->FrameList.SetSelection(10, 11);
    prompts.Dialogs.clear();
    outputWindow->removeStartFrameButtonClick();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].message,
              QStringLiteral("You can not delete the last two frames."));
    EXPECT_EQ(outputWindow->frameCountLabel->text(), "Total 2 frames.");
}

TEST_F(OutputWindowTest, DelayPresetsTypingAndThePreviewTick) {
    outputWindow->show();
    struct Preset {
        int index;
        const char* text;
    };
    for (Preset p : {Preset{0, "0"}, Preset{3, "0.5"}, Preset{7, "5"}, Preset{1, "0.05"}}) {
        outputWindow->delayList->setCurrentIndex(p.index);
        outputWindow->delayListSelect();
        EXPECT_EQ(outputWindow->delayEdit->text(), p.text);
        EXPECT_EQ(outputWindow->delayEdit->selectedText(), p.text);
    }
    // Choosing a GIF quality copies the preset too.
    outputWindow->delayEdit->setText(QStringLiteral("3"));
    emit outputWindow->gifQualityList->activated(1);
    EXPECT_EQ(outputWindow->delayEdit->text(), "0.05");

    // Only digits and "." type in, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    outputWindow->delayEdit->clear();
    QTest::keyClicks(outputWindow->delayEdit, QStringLiteral("1a,.5 s"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(outputWindow->delayEdit->text(), "1.5");
    EXPECT_EQ(outputWindow->previewTimer.interval(), 1500);
    outputWindow->delayEdit->setText(QStringLiteral("0"));
    EXPECT_EQ(outputWindow->previewTimer.interval(), 30);
    outputWindow->delayEdit->setText(QStringLiteral("1000")); // more than a GIF frame holds
    EXPECT_EQ(outputWindow->delayEdit->text(), "655.35");
}

TEST_F(OutputWindowTest, FiniteCyclesStopThePreview) {
    MakeStrip(5, 0, 4);
    outputWindow->show();
    outputWindow->CycleTimes->setCurrentIndex(2); // "2 Times"
    outputWindow->CycleTimesSelect();
    std::vector<int> shown;
    outputWindow->Preview.Rewind();
    for (int tick = 0; tick < 10 && outputWindow->previewTimer.isActive(); ++tick) {
        const QImage before = outputWindow->framePreview->Shown();
        outputWindow->previewTimerTick();
        shown.push_back(outputWindow->framePreview->Shown() == before
                            ? -1
                            : qGray(outputWindow->framePreview->Shown().pixel(50, 40)));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, -1, 1, 2, 3, 4, -1}));
    EXPECT_FALSE(outputWindow->previewTimer.isActive());
    EXPECT_TRUE(outputWindow->playPreviewButton->isEnabled());
    EXPECT_FALSE(outputWindow->stopPreviewButton->isEnabled());
}

// The speed list and the two order buttons reach the run's settings and the preview, which
// plays the frames the animation will have in its order.
TEST_F(OutputWindowTest, SpeedAndOrderReachTheRunAndThePreview) {
    MakeStrip(6, 1, 5); // grey levels 1 .. 5 selected
    outputWindow->show();
    // Grey levels of one pass of the preview, -1 for the blank tick that ends it.
    auto pass = [] {
        std::vector<int> shown;
        for (int tick = 0; tick < 12; ++tick) {
            outputWindow->previewTimerTick();
            if (outputWindow->Preview.Position == 0) {
                shown.push_back(-1);
                break;
            }
            shown.push_back(qGray(outputWindow->framePreview->Shown().pixel(50, 40)));
        }
        return shown;
    };
    EXPECT_EQ(outputWindow->speedList->currentText(), "1 x");
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Forward);

    outputWindow->reverseButton->click();
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Reverse);
    EXPECT_EQ(pass(), (std::vector<int>{5, 4, 3, 2, 1, -1}));

    outputWindow->boomerangButton->click(); // the other goes off
    EXPECT_FALSE(outputWindow->reverseButton->isChecked());
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Boomerang);
    EXPECT_EQ(pass(), (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, -1}));

    // Four times as fast: 0.1 s becomes 2 hundredths; 0.05 s would fall below, so every
    // second frame is kept instead.
    outputWindow->speedList->setCurrentIndex(8);
    emit outputWindow->speedList->activated(8);
    EXPECT_EQ(outputWindow->ReadOutputSettings().Speed, 4);
    EXPECT_EQ(outputWindow->previewTimer.interval(), 20);
    outputWindow->delayEdit->setText(QStringLiteral("0.05"));
    EXPECT_EQ(outputWindow->previewTimer.interval(), 20);
    EXPECT_EQ(pass(), (std::vector<int>{1, 3, 5, 3, -1}));

    outputWindow->boomerangButton->click();
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Forward);
    outputWindow->speedList->setCurrentIndex(1);
    emit outputWindow->speedList->activated(1);
    EXPECT_EQ(outputWindow->previewTimer.interval(), 100);
}

} // namespace

namespace {

// Tab walks the window top to bottom: the delay and cycle row under the strip, then the
// destination, the format and the format's settings.
TEST_F(OutputWindowTest, TabFollowsReadingOrder) {
    const std::vector<QWidget*> expected = {
        outputWindow->delayEdit,      outputWindow->delayList,
        outputWindow->CycleTimes,     outputWindow->originalFolderOption,
        outputWindow->toFolderOption, outputWindow->folderEdit,
        outputWindow->formatList,     outputWindow->gifQualityList,
        outputWindow->DitherColor};
    std::vector<QWidget*> walked;
    QWidget* w = expected.front();
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != expected.front());
    std::vector<long> places; // printed as places in the expected order
    for (QWidget* widget : walked)
        places.push_back(std::find(expected.begin(), expected.end(), widget) - expected.begin());
    EXPECT_EQ(walked, expected) << ::testing::PrintToString(places);
}

} // namespace

// The window words every way a run can end early, and every stage of it, itself.
TEST(OutputWindowTexts, OutcomesAndStages) {
    auto refused = [](OutputRefusal refusal, std::string path, std::string reason = {}) {
        OutputResult r;
        r.Outcome = OutputOutcome::Refused;
        r.Refusal = refusal;
        r.Path = std::move(path);
        r.Reason = std::move(reason);
        return r;
    };
    auto tooLarge = [&](const SizeRefusal& size) {
        OutputResult r = refused(OutputRefusal::Size, "/out/a.gif");
        r.TooLarge = size;
        return r;
    };
    OutputResult memory;
    memory.Outcome = OutputOutcome::OutOfMemory;
    memory.Path = "/out/a.gif";
    OutputResult nothing;
    nothing.Outcome = OutputOutcome::NothingSelected;
    const struct {
        OutputResult result;
        const char* text;
    } cases[] = {
        {refused(OutputRefusal::NoFolder, {}), "          Please select output folder!"},
        {refused(OutputRefusal::FolderUnusable, "/x"),
         "          Error! current path is disabled!"},
        {refused(OutputRefusal::TargetNameTooLong, "/out/n.png", "File name too long"),
         "Cannot write \"/out/n.png\": File name too long"},
        {refused(OutputRefusal::TargetIsInput, "/v/a.gif"),
         "\"/v/a.gif\" is the video being converted and cannot be overwritten. Choose another "
         "folder or name for the output."},
        {refused(OutputRefusal::TargetNotAFile, "/dev/null"),
         "\"/dev/null\" exists and is not a regular file"},
        {refused(OutputRefusal::FolderUnwritable, "/ro/a00.png", "Cannot write \"/ro/a00.png\": x"),
         "Cannot write \"/ro/a00.png\": x"},
        {tooLarge({SizeProblem::WallSide, 70000, 700, OutputFormat::Jpeg, 65500}),
         "The TV Wall would be 70000 x 700 pixels, but JPEG holds at most 65500 pixels a side. "
         "Lower the rows, columns, spacing or output size."},
        {tooLarge({SizeProblem::WallBmpFile, 37838, 37838, OutputFormat::Bmp}),
         "The TV Wall would be 37838 x 37838 pixels, but a BMP file holds at most 4 GiB. Lower "
         "the rows, columns, spacing or output size, or choose another format."},
        {tooLarge({SizeProblem::WallMemory, 100000, 100000, OutputFormat::Png, 0, 3e10}),
         "The TV Wall would be 100000 x 100000 pixels (27.9 GiB), more than this computer's "
         "memory can hold. Lower the rows, columns, spacing or output size."},
        {tooLarge({SizeProblem::BestQualityMemory, 10000, 10000, OutputFormat::AnimatedGif, 0, 12e9,
                   40, int64_t(1) << 30}),
         "\"Best Quality\" keeps all 40 frames of 10000 x 10000 pixels at once (11.2 GiB), above "
         "its limit of 1 GiB. Lower the output size, the images per second or the length of the "
         "range, or choose another quality."},
        {memory, "not enough memory for \"/out/a.gif\": lower the output size or the images per "
                 "second"},
        {nothing, "No frame is selected, so nothing was written. Add frames to the strip or "
                  "choose a longer range."},
        {OutputResult{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output_texts::OutcomeText(c.result), QString::fromUtf8(c.text)) << c.text;

    const struct {
        JobProgress progress;
        const char* caption;
    } stages[] = {
        {{JobStage::Frames, 3, 21}, "Current Progress : frame 3 of 21"},
        {{JobStage::Palette, 0, 100}, "Current Progress : Palette"},
        {{JobStage::AddingFrames, 50, 100}, "Current Progress : Adding frames"},
        {{JobStage::Optimizing, 50, 100}, "Current Progress : Optimizing"},
        {{JobStage::Saving, 100, 100}, "Current Progress : Saving"},
    };
    for (const auto& s : stages)
        EXPECT_EQ(output_texts::ProgressCaption(s.progress), QString::fromLatin1(s.caption));

    // What failed and what the input lacked, after a run that went on.
    OutputResult damaged;
    damaged.InputEndUs = 4970000;
    damaged.RangeEndUs = 10000000;
    damaged.FramesReached = 5;
    damaged.PicturesExpected = 10;
    EXPECT_EQ(output_texts::DamageText(damaged),
              "the video ends at 4.97 s, before the range's end (10 s); 5 of 10 pictures written");
    damaged.PicturesUndecodable = 1;
    EXPECT_TRUE(output_texts::DamageText(damaged).endsWith(
        "pictures written; 1 picture could not be decoded"));
    damaged.InputEndUs = kNoTimeUs;
    damaged.PicturesUndecodable = 3;
    EXPECT_EQ(output_texts::DamageText(damaged), "3 pictures could not be decoded");
    EXPECT_EQ(output_texts::DamageText(OutputResult{}), "");
    OutputResult failed;
    EXPECT_EQ(output_texts::FailureText(failed), "");
    failed.FilesFailed = 2;
    failed.FirstFailure = "Disk full";
    EXPECT_EQ(output_texts::FailureText(failed), "2 files could not be written: Disk full");
}
