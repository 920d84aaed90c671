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
#include "ui/output_window/caption_panel.h"
#include "ui/output_window/destination_panel.h"
#include "ui/output_window/format_options_panel.h"
#include "ui/output_window/frame_strip.h"
#include "ui/output_window/gif_options_panel.h"
#include "ui/output_window/icon_options_panel.h"
#include "ui/output_window/jpeg_options_panel.h"
#include "ui/output_window/output_texts.h"
#include "ui/output_window/run_control_panel.h"
#include "ui/output_window/speed_order_panel.h"
#include "ui/output_window/strip_panel.h"

namespace fs = std::filesystem;
using skin::FrameEdit;

namespace {

// Gives each test fresh windows, an empty settings folder and a prompt handler that records
// dialogs instead of showing them. The windows are reached through the globals mainWindow and
// outputWindow, so the helpers can be static. TearDown destroys the windows before the members go,
// so the handler and the folder outlive them.
class OutputWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateWindows();
        // Must run before a test shows the window, because showing it reads the settings.
        // WriteSettings and SettingsText use Setup.ini in this same folder.
        outputWindow->SetSettingsFolder(folder.path().string() + "/");
    }
    void TearDown() override { DestroyWindows(); }

    // Binary mode keeps the "\r\n" of the test texts as written. The stream is a temporary, so the
    // file is flushed and closed by the end of the statement, before the window reads it.
    void WriteSettings(const std::string& text) {
        std::ofstream(folder.file("Setup.ini"), std::ios::binary) << text;
    }
    // Reads the raw bytes, so line ends can be checked exactly. A file that does not exist gives
    // an empty string, since the iterator of a stream that failed to open is at its end at once.
    std::string SettingsText() const {
        std::ifstream in(folder.file("Setup.ini"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A strip of `count` entries, entry i filled with grey level i, selecting first .. last.
    static void MakeStrip(int count, int64_t first, int64_t last) {
        // The strip shows the main window's own list, so entries placed here are what the output
        // window's preview, edits and run work on.
        TFrameList& list = mainWindow->FrameList;
        list.Clear();
        for (int i = 0; i < count; ++i) {
            FrameEntry entry;
            // The cast wraps at 256, so in a long strip entry 2501 gets level 2501 - 9 * 256 =
            // 197. Tests that read a pixel back must apply the same modulo.
            entry.Thumbnail.fill(RgbColor{uint8_t(i), uint8_t(i), uint8_t(i)});
            list.Append(std::move(entry));
        }
        // Both ends are inclusive and count from zero: (0, 29) selects 30 entries and (1, 5)
        // selects five, leaving entry 0 out.
        list.SetSelection(first, last);
        // Comes last, after the entries and the selection are in place, so that the window
        // prepares for the list the test means.
        outputWindow->PrepareForNewJob();
    }
    // Finds the visible settings group, or null when the chosen format has none. isVisible() is
    // also false while a parent is hidden, so the window must be shown first. A second visible
    // group is reported with EXPECT, because ASSERT cannot be used in a function that returns a
    // value.
    static QGroupBox* ShownGroup() {
        QGroupBox* shown = nullptr;
        for (QGroupBox* box : outputWindow->findChildren<QGroupBox*>())
            if (box->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two groups shown";
                shown = box;
            }
        return shown;
    }
    // True when no advice line is hidden; one hidden line is enough for false. The lines are held
    // in a local so that begin() and end() belong to the same container.
    static bool AdviceShown() {
        const auto lines = outputWindow->RunControl().AdviceLines();
        return std::all_of(lines.begin(), lines.end(), [](QLabel* l) { return l->isVisible(); });
    }

    imaging_test::TempDir folder;
    ConversionPrompts prompts;
    // Declared after prompts because it takes its address: members are destroyed in reverse order,
    // so the handler's scope ends while prompts still exists.
    platform::ScopedPromptHandler scopedPrompts{&prompts};
};

// Pins the pixel layout and the captions, then the values the controls hold before a settings file
// or a user changes them.
TEST_F(OutputWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    outputWindow->show();
    const StripPanel& strip = outputWindow->Strip();
    const RunControlPanel& run = outputWindow->RunControl();
    const FormatOptionsPanel& format = outputWindow->FormatOptions();
    struct Case {
        QWidget* control;
        QRect at;
    };
    // Positions are relative to the parent widget, as x, y, width and height. The delay edit lies
    // over the delay list on purpose: it starts 2 pixels in from the list's left and top and ends
    // at x 165, leaving the list's last 20 pixels, up to 185, free.
    const Case cases[] = {
        {outputWindow->Destination().FolderEdit(), {111, 376, 282, 19}},
        {outputWindow->Destination().FolderButton(), {400, 376, 20, 20}},
        {format.FormatList(), {112, 422, 281, 20}},
        {run.Gauge(), {14, 538, 321, 15}},
        {run.StartButton(), {354, 522, 84, 84}},
        {run.CloseButton(), {398, 0, 45, 19}},
        {strip.StripScroll(), {14, 178, 427, 95}},
        {strip.FramePreview(), {178, 71, 100, 75}},
        {strip.EditButton(FrameEdit::AddOneFront), {40, 78, 39, 28}},
        {strip.EditButton(FrameEdit::AddTenFront), {92, 78, 39, 28}},
        {strip.EditButton(FrameEdit::RemoveOneFront), {40, 111, 39, 28}},
        {strip.EditButton(FrameEdit::RemoveTenFront), {92, 111, 39, 28}},
        {strip.EditButton(FrameEdit::AddOneEnd), {324, 78, 39, 28}},
        {strip.EditButton(FrameEdit::AddTenEnd), {376, 78, 39, 28}},
        {strip.EditButton(FrameEdit::RemoveOneEnd), {324, 111, 39, 28}},
        {strip.EditButton(FrameEdit::RemoveTenEnd), {376, 111, 39, 28}},
        {strip.PlayButton(), {366, 287, 29, 28}},
        {strip.StopButton(), {401, 287, 29, 28}},
        {strip.DelayList(), {104, 291, 81, 21}},
        {strip.DelayEdit(), {106, 293, 59, 17}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->geometry(), c.at) << c.control->metaObject()->className();
    // The fixed captions, each on a label of the window's own.
    QStringList shown;
    // The search goes through nested panels as well and does not ask whether a label is visible.
    // Blanks at the end of a caption count in the comparison, as in "File Format ".
    for (const QLabel* label : outputWindow->findChildren<QLabel*>()) shown << label->text();
    for (const char* text : {"Destination Folder :", "Output Format :", "File Format "})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    const std::pair<QString, const char*> captions[] = {
        {run.ProgressCaption(), "Current Progress :"},
        {strip.DelayCaption()->text(), "Speed (Sec.):"},
        {strip.CycleCaption()->text(), "Cycle:"},
        {run.AdviceLines()[0]->text(),
         "Output progress may take up to 100 seconds. If you want to get faster"},
        {run.AdviceLines()[1]->text(),
         "speed and smaller file size, you can select \"Windows 256 Colors\" or "},
        {run.AdviceLines()[2]->text(),
         "\"Netscape 216 Colors\", but the quality is lower than \"Best Quality\"."},
        {strip.CountCaption(), "Total 0 frames."},
    };
    for (auto [text, expected] : captions) EXPECT_EQ(text, QString::fromLatin1(expected));
    // The advice stays clear of the start button, and each caption of the animation row of the
    // list it names.
    for (QLabel* advice : run.AdviceLines())
        EXPECT_LT(advice->geometry().right(), run.StartButton()->x());
    // A caption narrower than its size hint would be cut off. QRect::right() is x + width - 1, so
    // being less than the list's x means that the two may touch but do not share a pixel column.
    for (auto [caption, list] :
         {std::pair<QLabel*, QWidget*>{strip.DelayCaption(), strip.DelayList()},
          {strip.CycleCaption(), strip.CycleList()}}) {
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
        EXPECT_LT(caption->geometry().right(), list->x()) << caption->text().toStdString();
    }
    EXPECT_EQ(outputWindow->Destination().ToFolderOption()->text(), "To Folder ");
    EXPECT_EQ(format.Gif().QualityList()->itemText(3), "GrayScale ");
    EXPECT_EQ(strip.DelayText(), "0.1");
    EXPECT_EQ(strip.DelayList()->currentText(), "0.1 Sec.");
    EXPECT_EQ(strip.CycleList()->currentText(), "Always cycling");
    EXPECT_EQ(format.Jpeg().Quality(), 80);
    // Read before a control has been touched, so these are the settings a run gets from an
    // unchanged window.
    const OutputSettings s = outputWindow->ReadOutputSettings();
    EXPECT_EQ(s.BmpDepth, StillDepth::TrueColor);
    EXPECT_EQ(s.TgaDepth, StillDepth::TrueColor);
    EXPECT_EQ(s.TiffDepth, StillDepth::TrueColor);
    EXPECT_EQ(s.IconSize, 32);
    EXPECT_EQ(s.IconDepth, IconColors::Colors256);
    EXPECT_TRUE(s.Dither);
    EXPECT_FALSE(run.Gauge()->isTextVisible());
}

// The temporary folder starts without a Setup.ini, so this covers the fallbacks: the original
// image folder, with the folder row disabled, and the first format, animated GIF, with its group
// and the advice.
TEST_F(OutputWindowTest, FirstShowingWithoutSettingsFile) {
    outputWindow->show();
    EXPECT_TRUE(!outputWindow->Destination().ToFolder());
    EXPECT_TRUE(outputWindow->Destination().Folder().isEmpty());
    EXPECT_FALSE(outputWindow->Destination().FolderEdit()->isEnabled());
    EXPECT_FALSE(outputWindow->Destination().FolderButton()->isEnabled());
    EXPECT_EQ(outputWindow->FormatOptions().FormatIndex(), 0);
    EXPECT_EQ(ShownGroup(), outputWindow->FormatOptions().Gif().Group());
    EXPECT_EQ(outputWindow->FormatOptions().Gif().Group()->pos(), QPoint(120, 445));
    EXPECT_TRUE(AdviceShown());
}

TEST_F(OutputWindowTest, StoredSettingsChooseFolderAndFormatAtEachShowing) {
    // The folder holds a blank, a backslash and a comma. An INI reader that treats backslashes as
    // escapes or commas as list separators would change it, so the value has to come back
    // character for character.
    WriteSettings(
        "[Setup]\r\nOutputDir=/srv/my clips\\gif, old\r\nOutputOption=1\r\nOutputFormat=2\r\n"
        "SmallerFile=3\r\n");
    outputWindow->show();
    EXPECT_EQ(outputWindow->FormatOptions().Gif().SmallerFileIndex(), 3);
    // Entry 3 of the smaller-file list stands for tolerance 16, in the order 0, 4, 8, 16, 32.
    EXPECT_EQ(outputWindow->ReadOutputSettings().Lossy, 16);
    // The palette per frame came last, so the stored quality indexes keep their meaning.
    ASSERT_EQ(outputWindow->FormatOptions().Gif().QualityList()->count(), 8);
    EXPECT_EQ(outputWindow->FormatOptions().Gif().QualityList()->itemText(0),
              "Best Quality (slowest)");
    EXPECT_EQ(outputWindow->FormatOptions().Gif().QualityList()->itemText(7),
              "Best, Palette per Frame");
    EXPECT_TRUE(outputWindow->Destination().ToFolder());
    EXPECT_TRUE(outputWindow->Destination().FolderEdit()->isEnabled());
    EXPECT_EQ(outputWindow->Destination().Folder(), "/srv/my clips\\gif, old");
    // The folder option that is not chosen has its text greyed, although it can still be picked.
    EXPECT_EQ(
        outputWindow->Destination().OriginalFolderOption()->palette().color(QPalette::WindowText),
        QColor(158, 158, 158));
    EXPECT_EQ(ShownGroup(), outputWindow->FormatOptions().Jpeg().Group());
    // The advice talks about GIF qualities, so it goes when the format is JPEG.
    EXPECT_FALSE(AdviceShown());
    EXPECT_EQ(outputWindow->FormatOptions().Jpeg().QualityCaption(), "Quality : 80");
    outputWindow->FormatOptions().Jpeg().SetQuality(55);
    EXPECT_EQ(outputWindow->FormatOptions().Jpeg().QualityCaption(), "Quality : 55");

    // Changed and closed without a run: the next showing reads the file again.
    outputWindow->FormatOptions().SetFormatIndex(6); // "PaintBrush (*.pcx)": no group, no advice
    EXPECT_EQ(ShownGroup(), nullptr);
    EXPECT_FALSE(AdviceShown());
    outputWindow->Destination().SetToFolder(false);
    EXPECT_FALSE(outputWindow->Destination().FolderEdit()->isEnabled());
    // Closing hides the same window object and stores nothing. The file still says format 2 and
    // option 1, which is why the next showing brings both back over the changes made above.
    outputWindow->RunControl().PressClose();
    EXPECT_FALSE(outputWindow->isVisible());
    outputWindow->show();
    EXPECT_EQ(outputWindow->FormatOptions().FormatIndex(), 2);
    EXPECT_TRUE(outputWindow->Destination().ToFolder());
    // Not stored: the control keeps it.
    EXPECT_EQ(outputWindow->FormatOptions().Jpeg().Quality(), 55);
}

// Covers the order of steps at a start: settings are written first and the destination is checked
// afterwards, so a refused run still leaves the user's choices in the file.
TEST_F(OutputWindowTest, StartSavesTheSettingsEvenWhenTheRunEndsAtOnce) {
    // A section the window does not know must survive the rewriting of the file.
    WriteSettings("[Other]\r\nKeep=me\r\n");
    outputWindow->show();
    outputWindow->Destination().SetToFolder(true);
    outputWindow->FormatOptions().SetFormatIndex(7);
    outputWindow->FormatOptions().Gif().SetSmallerFileIndex(2);
    // The "To Folder" option is on while the folder is still empty, so the run is refused with one
    // dialog before it writes a picture.
    outputWindow->RunControl().PressStart();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].mode, 1);
    EXPECT_EQ(prompts.Dialogs[0].message, "          Please select output folder!");
    const std::string text = SettingsText();
    EXPECT_NE(text.find("Keep=me"), std::string::npos);
    // An empty folder is stored as a key with no value, and the line ends in a bare newline. The
    // check sees this because SettingsText reads in binary mode.
    EXPECT_NE(text.find("OutputDir=\n"), std::string::npos);
    EXPECT_NE(text.find("OutputOption=1"), std::string::npos);
    EXPECT_NE(text.find("OutputFormat=7"), std::string::npos);
    EXPECT_NE(text.find("SmallerFile=2"), std::string::npos);

    // "Original Image Folder" with no frames: nothing to write, and the user is told.
    prompts.Dialogs.clear();
    outputWindow->Destination().SetToFolder(false);
    outputWindow->RunControl().PressStart();
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].message, QString::fromLatin1(output_texts::kNothingSelected));
    // The second start saves too: the option changed from 1 to 0 although this run also ended
    // without output.
    EXPECT_NE(SettingsText().find("OutputOption=0"), std::string::npos);
    EXPECT_FALSE(outputWindow->Running());
}

