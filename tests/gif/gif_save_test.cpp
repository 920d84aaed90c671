// Saving to a file replaces it only once the new one is complete; stops and broken frames fail
// cleanly.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/progress.h"
#include "gif/gif_image.h"
#include "gif/optimize_frames.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Frames of noise, which barely compress: each adds about its pixel count to the file.
void AddNoisyFrames(TGIFImage& image, int frames, int side = 32) {
    std::mt19937 random(7);
    for (int f = 0; f < frames; ++f) {
        Bitmap bitmap(side, side, PixelFormat::Indexed8);
        bitmap.palette().resize(256);
        for (int i = 0; i < 256; ++i)
            bitmap.palette()[i] = RgbColor{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) bitmap.setIndex(x, y, uint8_t(random()));
        image.AddFrame(bitmap);
    }
}

std::string GifMessage(const std::function<void()>& run) {
    try {
        run();
    } catch (const GIFException& e) {
        return e.what();
    }
    return "(no GIFException)";
}

} // namespace

TEST(GifSave, AFailedOrStoppedSaveKeepsTheOldFileByteForByte) {
    struct Case {
        const char* name;
        std::function<void(TGIFImage&, const std::string& target)> save;
    };
    const Case cases[] = {
        {"disk full",
         [](TGIFImage& image, const std::string& target) {
             FileSizeLimit full(8000); // the new file would be about 20 KiB
             EXPECT_EQ(GifMessage([&] { image.SaveToFile(target); }).rfind("Cannot write \"", 0),
                       0u);
         }},
        {"disk full inside a frame's data",
         [](TGIFImage& image, const std::string& target) {
             // Past the file's first buffer the failing write comes from inside a frame's
             // coded data, while the frame writer still holds bytes of its own.
             AddNoisyFrames(image, 20, 128);
             FileSizeLimit full(100 * 1024);
             EXPECT_EQ(GifMessage([&] { image.SaveToFile(target); }).rfind("Cannot write \"", 0),
                       0u);
         }},
        {"a broken frame halfway",
         [](TGIFImage& image, const std::string& target) {
             image.Images(10).ColorMap.SetCount(16); // its pixels now point past its map
             EXPECT_EQ(GifMessage([&] { image.SaveToFile(target); }), "Color not in color table");
         }},
        {"a stop halfway",
         [](TGIFImage& image, const std::string& target) {
             image.OnProgress = [](TProgressStage, int percent, bool, const std::string&) {
                 return percent < 50;
             };
             EXPECT_THROW(image.SaveToFile(target), OperationStopped);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.file("animation.gif");
        TGIFImage old;
        AddNoisyFrames(old, 1, 8);
        old.SaveToFile(target);
        const std::string before = Read(target);

        TGIFImage image;
        AddNoisyFrames(image, 20);
        c.save(image, target);
        EXPECT_EQ(Read(target), before);
        EXPECT_EQ(dir.entries(), 1u);
    }
}

TEST(GifSave, FailuresLeaveNoFileBehind) {
    TempDir dir;
    TGIFImage image;
    AddNoisyFrames(image, 3);
    // The folder goes while the frames are written: the rename at the end fails.
    const fs::path sub = dir.path() / "gone";
    fs::create_directory(sub);
    image.OnProgress = [&](TProgressStage stage, int, bool, const std::string&) {
        if (stage == psRunning) fs::remove_all(sub);
        return true;
    };
    EXPECT_EQ(GifMessage([&] {
                  image.SaveToFile((sub / "a.gif").string());
              }).rfind("Cannot write \"" + (sub / "a.gif").string() + "\": ", 0),
              0u);
    EXPECT_FALSE(fs::exists(sub));

    // A document without frames fails before anything is written, a bad name at once.
    TGIFImage empty;
    EXPECT_EQ(GifMessage([&] { empty.SaveToFile(dir.file("empty.gif")); }),
              "Unsupported GIF version");
    EXPECT_EQ(GifMessage([&] {
                  image.SaveToFile(dir.file("no/such/folder.gif"));
              }).rfind("Cannot write \"", 0),
              0u);
    EXPECT_EQ(dir.entries(), 0u);

    // A single item written alone goes the same way.
    image.OnProgress = nullptr;
    image.Images(0).SaveToFile(dir.file("frame.gif"));
    std::ostringstream direct;
    image.Images(0).SaveToStream(direct);
    EXPECT_EQ(Read(dir.file("frame.gif")), direct.str());
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(GifSave, AStopRequestEndsSavingOptimisingAndBuildingBetweenSteps) {
    TGIFImage image;
    AddNoisyFrames(image, 100, 8);
    int reports = 0;
    image.OnProgress = [&](TProgressStage stage, int percent, bool, const std::string&) {
        ++reports;
        return stage != psRunning || percent < 10;
    };
    std::ostringstream out;
    EXPECT_THROW(image.SaveToStream(out), OperationStopped);
    EXPECT_EQ(reports, 1 + 10 + 1); // start, frames 1..10, the end with 0 %

    reports = 0;
    EXPECT_THROW(OptimizeFrames(image, {osCrop, osMergeUnchanged, osCleanup, osColorMaps}, rkNone,
                                dkNearest, 8),
                 OperationStopped);
    EXPECT_LT(reports, 100);

    // Building a frame reports every 32 rows: a stop there adds nothing.
    image.OnProgress = [](TProgressStage stage, int, bool, const std::string&) {
        return stage != psRunning;
    };
    EXPECT_THROW(image.AddFrame(Bitmap(40, 100, PixelFormat::Bgr24)), OperationStopped);
    EXPECT_EQ(image.Count(), 100);
}

TEST(GifSave, PixelsThatDoNotMatchTheFrameSizeAreRefused) {
    for (int delta : {-1, 1, 1 - 6 * 5}) {
        TGIFImage image;
        AddNoisyFrames(image, 2, 6);
        image.Images(1).SetWidth(5); // the pixels become 5 x 6
        TGIFSubImage& frame = image.Images(1);
        frame.Pixels.resize(frame.Pixels.size() + delta);
        std::ostringstream out;
        EXPECT_EQ(GifMessage([&] { image.SaveToStream(out); }), "Invalid image dimensions")
            << delta;
        EXPECT_EQ(GifMessage([&] {
                      OptimizeFrames(image, {osCrop, osMergeUnchanged, osCleanup, osColorMaps},
                                     rkNone, dkNearest, 8);
                  }),
                  "Invalid image dimensions")
            << delta;
        EXPECT_EQ(GifMessage([&] { frame.Pixel(4, 5); }), "Invalid image dimensions") << delta;
    }
}
