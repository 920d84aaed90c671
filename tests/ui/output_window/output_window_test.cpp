// The output window without a video: its controls, setting groups, settings file, strip edits,
// delay and preview, with the prompt seam answering its dialogs.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "conversion_prompts.h"
#include "engine/job/output_settings.h"
#include "imaging_test_support.h"
#include "ui/output_window/frame_strip.h"

namespace fs = std::filesystem;

namespace {

class OutputWindow : public ::testing::Test {
protected:
    void SetUp() override {
        CreateForms();
        RUN_FORM->ExeFolder = folder.path().string() + "/";
    }
    void TearDown() override { DestroyForms(); }

    void WriteSettings(const std::string& text) {
        std::ofstream(folder.file("Setup.ini"), std::ios::binary) << text;
    }
    std::string SettingsText() const {
        std::ifstream in(folder.file("Setup.ini"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A strip of `count` entries, entry i filled with grey level i, selecting first .. last.
    static void MakeStrip(int count, int64_t first, int64_t last) {
        TFrameList& list = Form1->FrameList;
        list.Clear();
        for (int i = 0; i < count; ++i) {
            FrameEntry entry;
            entry.Thumbnail.fill(RgbColor{uint8_t(i), uint8_t(i), uint8_t(i)});
            list.Append(std::move(entry));
        }
        list.SetSelection(first, last);
        RUN_FORM->PrepareForNewJob();
    }
    static QGroupBox* ShownGroup() {
        QGroupBox* shown = nullptr;
        for (QGroupBox* box : RUN_FORM->findChildren<QGroupBox*>())
            if (box->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two groups shown";
                shown = box;
            }
        return shown;
    }
    static bool AdviceShown() {
        return RUN_FORM->Label13->isVisible() && RUN_FORM->Label15->isVisible() &&
               RUN_FORM->Label16->isVisible();
    }

    imaging_test::TempDir folder;
    ConversionPrompts prompts;
    platform::ScopedPromptHandler scopedPrompts{&prompts};
};

TEST_F(OutputWindow, ControlsSitWhereTheLayoutPutsThem) {
    RUN_FORM->show();
    struct Case {
        QWidget* control;
        QRect at;
    };
    const Case cases[] = {
        {RUN_FORM->Edit1, {111, 376, 282, 19}},
        {RUN_FORM->openfolderbutton, {400, 376, 20, 20}},
        {RUN_FORM->ComboBox1, {112, 422, 281, 20}},
        {RUN_FORM->Gauge1, {14, 538, 321, 15}},
        {RUN_FORM->ZUPButton1, {354, 522, 84, 84}},
        {RUN_FORM->ZUPButton2, {398, 0, 45, 19}},
        {RUN_FORM->ScrollBox1, {14, 178, 427, 95}},
        {RUN_FORM->PaintBox3, {178, 71, 100, 75}},
        {RUN_FORM->ZUPButton3, {40, 78, 39, 28}},
        {RUN_FORM->ZUPButton9, {92, 78, 39, 28}},
        {RUN_FORM->ZUPButton4, {40, 111, 39, 28}},
        {RUN_FORM->ZUPButton10, {92, 111, 39, 28}},
        {RUN_FORM->ZUPButton5, {324, 78, 39, 28}},
        {RUN_FORM->ZUPButton11, {376, 78, 39, 28}},
        {RUN_FORM->ZUPButton6, {324, 111, 39, 28}},
        {RUN_FORM->ZUPButton12, {376, 111, 39, 28}},
        {RUN_FORM->ZUPButton7, {366, 287, 29, 28}},
        {RUN_FORM->ZUPButton8, {401, 287, 29, 28}},
        {RUN_FORM->ani_delay1, {104, 291, 81, 21}},
        {RUN_FORM->ani_delay, {106, 293, 59, 17}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->geometry(), c.at) << c.control->metaObject()->className();
    const std::pair<QLabel*, const char*> captions[] = {
        {RUN_FORM->Label1, "Destination Folder :"},
        {RUN_FORM->Label2, "Output Format :"},
        {RUN_FORM->Label3, "File Format "},
        {RUN_FORM->Label4, "Current Progress :"},
        {RUN_FORM->Label12, "Speed (Sec.):"},
        {RUN_FORM->Label18, "Cycle:"},
        {RUN_FORM->Label13,
         "Output progress may take up to 100 seconds. If you want to get faster"},
        {RUN_FORM->Label15,
         "speed and smaller file size, you can select \"Windows 256 Colors\" or "},
        {RUN_FORM->Label16,
         "\"Netscape 216 Colors\", but the quality is lower than \"Best Quality\"."},
        {RUN_FORM->Label17, "Total 0 frames."},
    };
    for (auto [label, text] : captions) EXPECT_EQ(label->text(), QString::fromLatin1(text));
    // The advice stays clear of the start button, and each caption of the animation row of the
    // list it names.
    for (QLabel* advice : {RUN_FORM->Label13, RUN_FORM->Label15, RUN_FORM->Label16})
        EXPECT_LT(advice->geometry().right(), RUN_FORM->ZUPButton1->x());
    for (auto [caption, list] :
         {std::pair<QLabel*, QWidget*>{RUN_FORM->Label12, RUN_FORM->ani_delay1},
          {RUN_FORM->Label18, RUN_FORM->CycleTimes}}) {
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
        EXPECT_LT(caption->geometry().right(), list->x()) << caption->text().toStdString();
    }
    EXPECT_EQ(RUN_FORM->RadioButton2->text(), "To Folder ");
    EXPECT_EQ(RUN_FORM->ComboBox2->itemText(3), "GrayScale ");
    EXPECT_EQ(RUN_FORM->ani_delay->text(), "0.1");
    EXPECT_EQ(RUN_FORM->ani_delay1->currentText(), "0.1 Sec.");
    EXPECT_EQ(RUN_FORM->CycleTimes->currentText(), "Always cycling");
    EXPECT_EQ(RUN_FORM->jpeg_quality->value(), 80);
    EXPECT_TRUE(RUN_FORM->bmp_24->isChecked() && RUN_FORM->tga_24->isChecked() &&
                RUN_FORM->TIF_24->isChecked() && RUN_FORM->ico_size_32->isChecked() &&
                RUN_FORM->ico_256->isChecked() && RUN_FORM->DitherColor->isChecked());
    EXPECT_FALSE(RUN_FORM->Gauge1->isTextVisible());
}

TEST_F(OutputWindow, FirstShowingWithoutSettingsFile) {
    RUN_FORM->show();
    EXPECT_TRUE(RUN_FORM->RadioButton1->isChecked());
    EXPECT_TRUE(RUN_FORM->Edit1->text().isEmpty());
    EXPECT_FALSE(RUN_FORM->Edit1->isEnabled());
    EXPECT_FALSE(RUN_FORM->openfolderbutton->isEnabled());
    EXPECT_EQ(RUN_FORM->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(ShownGroup(), RUN_FORM->gif_setup);
    EXPECT_EQ(RUN_FORM->gif_setup->pos(), QPoint(120, 445));
    EXPECT_TRUE(AdviceShown());
}

TEST_F(OutputWindow, StoredSettingsChooseFolderAndFormatAtEachShowing) {
    WriteSettings(
        "[Setup]\r\nOutputDir=/srv/my clips\\gif, old\r\nOutputOption=1\r\nOutputFormat=2\r\n"
        "SmallerFile=3\r\n");
    RUN_FORM->show();
    EXPECT_EQ(RUN_FORM->SmallerFile->currentIndex(), 3);
    EXPECT_EQ(RUN_FORM->ReadOutputSettings().Lossy, 16);
    // The palette per frame came last, so the stored quality indexes keep their meaning.
    ASSERT_EQ(RUN_FORM->ComboBox2->count(), 8);
    EXPECT_EQ(RUN_FORM->ComboBox2->itemText(0), "Best Quality (slowest)");
    EXPECT_EQ(RUN_FORM->ComboBox2->itemText(7), "Best, Palette per Frame");
    EXPECT_TRUE(RUN_FORM->RadioButton2->isChecked());
    EXPECT_TRUE(RUN_FORM->Edit1->isEnabled());
    EXPECT_EQ(RUN_FORM->Edit1->text(), "/srv/my clips\\gif, old");
    EXPECT_EQ(RUN_FORM->RadioButton1->palette().color(QPalette::WindowText), QColor(158, 158, 158));
    EXPECT_EQ(ShownGroup(), RUN_FORM->jpeg_setup);
    EXPECT_FALSE(AdviceShown());
    EXPECT_EQ(RUN_FORM->Label8->text(), "Quality : 80");
    RUN_FORM->jpeg_quality->setValue(55);
    EXPECT_EQ(RUN_FORM->Label8->text(), "Quality : 55");

    // Changed and closed without a run: the next showing reads the file again.
    RUN_FORM->ComboBox1->setCurrentIndex(6); // "PaintBrush (*.pcx)": no group, no advice
    EXPECT_EQ(ShownGroup(), nullptr);
    EXPECT_FALSE(AdviceShown());
    RUN_FORM->RadioButton1->setChecked(true);
    EXPECT_FALSE(RUN_FORM->Edit1->isEnabled());
    RUN_FORM->ZUPButton2Click();
    EXPECT_FALSE(RUN_FORM->isVisible());
    RUN_FORM->show();
    EXPECT_EQ(RUN_FORM->ComboBox1->currentIndex(), 2);
    EXPECT_TRUE(RUN_FORM->RadioButton2->isChecked());
    EXPECT_EQ(RUN_FORM->jpeg_quality->value(), 55); // not stored: the control keeps it
}

TEST_F(OutputWindow, StartSavesTheSettingsEvenWhenTheRunEndsAtOnce) {
    WriteSettings("[Other]\r\nKeep=me\r\n");
    RUN_FORM->show();
    RUN_FORM->RadioButton2->setChecked(true);
    RUN_FORM->ComboBox1->setCurrentIndex(7);
    RUN_FORM->SmallerFile->setCurrentIndex(2);
    RUN_FORM->ZUPButton1Click();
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
    RUN_FORM->RadioButton1->setChecked(true);
    RUN_FORM->ZUPButton1Click();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].message, QString::fromLatin1(kNothingSelectedMessage));
    EXPECT_NE(SettingsText().find("OutputOption=0"), std::string::npos);
    EXPECT_FALSE(RUN_FORM->GenerationBusy);
}

TEST_F(OutputWindow, FolderBrowserAndColourDialog) {
    RUN_FORM->show();
    RUN_FORM->RadioButton2->setChecked(true);
    RUN_FORM->Edit1->setText(QStringLiteral("/kept"));
    RUN_FORM->openfolderbuttonClick(); // cancelled
    EXPECT_EQ(RUN_FORM->Edit1->text(), "/kept");
    prompts.Folder = QStringLiteral("/home/me/Pictures/été");
    RUN_FORM->openfolderbuttonClick();
    EXPECT_EQ(RUN_FORM->Edit1->text(), "/home/me/Pictures/été");

    RUN_FORM->ComboBox1->setCurrentIndex(8);
    QTest::mouseClick(RUN_FORM->ico_c, Qt::LeftButton); // "TranspColor " unchecked: nothing
    EXPECT_TRUE(prompts.ColourStarts.empty());
    RUN_FORM->ico_tc->setChecked(true);
    prompts.Colour = QColor(10, 200, 30);
    QTest::mouseClick(RUN_FORM->ico_c, Qt::LeftButton);
    EXPECT_EQ(RUN_FORM->TransparentColour(), QColor(10, 200, 30));
    // The dialog starts from the swatch, and Cancel keeps it.
    prompts.Colour.reset();
    QTest::mouseClick(RUN_FORM->ico_c, Qt::LeftButton);
    ASSERT_EQ(prompts.ColourStarts.size(), 2u);
    EXPECT_EQ(prompts.ColourStarts[1], QColor(10, 200, 30));
    EXPECT_EQ(RUN_FORM->TransparentColour(), QColor(10, 200, 30));
    const OutputSettings s = RUN_FORM->ReadOutputSettings();
    ASSERT_TRUE(s.IconTransparent.has_value());
    EXPECT_EQ(*s.IconTransparent, (RgbColor{10, 200, 30}));
}

TEST_F(OutputWindow, StripPaintsOnlyTheVisibleThumbnails) {
    MakeStrip(5000, 0, 4999);
    RUN_FORM->show();
    EXPECT_EQ(RUN_FORM->PaintBox2->width(), 500000);
    RUN_FORM->ScrollBox1->horizontalScrollBar()->setValue(250050);
    RUN_FORM->ScrollBox1->viewport()->grab();
    EXPECT_LE(RUN_FORM->PaintBox2->LastPaintedCount(), 6);
    // The cell at the left edge shows the entry that belongs there.
    const QImage shown = RUN_FORM->ScrollBox1->viewport()->grab().toImage();
    EXPECT_EQ(qGray(shown.pixel(60, 30)), 2501 % 256);
}

TEST_F(OutputWindow, SelectionEditsRefreshTheStripAndRestoreThePreview) {
    MakeStrip(30, 0, 29);
    RUN_FORM->show();
    // At the very start of the video there is nothing to add in front.
    RUN_FORM->ZUPButton3Click();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].mode, 1);
    EXPECT_EQ(prompts.Dialogs[0].message,
              "You can not keep adding frames. If you want to add more "
              "frames, \nplease back to main interface to set time length.");
    EXPECT_TRUE(prompts.Messages.isEmpty());
    RUN_FORM->ZUPButton10Click(); // 30 -> 20
    EXPECT_EQ(RUN_FORM->Label17->text(), "Total 20 frames.");
    EXPECT_EQ(RUN_FORM->PaintBox2->width(), 2000);

    // A stopped preview stays stopped after an edit, a running one runs on.
    for (bool running : {false, true}) {
        if (running)
            RUN_FORM->ZUPButton7Click();
        else
            RUN_FORM->ZUPButton8Click();
        RUN_FORM->ZUPButton12Click();
        EXPECT_EQ(RUN_FORM->Timer2.isActive(), running);
        EXPECT_EQ(RUN_FORM->ScrollBox1->horizontalScrollBar()->value(),
                  RUN_FORM->ScrollBox1->horizontalScrollBar()->maximum());
    }
    // Two frames are the least; the count says so.
    Form1->FrameList.SetSelection(10, 11);
    prompts.Dialogs.clear();
    RUN_FORM->ZUPButton4Click();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].message,
              QStringLiteral("You can not delete the last two frames."));
    EXPECT_EQ(RUN_FORM->Label17->text(), "Total 2 frames.");
}