// The prompt seam stands in for both system dialogs. An answer left unset acts as Cancel, and a
// set one is what the user picked.
TEST_F(OutputWindowTest, FolderBrowserAndColourDialog) {
    outputWindow->show();
    outputWindow->Destination().SetToFolder(true);
    outputWindow->Destination().SetFolder(QStringLiteral("/kept"));
    outputWindow->Destination().ChooseFolder(); // cancelled
    EXPECT_EQ(outputWindow->Destination().Folder(), "/kept");
    // The accented letter checks that a path outside ASCII passes from the dialog to the edit
    // unchanged.
    prompts.Folder = QStringLiteral("/home/me/Pictures/été");
    outputWindow->Destination().ChooseFolder();
    EXPECT_EQ(outputWindow->Destination().Folder(), "/home/me/Pictures/été");

    // Entry 8 is the icon format; choosing it brings up the group that holds the swatch, so that
    // the clicks below land on a shown control.
    outputWindow->FormatOptions().SetFormatIndex(8);
    QTest::mouseClick(outputWindow->FormatOptions().Icon().TransparentSwatch(),
                      Qt::LeftButton); // "TranspColor " unchecked: nothing
    EXPECT_TRUE(prompts.ColourStarts.empty());
    outputWindow->FormatOptions().Icon().SetTransparentOn(true);
    prompts.Colour = QColor(10, 200, 30);
    QTest::mouseClick(outputWindow->FormatOptions().Icon().TransparentSwatch(), Qt::LeftButton);
    EXPECT_EQ(outputWindow->FormatOptions().Icon().TransparentColour(), QColor(10, 200, 30));
    // The dialog starts from the swatch, and Cancel keeps it.
    prompts.Colour.reset();
    QTest::mouseClick(outputWindow->FormatOptions().Icon().TransparentSwatch(), Qt::LeftButton);
    // Two starts after three clicks: the first came with the option off and opened no dialog.
    // Index 1 is therefore the cancelled dialog, which was offered the colour chosen just before.
    ASSERT_EQ(prompts.ColourStarts.size(), 2u);
    EXPECT_EQ(prompts.ColourStarts[1], QColor(10, 200, 30));
    EXPECT_EQ(outputWindow->FormatOptions().Icon().TransparentColour(), QColor(10, 200, 30));
    const OutputSettings s = outputWindow->ReadOutputSettings();
    // ASSERT rather than EXPECT, because the next line dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(s.IconTransparent.has_value());
    EXPECT_EQ(*s.IconTransparent, (RgbColor{10, 200, 30}));
}

