#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTest>

#include "imaging_test_support.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/main_window.h"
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
    type(mainWindow->pic_width, "32");
    EXPECT_EQ(mainWindow->pic_height->value(), 24);
    EXPECT_EQ(mainWindow->sizeModeList->currentIndex(), 1); // a key shows "User-defined"

    // 100 x 4/3 = 133.3: the width follows, the typed height stays.
    type(mainWindow->pic_height, "100");
    EXPECT_EQ(mainWindow->pic_width->value(), 133);
    EXPECT_EQ(mainWindow->pic_height->value(), 100);

    // Unlocked, the fields are free; locking again takes their ratio.
    mainWindow->constrainProportions->click();
    EXPECT_EQ(mainWindow->constrainProportions->text(), "  Constrain Proportion");
    type(mainWindow->pic_height, "500");
    EXPECT_EQ(mainWindow->pic_width->value(), 133);
    mainWindow->constrainProportions->click();
    EXPECT_EQ(mainWindow->constrainProportions->text(), "  Constrain Proportion  .27 : 1");

    // Choosing an item of the list goes back to the source size and its ratio.
    mainWindow->sizeModeList->setCurrentIndex(1);
    emit mainWindow->sizeModeList->activated(1);
    EXPECT_EQ(mainWindow->pic_width->value(), 64);
    EXPECT_EQ(mainWindow->pic_height->value(), 48);
    EXPECT_EQ(mainWindow->constrainProportions->text(), "  Constrain Proportion  1.33 : 1");

    const JobSettings job = mainWindow->ReadJobSettings();
    EXPECT_EQ(job.OutputWidth, 64);
    EXPECT_EQ(job.OutputHeight, 48);
    EXPECT_EQ(job.ResampleFilter, 1);
    EXPECT_EQ(job.FileName, FixturePath("h264.mp4"));
}

class Capture : public VideoWindow {
protected:
    // Captures the shown picture into `name` with save dialog type `type` (1 to 15).
    void capture(const std::string& name, int type) {
        prompts.saveAnswer = platform::FileAnswer{QString::fromStdString(name), type - 1};
        mainWindow->Capture().CAP_BUTTONClick();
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

    mainWindow->pic_width->setValue(24); // the lock makes it 24 x 32
    mainWindow->effectNameLabel->setText("Black/White");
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
    mainWindow->videoProbe->Seek(0); // no picture decoded since
    capture(dir.file("none.png"), 5);
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].mode, 1);
    EXPECT_TRUE(prompts.dialogs[0].message.startsWith("***ReadFrame failed: "));
    EXPECT_TRUE(prompts.fileRequests.size() == 1); // only the open dialog was asked
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("none.png"))));
}

} // namespace
