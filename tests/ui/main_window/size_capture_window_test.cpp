#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "controls/picture_box.h"
#include "imaging_test_support.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/crop_controls.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/panels/effect_panel.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/preview.h"
#include "video_window_fixture.h"

namespace {

// Types a value over a size field's text, as the user would.
void type(QSpinBox* field, const QString& value) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, value);
}

TEST_F(VideoWindow, TheProportionLockMovesTheOtherFieldOnce) {
    open("h264.mp4"); // 64 x 48
    type(mainWindow->SizePanel().WidthBox(), "32");
    EXPECT_EQ(mainWindow->SizePanel().HeightBox()->value(), 24);
    EXPECT_EQ(mainWindow->SizePanel().ModeList()->currentIndex(), 1); // a key shows "User-defined"

    // 100 x 4/3 = 133.3: the width follows, the typed height stays.
    type(mainWindow->SizePanel().HeightBox(), "100");
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 133);
    EXPECT_EQ(mainWindow->SizePanel().HeightBox()->value(), 100);

    // Unlocked, the fields are free; locking again takes their ratio.
    mainWindow->SizePanel().ConstrainBox()->click();
    EXPECT_EQ(mainWindow->SizePanel().ConstrainBox()->text(), "  Constrain Proportion");
    type(mainWindow->SizePanel().HeightBox(), "500");
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 133);
    mainWindow->SizePanel().ConstrainBox()->click();
    EXPECT_EQ(mainWindow->SizePanel().ConstrainBox()->text(), "  Constrain Proportion  .27 : 1");

    // Choosing an item of the list goes back to the source size and its ratio.
    mainWindow->SizePanel().ModeList()->setCurrentIndex(1);
    emit mainWindow->SizePanel().ModeList()->activated(1);
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 64);
    EXPECT_EQ(mainWindow->SizePanel().HeightBox()->value(), 48);
    EXPECT_EQ(mainWindow->SizePanel().ConstrainBox()->text(), "  Constrain Proportion  1.33 : 1");

    const JobSettings job = mainWindow->ReadJobSettings();
    EXPECT_EQ(job.OutputWidth, 64);
    EXPECT_EQ(job.OutputHeight, 48);
    EXPECT_EQ(job.ResampleFilter, ResampleFilter::Lanczos3);
    EXPECT_EQ(job.FileName, FixturePath("h264.mp4"));
}

class Capture : public VideoWindow {
protected:
    // Captures the shown picture into `name` with save dialog type `type` (1 to 15).
    void capture(const std::string& name, int type) {
        prompts.saveAnswer = platform::FileAnswer{QString::fromStdString(name), type - 1};
        mainWindow->Capture().CaptureButtonClick();
    }
    imaging_test::TempDir dir;
};

TEST_F(Capture, EveryTypeIsWrittenInItsFormat) {
    struct Case {
        int type;
        const char* file;   // the name gets the type's extension
        const char* magick; // as ImageMagick reads it; BMP2 is the OS/2 bitmap
    };
    const Case cases[] = {
        {1, "shot.jpg", "JPEG"}, {2, "shot.gif", "GIF"},  {3, "shot.tif", "TIFF"},
        {4, "shot.pcx", "PCX"},  {5, "shot.png", "PNG"},  {6, "shot.bmp", "BMP3"},
        {7, "os2.bmp", "BMP2"},  {8, "shot.tga", "TGA"},  {9, "shot.pxm", "PPM"},
        {10, "shot.ppm", "PPM"}, {11, "shot.pgm", "PGM"}, {12, "shot.pbm", "PBM"},
        {13, "shot.jp2", "JP2"}, {14, "shot.j2k", "J2K"}, {15, "shot.dcx", "DCX"},
    };
    open("h264.mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
        capture(dir.file(stem), c.type);
        const std::string file = dir.file(c.file);
        // PXM is binary PPM under a name ImageMagick does not know.
        const std::string spec = c.type == 9 ? "ppm:" + file : file;
        EXPECT_EQ(imaging_test::Identify(spec).substr(0, std::string(c.magick).size() + 6),
                  std::string(c.magick) + " 64 48");
    }
    EXPECT_TRUE(prompts.dialogs.empty());
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(prompts.fileRequests.back().filterIndex, 2); // "TIFF Bitmap (TIF)"
    EXPECT_EQ(prompts.fileRequests.back().filters.size(), 15u);
}