// The caption row reaches the run's settings, its colour goes through the prompt seam, and the
// preview shows the text over the thumbnail at once, where the position puts it.
TEST_F(OutputWindowTest, CaptionRowReachesTheSettingsAndThePreview) {
    outputWindow->show();
    // Together the two checks keep the caption row in the gap between the preview, whose last row
    // is 71 + 75 - 1 = 145, and the strip, which starts at 178.
    EXPECT_LT(outputWindow->Caption().TextEdit()->geometry().bottom(),
              outputWindow->Strip().StripScroll()->y());
    EXPECT_GT(outputWindow->Caption().TextEdit()->y(),
              outputWindow->Strip().FramePreview()->geometry().bottom());
    MakeStrip(3, 0, 2); // black thumbnails
    outputWindow->Strip().TickPreview();
    // Bright pixels in the preview's upper and lower halves.
    auto brightRows = [] {
        // Counts pixels with a grey value above 128, which the thumbnails here, at levels 0 to 2,
        // cannot reach, so what is counted comes from the caption. For an odd height the middle
        // row goes to the lower half: with 75 rows, 0 to 36 are the upper ones and 37 to 74 the
        // lower.
        const QImage& shown = outputWindow->Strip().FramePreview()->Shown();
        std::pair<int, int> counts{0, 0};
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) > 128)
                    ++(y < shown.height() / 2 ? counts.first : counts.second);
        return counts;
    };
    EXPECT_EQ(brightRows(), std::make_pair(0, 0));

    // Mixes Latin with right-to-left Arabic letters. No tick follows, so the new text has to
    // redraw the preview by itself; it first appears in the lower half.
    outputWindow->Caption().SetText(QStringLiteral("Hi \u0645\u0631\u062D\u0628\u0627"));
    auto [top, bottom] = brightRows();
    EXPECT_EQ(top, 0);
    EXPECT_GT(bottom, 20);
    outputWindow->Caption().SetPosition(CaptionPosition::Top);
    std::tie(top, bottom) = brightRows();
    EXPECT_GT(top, 20);
    EXPECT_EQ(bottom, 0);

    prompts.Colour = QColor(255, 0, 0);
    QTest::mouseClick(outputWindow->Caption().ColourButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.ColourStarts.size(), 1u);
    // The dialog is offered the caption's current colour, which is white until another is chosen.
    EXPECT_EQ(prompts.ColourStarts[0], QColor(Qt::white));
    outputWindow->Caption().SetSizePx(24);
    const OutputSettings s = outputWindow->ReadOutputSettings();
    EXPECT_EQ(s.Caption, (CaptionStyle{"Hi \u0645\u0631\u062D\u0628\u0627", 24,
                                       CaptionPosition::Top, RgbColor{255, 0, 0}}));
    const QImage& shown = outputWindow->Strip().FramePreview()->Shown();
    int red = 0;
    // Requires high red and low green, so white text would not be counted. Smoothed edges that
    // blend into the black thumbnail may fall under 200, which is why a handful of pixels is
    // enough.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 60;
    EXPECT_GT(red, 5);

    // Clearing the text takes the caption off the preview at once and leaves the settings with an
    // empty text, while the size, position and colour set above are not reset by the test.
    outputWindow->Caption().SetText({});
    EXPECT_EQ(brightRows(), std::make_pair(0, 0));
    EXPECT_TRUE(outputWindow->ReadOutputSettings().Caption.Text.empty());
}