TEST_F(OutputWindow, DelayPresetsTypingAndThePreviewTick) {
    RUN_FORM->show();
    struct Preset {
        int index;
        const char* text;
    };
    for (Preset p : {Preset{0, "0"}, Preset{3, "0.5"}, Preset{7, "5"}, Preset{1, "0.05"}}) {
        RUN_FORM->ani_delay1->setCurrentIndex(p.index);
        RUN_FORM->ani_delay1Select();
        EXPECT_EQ(RUN_FORM->ani_delay->text(), p.text);
        EXPECT_EQ(RUN_FORM->ani_delay->selectedText(), p.text);
    }
    // Choosing a GIF quality copies the preset too.
    RUN_FORM->ani_delay->setText(QStringLiteral("3"));
    emit RUN_FORM->ComboBox2->activated(1);
    EXPECT_EQ(RUN_FORM->ani_delay->text(), "0.05");

    // Only digits and "." type in, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RUN_FORM->ani_delay->clear();
    QTest::keyClicks(RUN_FORM->ani_delay, QStringLiteral("1a,.5 s"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(RUN_FORM->ani_delay->text(), "1.5");
    EXPECT_EQ(RUN_FORM->Timer2.interval(), 1500);
    RUN_FORM->ani_delay->setText(QStringLiteral("0"));
    EXPECT_EQ(RUN_FORM->Timer2.interval(), 30);
    RUN_FORM->ani_delay->setText(QStringLiteral("1000")); // more than a GIF frame holds
    EXPECT_EQ(RUN_FORM->ani_delay->text(), "655.35");
}

TEST_F(OutputWindow, FiniteCyclesStopThePreview) {
    MakeStrip(5, 0, 4);
    RUN_FORM->show();
    RUN_FORM->CycleTimes->setCurrentIndex(2); // "2 Times"
    RUN_FORM->CycleTimesSelect();
    std::vector<int> shown;
    RUN_FORM->Preview.Rewind();
    for (int tick = 0; tick < 10 && RUN_FORM->Timer2.isActive(); ++tick) {
        const QImage before = RUN_FORM->PaintBox3->Shown();
        RUN_FORM->Timer2Timer();
        shown.push_back(RUN_FORM->PaintBox3->Shown() == before
                            ? -1
                            : qGray(RUN_FORM->PaintBox3->Shown().pixel(50, 40)));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, -1, 1, 2, 3, 4, -1}));
    EXPECT_FALSE(RUN_FORM->Timer2.isActive());
    EXPECT_TRUE(RUN_FORM->ZUPButton7->isEnabled());
    EXPECT_FALSE(RUN_FORM->ZUPButton8->isEnabled());
}

} // namespace

namespace {

// Tab walks the window top to bottom: the delay and cycle row under the strip, then the
// destination, the format and the format's settings.
TEST_F(OutputWindow, TabFollowsReadingOrder) {
    const std::vector<QWidget*> expected = {
        RUN_FORM->ani_delay,    RUN_FORM->ani_delay1,   RUN_FORM->CycleTimes,
        RUN_FORM->RadioButton1, RUN_FORM->RadioButton2, RUN_FORM->Edit1,
        RUN_FORM->ComboBox1,    RUN_FORM->ComboBox2,    RUN_FORM->DitherColor};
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