TEST_F(Capture, TakesTheOutputSizeEffectAndTurn) {
    open("rotate90.mp4");
    capture(dir.file("upright.png"), 5);
    EXPECT_EQ(imaging_test::Identify(dir.file("upright.png")).substr(0, 9), "PNG 48 64");

    mainWindow->SizePanel().WidthBox()->setValue(24); // the lock makes it 24 x 32
    mainWindow->EffectBox().NameLabel()->setText("Black/White");
    capture(dir.file("small.png"), 5);
    EXPECT_EQ(imaging_test::Identify(dir.file("small.png")).substr(0, 9), "PNG 24 32");
    for (uint8_t value : imaging_test::MagickPixels(dir.file("small.png")))
        ASSERT_TRUE(value == 0 || value == 255);
}

TEST_F(Capture, AnExistingFileIsReplacedOnlyWhenConfirmed) {
    open("h264.mp4");
    const std::string name = "a holiday by the sea, second day, evening.png"; // 45 characters
    const std::string file = dir.file(name);
    {
        QFile existing(QString::fromStdString(file));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
    }
    prompts.dialogYes = false;
    capture(file, 5);
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].mode, 0);
    EXPECT_EQ(prompts.dialogs[0].message, QString::fromStdString(name.substr(0, 40)) +
                                              "...\ralready exist,overwrite currently file?");
    EXPECT_EQ(prompts.dialogs[0].hint, QString::fromStdString(name));
    EXPECT_EQ(imaging_test::ReadFile(file), (std::vector<uint8_t>{'o', 'l', 'd'}));

    prompts.dialogYes = true;
    capture(file, 5);
    EXPECT_EQ(imaging_test::Identify(file).substr(0, 9), "PNG 64 48");
}

TEST_F(Capture, AFailedWriteIsReportedAndKeepsWhatWasThere) {
    open("h264.mp4");
    // A folder stands where the picture would go: the rename over it fails.
    const std::string blocked = dir.file("blocked.tif");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked)));
    capture(blocked, 3);
    ASSERT_EQ(prompts.dialogs.size(), 2u); // the overwrite question, then the failure
    EXPECT_EQ(prompts.dialogs[1].mode, 1);
    EXPECT_TRUE(prompts.dialogs[1].message.contains(QString::fromStdString(blocked)))
        << prompts.dialogs[1].message.toStdString();
    EXPECT_TRUE(QFileInfo(QString::fromStdString(blocked)).isDir());
    EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files).size(), 0);
}

TEST_F(Capture, WithoutAPictureTheSourcesErrorIsShown) {
    open("h264.mp4");
    mainWindow->Preview().Source()->Seek(0); // no picture decoded since
    capture(dir.file("none.png"), 5);
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].mode, 1);
    EXPECT_TRUE(prompts.dialogs[0].message.startsWith("***ReadFrame failed: "));
    EXPECT_TRUE(prompts.fileRequests.size() == 1); // only the open dialog was asked
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("none.png"))));
}

// A mouse event straight to the display, as a drag sends them.
void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* display = mainWindow->FileRow().Display();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, display->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(display, &event);
}

void drag(QPoint from, QPoint to) {
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, (from + to) / 2);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
}