TEST_F(OutputWindowTest, StripPaintsOnlyTheVisibleThumbnails) {
    MakeStrip(5000, 0, 4999);
    outputWindow->show();
    // A cell is 100 pixels wide, so 5000 entries make 500000.
    EXPECT_EQ(outputWindow->Strip().Strip()->width(), 500000);
    // Scrolls to the middle of cell 2500, so that a partly hidden cell stands at the left edge.
    outputWindow->Strip().StripScroll()->horizontalScrollBar()->setValue(250050);
    // grab() paints synchronously, so LastPaintedCount() below speaks of this painting. At most
    // 427 pixels are visible, from 250050 to 250476, which touches the five cells 2500 to 2504;
    // the limit of 6 leaves room for one more.
    outputWindow->Strip().StripScroll()->viewport()->grab();
    EXPECT_LE(outputWindow->Strip().Strip()->LastPaintedCount(), 6);
    // The cell at the left edge shows the entry that belongs there.
    const QImage shown = outputWindow->Strip().StripScroll()->viewport()->grab().toImage();
    // Viewport x 60 is strip x 250110, which lies in cell 2501. The modulo repeats the wrap of the
    // grey levels in MakeStrip, giving 197.
    EXPECT_EQ(qGray(shown.pixel(60, 30)), 2501 % 256);
}

TEST_F(OutputWindowTest, SelectionEditsRefreshTheStripAndRestoreThePreview) {
    MakeStrip(30, 0, 29);
    outputWindow->show();
    // At the very start of the video there is nothing to add in front.
    outputWindow->Strip().Edit(FrameEdit::AddOneFront);
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].mode, 1);
    EXPECT_EQ(prompts.Dialogs[0].message,
              "You can not keep adding frames. If you want to add more "
              "frames, \nplease back to main interface to set time length.");
    // The refusal must arrive as a dialog and not through the other kind of message as well.
    EXPECT_TRUE(prompts.Messages.isEmpty());
    outputWindow->Strip().Edit(FrameEdit::RemoveTenFront); // 30 -> 20
    EXPECT_EQ(outputWindow->Strip().CountCaption(), "Total 20 frames.");
    EXPECT_EQ(outputWindow->Strip().Strip()->width(), 2000);

    // A stopped preview stays stopped after an edit, a running one runs on.
    for (bool running : {false, true}) {
        // The state is set before the edit, because an edit may halt the preview while it works
        // and has to restore what it found. The first round takes the selection from 20 frames to
        // 10.
        if (running)
            outputWindow->Strip().PlayPreview();
        else
            outputWindow->Strip().StopPreview();
        outputWindow->Strip().Edit(FrameEdit::RemoveTenEnd);
        EXPECT_EQ(outputWindow->Strip().PreviewPlaying(), running);
        // After an edit at the end, the strip is scrolled to its end so that the user sees the
        // frames concerned.
        EXPECT_EQ(outputWindow->Strip().StripScroll()->horizontalScrollBar()->value(),
                  outputWindow->Strip().StripScroll()->horizontalScrollBar()->maximum());
    }
    // Two frames are the least; the count says so.
    mainWindow->FrameList.SetSelection(10, 11);
    // Drops the refusal from the start of the test and whatever the loop raised, so that the count
    // below speaks of the next edit alone.
    prompts.Dialogs.clear();
    outputWindow->Strip().Edit(FrameEdit::RemoveOneFront);
    ASSERT_EQ(prompts.Dialogs.size(), 1u);
    EXPECT_EQ(prompts.Dialogs[0].message,
              QStringLiteral("You can not delete the last two frames."));
    EXPECT_EQ(outputWindow->Strip().CountCaption(), "Total 2 frames.");
}