// A drag on the display crops: the output size follows, the job and the capture take the crop,
// a drag inside moves it, a handle resizes it, a right click clears it, and a click without a
// drag still plays.
TEST_F(Capture, ADragOnTheDisplayCropsThePicture) {
    open("quad601.mp4"); // 64 x 48, quadrants red green / blue grey
    TCropControls& crop = mainWindow->Cropping();
    const CropRect fit = crop.PictureOnDisplay();
    const CropRect want = DisplayOfCrop(fit, 64, 48, {32, 0, 32, 24}); // the green quadrant
    drag(QPoint(want.X + want.Width, want.Y + want.Height), QPoint(want.X, want.Y));
    EXPECT_EQ(crop.Crop(), (CropRect{32, 0, 32, 24}));
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 32);
    EXPECT_EQ(mainWindow->SizePanel().HeightBox()->value(), 24);
    EXPECT_EQ(mainWindow->SizePanel().ModeList()->currentIndex(), 0);
    EXPECT_EQ(mainWindow->ReadJobSettings().Crop, (CropRect{32, 0, 32, 24}));
    // The outside is dimmed on the display; the crop is not.
    const QImage shown = mainWindow->FileRow().Display()->grab().toImage();
    const QColor inside = shown.pixelColor(want.X + want.Width / 2, want.Y + want.Height / 2);
    const QColor outside = shown.pixelColor(fit.X + 10, fit.Y + fit.Height - 10);
    EXPECT_GT(inside.green(), 150);
    EXPECT_LT(outside.blue(), 120); // the blue quadrant under the shade

    capture(dir.file("green.bmp"), 6);
    EXPECT_EQ(imaging_test::Identify(dir.file("green.bmp")).substr(0, 10), "BMP3 32 24");
    const std::vector<uint8_t> px = imaging_test::MagickPixels(dir.file("green.bmp"));
    EXPECT_NEAR(px[0], 0x30, 12);
    EXPECT_NEAR(px[1], 0xC0, 12);

    // "Original Size" is the crop's size now.
    mainWindow->SizePanel().WidthBox()->setValue(10);
    emit mainWindow->SizePanel().ModeList()->activated(0);
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 32);

    // Moved down by half the picture's height, it holds the grey quadrant.
    drag(QPoint(want.X + want.Width / 2, want.Y + want.Height / 2),
         QPoint(want.X + want.Width / 2, want.Y + want.Height / 2 + fit.Height / 2));
    EXPECT_EQ(crop.Crop(), (CropRect{32, 24, 32, 24}));
    // The bottom-right handle dragged past the edge stops at it; the top-left one stays.
    const CropRect moved = crop.CropOnDisplay();
    drag(QPoint(moved.X + moved.Width - 1, moved.Y + moved.Height - 1),
         QPoint(fit.X + fit.Width + 40, fit.Y + fit.Height + 40));
    EXPECT_EQ(crop.Crop(), (CropRect{32, 24, 32, 24}));
    drag(QPoint(moved.X, moved.Y), QPoint(fit.X + fit.Width / 4, moved.Y));
    EXPECT_EQ(crop.Crop(), (CropRect{16, 24, 48, 24}));
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 48);

    mouse(QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(crop.Crop().Empty());
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 64);
    EXPECT_TRUE(mainWindow->ReadJobSettings().Crop.Empty());

    // A click is still the display's: it plays (in a loop that lets events run), and a second
    // one pauses.
    ASSERT_TRUE(mainWindow->Preview().StopFlag);
    bool playing = false;
    QTimer::singleShot(60, mainWindow, [&] {
        playing = !mainWindow->Preview().StopFlag;
        mouse(QEvent::MouseButtonPress, QPoint(100, 100));
        mouse(QEvent::MouseButtonRelease, QPoint(100, 100));
    });
    mouse(QEvent::MouseButtonPress, QPoint(100, 100));
    mouse(QEvent::MouseButtonRelease, QPoint(100, 100));
    EXPECT_TRUE(playing);
    EXPECT_TRUE(mainWindow->Preview().StopFlag);
    EXPECT_TRUE(crop.Crop().Empty());

    // A new video has no crop.
    drag(QPoint(want.X, want.Y), QPoint(want.X + want.Width, want.Y + want.Height));
    ASSERT_FALSE(crop.Crop().Empty());
    open("h264.mp4");
    EXPECT_TRUE(crop.Crop().Empty());
    EXPECT_EQ(mainWindow->SizePanel().WidthBox()->value(), 64);
}

} // namespace