TEST_F(OutputWindowTest, DelayPresetsTypingAndThePreviewTick) {
    outputWindow->show();
    struct Preset {
        int index;
        const char* text;
    };
    // The order matters: entry 1 comes last and stays the list's current preset, which the GIF
    // quality step below relies on. The copied text is left selected, so typing replaces it.
    for (Preset p : {Preset{0, "0"}, Preset{3, "0.5"}, Preset{7, "5"}, Preset{1, "0.05"}}) {
        outputWindow->Strip().ChooseDelayPreset(p.index);
        EXPECT_EQ(outputWindow->Strip().DelayText(), p.text);
        EXPECT_EQ(outputWindow->Strip().DelayEdit()->selectedText(), p.text);
    }
    // Choosing a GIF quality copies the preset too.
    outputWindow->Strip().SetDelayText(QStringLiteral("3"));
    // Emitted by hand because Qt sends activated() for a user's choice and not for
    // setCurrentIndex(). The list still stands at entry 1, so the typed "3" gives way to "0.05".
    emit outputWindow->FormatOptions().Gif().QualityList()->activated(1);
    EXPECT_EQ(outputWindow->Strip().DelayText(), "0.05");

    // Only digits and "." type in, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German uses a comma as its decimal sign, so a locale-aware check would let "," in and might
    // refuse ".". Of "1a,.5 s" only "1", "." and "5" may stay.
    outputWindow->Strip().DelayEdit()->clear();
    QTest::keyClicks(outputWindow->Strip().DelayEdit(), QStringLiteral("1a,.5 s"));
    // The default locale belongs to the whole process, so it is put back before the checks to keep
    // it from reaching later tests.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(outputWindow->Strip().DelayText(), "1.5");
    EXPECT_EQ(outputWindow->Strip().PreviewInterval(), 1500);
    outputWindow->Strip().SetDelayText(QStringLiteral("0"));
    // A delay of zero is valid for the file, but the preview's timer is held at 30 ms.
    EXPECT_EQ(outputWindow->Strip().PreviewInterval(), 30);
    outputWindow->Strip().SetDelayText(QStringLiteral("1000")); // more than a GIF frame holds
    // A GIF frame stores its delay as 16 bits of hundredths of a second, so the largest is 65535,
    // or 655.35 s. The text is corrected to what can be stored.
    EXPECT_EQ(outputWindow->Strip().DelayText(), "655.35");
}

TEST_F(OutputWindowTest, FiniteCyclesStopThePreview) {
    MakeStrip(5, 0, 4);
    outputWindow->show();
    outputWindow->Strip().ChooseCycles(2); // "2 Times"
    std::vector<int> shown;
    outputWindow->Strip().RewindPreview();
    // The limit of ten ticks keeps the test from hanging if the preview fails to stop. Ticks are
    // sent by hand, so the result does not depend on the timer.
    for (int tick = 0; tick < 10 && outputWindow->Strip().PreviewPlaying(); ++tick) {
        // Holds a copy of the picture from before the tick. A tick that leaves the picture as it
        // was is recorded as -1, which marks the end of a cycle.
        const QImage before = outputWindow->Strip().FramePreview()->Shown();
        outputWindow->Strip().TickPreview();
        shown.push_back(outputWindow->Strip().FramePreview()->Shown() == before
                            ? -1
                            : qGray(outputWindow->Strip().FramePreview()->Shown().pixel(50, 40)));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, -1, 1, 2, 3, 4, -1}));
    // The loop could also have ended at its tick limit, so the stop is checked separately, along
    // with the buttons that must follow it.
    EXPECT_FALSE(outputWindow->Strip().PreviewPlaying());
    EXPECT_TRUE(outputWindow->Strip().PlayButton()->isEnabled());
    EXPECT_FALSE(outputWindow->Strip().StopButton()->isEnabled());
}

// The speed list and the two order buttons reach the run's settings and the preview, which
// plays the frames the animation will have in its order.
TEST_F(OutputWindowTest, SpeedAndOrderReachTheRunAndThePreview) {
    MakeStrip(6, 1, 5); // grey levels 1 .. 5 selected
    outputWindow->show();
    // Grey levels of one pass of the preview, -1 for the blank tick that ends it.
    auto pass = [] {
        std::vector<int> shown;
        // Twelve ticks are enough for the longest pass expected here, eight frames and the blank
        // tick. A pass ends when the position is back at 0, which leaves the preview at the start
        // for the next call.
        for (int tick = 0; tick < 12; ++tick) {
            outputWindow->Strip().TickPreview();
            if (outputWindow->Strip().PreviewPosition() == 0) {
                shown.push_back(-1);
                break;
            }
            shown.push_back(qGray(outputWindow->Strip().FramePreview()->Shown().pixel(50, 40)));
        }
        return shown;
    };
    EXPECT_EQ(outputWindow->SpeedOrder().SpeedText(), "1 x");
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Forward);

    outputWindow->SpeedOrder().ReverseButton()->click();
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Reverse);
    // The first frame of the reversed pass is the last of the selection; entry 0, outside the
    // selection, must not turn up.
    EXPECT_EQ(pass(), (std::vector<int>{5, 4, 3, 2, 1, -1}));

    outputWindow->SpeedOrder().BoomerangButton()->click(); // the other goes off
    EXPECT_FALSE(outputWindow->SpeedOrder().ReverseButton()->isChecked());
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Boomerang);
    // Five frames make 2 * 5 - 2 = 8: neither end is shown twice in a row, because the next pass
    // begins with 1 again.
    EXPECT_EQ(pass(), (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, -1}));

    // Four times as fast: 0.1 s becomes 2 hundredths; 0.05 s would fall below, so every
    // second frame is kept instead.
    outputWindow->SpeedOrder().ChooseSpeed(8);
    EXPECT_EQ(outputWindow->ReadOutputSettings().Speed, 4);
    // 10 hundredths divided by 4 are 2.5, cut to 2, which is 20 ms.
    EXPECT_EQ(outputWindow->Strip().PreviewInterval(), 20);
    outputWindow->Strip().SetDelayText(QStringLiteral("0.05"));
    // 5 hundredths divided by 4 are 1.25, under the least delay of 2. Keeping every second frame
    // doubles the time a frame stands: 10 / 4 = 2.5, cut to 2 again.
    EXPECT_EQ(outputWindow->Strip().PreviewInterval(), 20);
    // Frames 1, 3 and 5 remain, and the way back adds 3, so the preview shows the thinned
    // animation and not the full selection.
    EXPECT_EQ(pass(), (std::vector<int>{1, 3, 5, 3, -1}));

    // A second click on the active button releases it and returns to forward order, so the two
    // buttons exclude each other but may both be off.
    outputWindow->SpeedOrder().BoomerangButton()->click();
    EXPECT_EQ(outputWindow->ReadOutputSettings().Order, FrameOrder::Forward);
    outputWindow->SpeedOrder().ChooseSpeed(1);
    // The delay is still 0.05 s, so 100 ms means that entry 1 of the speed list plays at half
    // speed; it is not the "1 x" the list starts with.
    EXPECT_EQ(outputWindow->Strip().PreviewInterval(), 100);
}

} // namespace

namespace {

// Tab walks the window top to bottom: the delay and cycle row under the strip, then the
// destination, the format and the format's settings.
TEST_F(OutputWindowTest, TabFollowsReadingOrder) {
    const std::vector<QWidget*> expected = {outputWindow->Strip().DelayEdit(),
                                            outputWindow->Strip().DelayList(),
                                            outputWindow->Strip().CycleList(),
                                            outputWindow->Destination().OriginalFolderOption(),
                                            outputWindow->Destination().ToFolderOption(),
                                            outputWindow->Destination().FolderEdit(),
                                            outputWindow->FormatOptions().FormatList(),
                                            outputWindow->FormatOptions().Gif().QualityList(),
                                            outputWindow->FormatOptions().Gif().DitherBox()};
    std::vector<QWidget*> walked;
    QWidget* w = expected.front();
    // The focus chain is a ring that also holds labels, containers and other widgets not listed,
    // so the walk skips what is not expected and ends on coming back to its start. A listed widget
    // missing from the ring would leave the result shorter and fail the comparison.
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != expected.front());
    // The vectors hold pointers, which would print as bare addresses. Places make a failure
    // readable: 0, 2, 1 says that the second and third controls are swapped.
    std::vector<long> places; // printed as places in the expected order
    for (QWidget* widget : walked)
        places.push_back(std::find(expected.begin(), expected.end(), widget) - expected.begin());
    EXPECT_EQ(walked, expected) << ::testing::PrintToString(places);
}

} // namespace

// The window words every way a run can end early, and every stage of it, itself.
TEST(OutputWindowTexts, OutcomesAndStages) {
    // Builds a refused result; the reason stays empty for refusals whose wording needs none.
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
    OutputResult badCrop = refused(OutputRefusal::Crop, {});
    // The crop starts at x 33 and is 32 wide, so it ends at 65, one pixel beyond the width of 64.
    // The text gives it as width x height + x + y.
    badCrop.BadCrop = CheckCrop({33, 0, 32, 24}, 64, 48);
    OutputResult memory;
    memory.Outcome = OutputOutcome::OutOfMemory;
    memory.Path = "/out/a.gif";
    OutputResult nothing;
    nothing.Outcome = OutputOutcome::NothingSelected;
    // The sizes follow from three bytes a pixel: 100000 x 100000 gives 3e10 bytes, 27.9 GiB, and
    // 40 frames of 10000 x 10000 give 12e9, 11.2 GiB. For the BMP, rows are padded to four bytes:
    // 37838 pixels need 113516 bytes a row and 4295218408 in total, just over 2^32 = 4294967296,
    // while a side of 37837 still fits.
    const struct {
        OutputResult result;
        // The leading blanks are part of the wording. An unwritable folder's reason is already a
        // full sentence and is shown as it stands, whereas a name that is too long gets the
        // "Cannot write" and the path put before its reason. A result left at its defaults gives
        // no text.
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
        {badCrop, "the crop 32x24+33+0 does not fit inside the picture of 64 x 48 pixels"},
        {memory, "not enough memory for \"/out/a.gif\": lower the output size or the images per "
                 "second"},
        {nothing, "No frame is selected, so nothing was written. Add frames to the strip or "
                  "choose a longer range."},
        {OutputResult{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output_texts::OutcomeText(c.result), QString::fromUtf8(c.text)) << c.text;

    // The frame stage tells its count, while the others give just their name and leave their
    // numbers out.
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
    // Times are in microseconds and are shown in seconds without needless zeros: 4970000 becomes
    // "4.97 s" and 10000000 becomes "10 s".
    damaged.InputEndUs = 4970000;
    damaged.RangeEndUs = 10000000;
    damaged.FramesReached = 5;
    damaged.PicturesExpected = 10;
    EXPECT_EQ(output_texts::DamageText(damaged),
              "the video ends at 4.97 s, before the range's end (10 s); 5 of 10 pictures written");
    damaged.PicturesUndecodable = 1;
    // Checks the end alone, since the first part is the sentence compared above; a single picture
    // takes the singular.
    EXPECT_TRUE(output_texts::DamageText(damaged).endsWith(
        "pictures written; 1 picture could not be decoded"));
    // Without a known end of the input, the whole first part goes, including "5 of 10 pictures",
    // although both counts are still set.
    damaged.InputEndUs = kNoTimeUs;
    damaged.PicturesUndecodable = 3;
    EXPECT_EQ(output_texts::DamageText(damaged), "3 pictures could not be decoded");
    EXPECT_EQ(output_texts::DamageText(OutputResult{}), "");
    OutputResult failed;
    EXPECT_EQ(output_texts::FailureText(failed), "");
    // Several failures are told as a count with the first reason, not as a list.
    failed.FilesFailed = 2;
    failed.FirstFailure = "Disk full";
    EXPECT_EQ(output_texts::FailureText(failed), "2 files could not be written: Disk full");
}

TEST(OutputWindowTexts, SizeLimitSummaryNamesTheChoice) {
    SizeLimitResult best;
    best.Fits = true;
    // Sizes are counted in steps of 1024: 8 << 20 is 8388608 bytes, shown as "8.0 MB", and the
    // 7969178 bytes below come to 7.6 MB.
    best.LimitBytes = 8 << 20;
    best.Chosen = {12, 400, 225, GifPalette::Best, 128};
    best.Bytes = 7969178;
    SizeLimitResult fixed = best;
    // 600 << 10 stays under one megabyte, so it is shown as whole kilobytes.
    fixed.LimitBytes = 600 << 10;
    // A fixed palette is told by its name in the quality list in place of a colour count. The last
    // value turns dithering off, which the summary mentions, while dithering that is on goes
    // unsaid.
    fixed.Chosen = {7.5, 200, 112, GifPalette::Netscape216, 0, false};
    fixed.Bytes = 500 << 10;
    SizeLimitResult lossy = best;
    // With a palette per frame the colour count of 0 is told as 255 colours. A tolerance is named
    // when it is not zero. The byte count is still the one copied from the first case.
    lossy.Chosen = {12.5, 400, 225, GifPalette::BestPerFrame, 0, true, 40};
    // Fits is left at its default, which selects the text for a search that found no setting. That
    // text names the smallest size reached: 9542042 bytes are 9.1 MB.
    SizeLimitResult none;
    none.LimitBytes = 8 << 20;
    none.Smallest = 9542042;
    const std::pair<SizeLimitResult, const char*> cases[] = {
        {best, "8.0 MB limit: 12 images/s, 400 \u00d7 225, 128 colours, 7.6 MB"},
        {fixed, "600 KB limit: 7.5 images/s, 200 \u00d7 112, Netscape 216 Colors, no dither, "
                "500 KB"},
        {lossy, "8.0 MB limit: 12.5 images/s, 400 \u00d7 225, 255 colours, tolerance 40, 7.6 MB"},
        {none, "even the smallest setting gives about 9.1 MB, above the 8.0 MB limit: nothing was "
               "written"},
    };
    for (const auto& [result, text] : cases)
        EXPECT_EQ(output_texts::SizeLimitText(result), QString::fromUtf8(text)) << text;
}
