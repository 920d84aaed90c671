/*
 * Runs whole output jobs on small clips and checks the files they leave behind. Open copies a clip
 * into a temporary folder, opens it and extracts the frame list; Run hands source, job, list and
 * settings to GenerateOutput. Open has to come first, and a test may change the job or the
 * selection between the two. The results are then checked in the returned record and by reading
 * the files back with ImageMagick or giflib. Outputs land beside the copied video by default, so
 * counts of files include the video. Names and wall sizes are also tested alone, without a video.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/job/extraction.h"
#include "engine/job/output_job.h"
#include "engine/job/tv_wall.h"
#include "imaging_test_support.h"
#include "job_fixtures.h"
#include "support/gif_reader.h"

namespace fs = std::filesystem;
using namespace imaging_test;

namespace {

// The loop count of a GIF's NETSCAPE2.0 block, or -1 without one.
int GifLoops(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // An unreadable file is reported and gives -2, so it cannot pass for a file without a looping
    // block. When reading fails after a successful open, the handle still has to be closed.
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "giflib cannot read " << path;
        if (gif) DGifCloseFile(gif, &error);
        return -2;
    }
    int loops = -1;
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        // The block's name and its data arrive as two neighbouring extension blocks, so the loop
        // stops one short of the end to leave room for the second.
        for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
            const ExtensionBlock& b = image.ExtensionBlocks[i];
            // After one leading byte the data holds the count with its low byte first: bytes 4 and
            // 0 mean 4.
            const ExtensionBlock& next = image.ExtensionBlocks[i + 1];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0" &&
                next.ByteCount >= 3)
                loops = next.Bytes[1] | (next.Bytes[2] << 8);
        }
    }
    DGifCloseFile(gif, &error);
    return loops;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read at once.
    std::ofstream(path, std::ios::binary) << text;
}

// A set makes two listings comparable whatever order the directory gives them in.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// Holds what a run needs. GoogleTest builds a new object for each test, so folders, jobs and frame
// lists are not shared between tests.
class OutputJobTest : public ::testing::Test {
protected:
    // The clip copied under a name with a space, quotes and an accent, so that output names
    // built from it carry them too; ranges of 5 images per second.
    void Open(const std::string& clip, int64_t startUs, int64_t endUs) {
        video = dir.file("my \"clip\" \u00e9t\u00e9.mp4");
        // A test may call Open several times, and copy_file fails when its target exists, so the
        // former copy has to go first.
        fs::remove(video);
        fs::copy_file(FixturePath(clip), video);
        // The settings come from the fixture itself; the copy is then opened in its place. Outputs
        // are named after job.FileName, which therefore has to point at the copy in the temporary
        // folder.
        job = OpenJobFixture(source, clip);
        source.Open(video);
        job.FileName = video;
        job.StartUs = startUs;
        job.EndUs = endUs;
        job.ImagesPerSecond = 5;
        // Comes last because it reads the range and the rate set above. Both ends of the range
        // count: 0 .. 0.4 s at 5 images per second gives the frames at 0, 0.2 and 0.4 s.
        ExtractFrames(source, job, frames);
    }
    // The naming is built from job.FileName at the moment of the call, so a test that changes the
    // name after Open moves its outputs with it.
    OutputResult Run(const OutputSettings& s, const OutputCallbacks& callbacks = {}) {
        return GenerateOutput(source, job, s, NamingForVideo(job.FileName, s), &frames, noise,
                              callbacks);
    }
    // The tail is whatever follows the video's base name, number and extension together, such as
    // "00.png" for a still or ".gif" for an animation.
    std::string Out(const std::string& tail) const {
        return dir.file("my \"clip\" \u00e9t\u00e9" + tail);
    }

    // Members are destroyed in reverse order, so the folder outlives the source that has a file in
    // it open.
    TempDir dir;
    TVideoSource source;
    JobSettings job;
    TFrameList frames;
    EffectNoise noise{1};
    std::string video;
};

OutputSettings Format(OutputFormat format) {
    OutputSettings s;
    s.Format = format;
    return s;
}

} // namespace

TEST(OutputNaming, NumbersArePaddedToTheCountsDigits) {
    OutputNaming n{"/out/", "clip", "jpg"};
    EXPECT_EQ(n.NumberedName(0, 12), "/out/clip00.jpg");
    EXPECT_EQ(n.NumberedName(11, 12), "/out/clip11.jpg");
    // The width follows the count and not the highest index: 1000 files are padded to four digits
    // although the last number is 999.
    EXPECT_EQ(n.NumberedName(7, 1000), "/out/clip0007.jpg");
    EXPECT_EQ(n.NumberedName(3, 9), "/out/clip3.jpg");
    EXPECT_EQ(n.OneFileName(), "/out/clip.jpg");

    OutputSettings s = Format(OutputFormat::Png);
    // Just the last extension is replaced, so "a.b.avi" keeps its ".b"; a name without one simply
    // gains it.
    EXPECT_EQ(NamingForVideo("/v/a.b.avi", s).OneFileName(), "/v/a.b.png");
    EXPECT_EQ(NamingForVideo("noext", s).OneFileName(), "noext.png");
    // With a folder of its own the output drops the video's folder and keeps the base name. The
    // missing slash after "/tmp/x" is added.
    s.ToFolder = true;
    s.Folder = "/tmp/x";
    EXPECT_EQ(NamingForVideo("/v/clip.avi", s).OneFileName(), "/tmp/x/clip.png");
}

TEST_F(OutputJobTest, EveryFormatIsWrittenAndReadBack) {
    Open("keyframes_2s.mp4", 0, 400000); // 3 frames: 0, 0.2 and 0.4 s
    struct Case {
        OutputFormat format;
        StillDepth depth;
        const char* file;
        const char* identify;
    };
    // The last column is what ImageMagick reports for the second of the three files, number 1. The
    // icon is the one format here that leaves the 64 x 48 size: it becomes 32 x 32.
    const Case cases[] = {
        {OutputFormat::StillGif, StillDepth::TrueColor, "1.gif", "GIF 64 48 PseudoClass sRGB"},
        {OutputFormat::Jpeg, StillDepth::TrueColor, "1.jpg", "JPEG 64 48 DirectClass sRGB"},
        {OutputFormat::Bmp, StillDepth::MonoDither, "1.bmp", "BMP3 64 48 PseudoClass Gray"},
        {OutputFormat::Tga, StillDepth::TrueColor, "1.tga", "TGA 64 48 DirectClass sRGB"},
        {OutputFormat::Tiff, StillDepth::Colors256, "1.tif", "TIFF 64 48 PseudoClass sRGB"},
        {OutputFormat::Pcx, StillDepth::TrueColor, "1.pcx", "PCX 64 48 PseudoClass sRGB"},
        {OutputFormat::Png, StillDepth::TrueColor, "1.png", "PNG 64 48 PseudoClass sRGB"},
        {OutputFormat::Ico, StillDepth::TrueColor, "1.ico", "ICO 32 32 DirectClass sRGB Matte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OutputSettings s = Format(c.format);
        // BMP, TGA and TIFF have a depth setting each. The case's value goes into all three, and a
        // run uses the one of its own format.
        s.BmpDepth = s.TgaDepth = s.TiffDepth = c.depth;
        s.TgaRle = true;
        s.TiffCompress = TiffCompression::Lzw;
        OutputResult r = Run(s);
        EXPECT_EQ(r.Outcome, OutputOutcome::Finished);
        EXPECT_EQ(r.FilesWritten, 3);
        EXPECT_TRUE(r.OfferOpenFolder());
        // c.file + 2 skips the digit and the dot, so "1.tif" leads to "2.tif", the file of the
        // last frame.
        EXPECT_EQ(r.LastOutputPath, Out(std::string("2.") + (c.file + 2)));
        EXPECT_EQ(Identify(Out(c.file)), c.identify);
    }
    EXPECT_EQ(Identify("EXIF:" + Out("1.jpg")).substr(0, 4), "EXIF");
    // The video's name contains double quotes, so the path is put in single quotes for the shell.
    const std::string exif = RunCommand("identify -format '%[EXIF:Make]|%[EXIF:Model]|"
                                        "%[EXIF:Software]' '" +
                                        Out("1.jpg") + "'");
    EXPECT_EQ(exif, "ZUP|Vemro Digital Studio|Lumaflip");
}

TEST_F(OutputJobTest, TwelveFramesAreNumberedFrom00To11) {
    // 2.2 s at 5 images per second, both ends included, is 11 + 1 = 12 frames, the smallest range
    // of this kind whose numbers need two digits and go past 10.
    Open("keyframes_2s.mp4", 0, 2200000);
    ASSERT_EQ(frames.SelectedCount, 12);
    std::vector<std::string> built;
    OutputCallbacks cb;
    // Collects one path for each file. The first and the last show that the padding is right from
    // the start and not widened once the numbers reach 10.
    cb.NameBuilt = [&](const std::string& path) { built.push_back(path); };
    OutputResult r = Run(Format(OutputFormat::Png), cb);
    EXPECT_EQ(r.FilesWritten, 12);
    ASSERT_EQ(built.size(), 12u);
    EXPECT_EQ(built.front(), Out("00.png"));
    EXPECT_EQ(built.back(), Out("11.png"));
    EXPECT_EQ(FilesIn(dir.path()).size(), 13u); // the video and twelve pictures
}

TEST_F(OutputJobTest, OverwriteAnswers) {
    Open("keyframes_2s.mp4", 0, 600000); // 4 frames
    const OutputSettings png = Format(OutputFormat::Png);
    // Nothing exists yet, so this run has no question to ask. Its four pictures are then replaced
    // by a short text, which later shows which of them a run has rewritten.
    Run(png);
    for (int i = 0; i < 4; ++i) WriteText(Out(std::to_string(i) + ".png"), "old");

    struct Case {
        const char* what;
        std::vector<OverwriteAnswer> answers;
        // How many questions the run may put, which is fewer than the files when an answer settles
        // the rest: one for "yes to all", three when the third is cancelled.
        size_t asked;
        OutputOutcome outcome;
        // A cancel counts as one skipped file, although no question was answered with No.
        int64_t written, skipped;
        std::string kept; // which of the four files still say "old"
        // Whether the closing offer to open the folder is due. It takes a finished run that wrote
        // something, so four times No finishes without an offer.
        bool offer;
    };
    using A = OverwriteAnswer;
    const Case cases[] = {
        {"no to the second",
         {A::Yes, A::No, A::Yes, A::Yes},
         4,
         OutputOutcome::Finished,
         3,
         1,
         "-o--",
         true},
        {"no to all four",
         {A::No, A::No, A::No, A::No},
         4,
         OutputOutcome::Finished,
         0,
         4,
         "oooo",
         false},
        // Every file is asked about before the first is written.
        {"cancel at the third",
         {A::Yes, A::Yes, A::Cancel},
         3,
         OutputOutcome::Cancelled,
         0,
         1,
         "oooo",
         false},
        {"yes to all", {A::YesToAll}, 1, OutputOutcome::Finished, 4, 0, "----", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the old text back, since the case before may have rewritten some of the files.
        for (int i = 0; i < 4; ++i) WriteText(Out(std::to_string(i) + ".png"), "old");
        size_t asked = 0;
        OutputCallbacks cb;
        // at() throws when a run asks more often than the case has answers, where [] would read
        // past the list.
        cb.AskOverwrite = [&](const std::string&) { return c.answers.at(asked++); };
        OutputResult r = Run(png, cb);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(r.FilesWritten, c.written);
        EXPECT_EQ(r.FilesSkipped, c.skipped);
        EXPECT_EQ(r.OfferOpenFolder(), c.offer);
        std::string kept;
        for (int i = 0; i < 4; ++i)
            kept += ReadText(Out(std::to_string(i) + ".png")) == "old" ? 'o' : '-';
        EXPECT_EQ(kept, c.kept);
    }

    // One file: No writes nothing and asks no closing question, Cancel likewise; Yes asks once.
    const OutputSettings gif = Format(OutputFormat::AnimatedGif);
    WriteText(Out(".gif"), "old");
    for (A answer : {A::No, A::Cancel}) {
        OutputCallbacks cb;
        cb.AskOverwrite = [&](const std::string&) { return answer; };
        OutputResult r = Run(gif, cb);
        EXPECT_EQ(r.FilesWritten, 0);
        EXPECT_FALSE(r.OfferOpenFolder());
        EXPECT_EQ(ReadText(Out(".gif")), "old");
    }
    int asked = 0;
    OutputCallbacks yes;
    yes.AskOverwrite = [&](const std::string& path) {
        EXPECT_EQ(path, Out(".gif"));
        ++asked;
        return A::Yes;
    };
    EXPECT_EQ(Run(gif, yes).FilesWritten, 1);
    EXPECT_EQ(asked, 1);
    // Four pictures decode from the file, so the old text is really gone and the animation is
    // complete.
    EXPECT_EQ(DecodeGifFile(Out(".gif")).pictures.size(), 4u);
}

TEST_F(OutputJobTest, StopKeepsWhatWasWrittenAndNoAnimation) {
    Open("keyframes_2s.mp4", 0, 2000000); // 11 frames
    int reached = 0;
    OutputCallbacks cb;
    // Returning false asks the run to stop. Stages other than Frames leave the number as it was,
    // so once the third frame is reported each later call says stop as well.
    cb.Progress = [&](const JobProgress& p) {
        if (p.Stage == JobStage::Frames) reached = static_cast<int>(p.Position);
        return reached < 3;
    };
    OutputSettings jpeg = Format(OutputFormat::Jpeg);
    // With a single thread no further picture is on its way when the stop arrives, so the count is
    // exactly 3 and "03.jpg" cannot exist.
    jpeg.Threads = 1;
    OutputResult r = Run(jpeg, cb);
    EXPECT_EQ(r.Outcome, OutputOutcome::Stopped);
    EXPECT_EQ(r.FilesWritten, 3);
    EXPECT_FALSE(r.OfferOpenFolder());
    EXPECT_TRUE(fs::exists(Out("02.jpg")));
    EXPECT_FALSE(fs::exists(Out("03.jpg")));

    // A stop while the animation is saved keeps the older file and leaves no temporary one.
    WriteText(Out(".gif"), "old");
    OutputCallbacks saving;
    saving.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
    // Lets the frames through and stops at the first report of the saving stage, when the
    // animation is already being put on disk.
    saving.Progress = [&](const JobProgress& p) { return p.Stage != JobStage::Saving; };
    // Taken after the old file is written, so equal listings show that it is still there and that
    // nothing has been left beside it.
    const std::set<std::string> before = FilesIn(dir.path());
    EXPECT_EQ(Run(Format(OutputFormat::AnimatedGif), saving).Outcome, OutputOutcome::Stopped);
    EXPECT_EQ(ReadText(Out(".gif")), "old");
    EXPECT_EQ(FilesIn(dir.path()), before);
}

TEST_F(OutputJobTest, AnimationFramesDelaysAndLooping) {
    Open("keyframes_2s.mp4", 0, 1000000); // 6 frames
    struct Case {
        GifPalette palette;
        int plays;
        int delay;
        int loops; // -1: no looping block
        int hundredths;
    };
    // The settings count plays, the looping block counts repeats after the first: 5 plays are
    // stored as 4 and 2 as 1, a single play needs no block, and 0 means endless in both. The last
    // delay, 1000 s, would be 100000 hundredths and is held at 65535.
    const Case cases[] = {
        {GifPalette::Best, 0, 10, 0, 10},
        {GifPalette::Windows256, 5, 5, 4, 5},
        {GifPalette::Netscape216, 2, 10, 1, 10},
        {GifPalette::Gray256, 1, 200, -1, 200},
        {GifPalette::Gray4, 0, 0, 0, 0},
        {GifPalette::Monochrome, 0, CentisecondsOf(1000), 0, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.palette));
        OutputSettings s = Format(OutputFormat::AnimatedGif);
        s.Palette = c.palette;
        s.LoopCount = c.plays;
        s.DelayCentiseconds = c.delay;
        OutputCallbacks cb;
        // The cases write to the same name, so from the second on the run has to ask.
        cb.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
        ASSERT_EQ(Run(s, cb).FilesWritten, 1);
        DecodedGif gif = DecodeGifFile(Out(".gif"));
        EXPECT_EQ(gif->SWidth, 64);
        EXPECT_EQ(gif->SHeight, 48);
        ASSERT_EQ(gif.pictures.size(), 6u);
        for (int d : gif.delays) EXPECT_EQ(d, c.hundredths);
        EXPECT_EQ(GifLoops(Out(".gif")), c.loops);
    }
}

// The per-frame work runs on several threads; the file is the one a single thread writes.
TEST_F(OutputJobTest, ThreadsDoNotChangeTheFile) {
    Open("keyframes_2s.mp4", 0, 3000000);
    const std::pair<GifPalette, int> cases[] = {
        {GifPalette::Best, 0},        {GifPalette::Best, 8},        {GifPalette::Windows256, 0},
        {GifPalette::Windows256, 8},  {GifPalette::Netscape216, 0}, {GifPalette::BestPerFrame, 0},
        {GifPalette::BestPerFrame, 8}};
    for (const auto& [palette, lossy] : cases) {
        std::vector<uint8_t> files[2];
        for (int t = 0; t < 2; ++t) {
            OutputSettings s = Format(OutputFormat::AnimatedGif);
            s.Palette = palette;
            s.Lossy = lossy;
            // The first pass, on one thread, gives the reference for the pass on four.
            s.Threads = t == 0 ? 1 : 4;
            OutputCallbacks cb;
            cb.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
            ASSERT_EQ(Run(s, cb).FilesWritten, 1);
            // Read before the next pass writes over the same name.
            files[t] = ReadFile(Out(".gif"));
        }
        EXPECT_EQ(files[0], files[1])
            << "palette " << static_cast<int>(palette) << ", lossy " << lossy;
    }
}

// A tolerance makes the file smaller, whether the quality holds every frame or streams them;
// giflib reads every frame of it, and it lasts as long.
TEST_F(OutputJobTest, ToleranceMakesASmallerFile) {
    Open("keyframes_2s.mp4", 0, 3000000);
    for (GifPalette palette : {GifPalette::Best, GifPalette::Gray256, GifPalette::BestPerFrame}) {
        SCOPED_TRACE(static_cast<int>(palette));
        size_t sizes[2] = {0, 0};
        int time[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            OutputSettings s = Format(OutputFormat::AnimatedGif);
            s.Palette = palette;
            s.Lossy = k == 0 ? 0 : 16;
            OutputCallbacks cb;
            cb.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
            ASSERT_EQ(Run(s, cb).FilesWritten, 1);
            sizes[k] = ReadFile(Out(".gif")).size();
            const DecodedGif gif = DecodeGifFile(Out(".gif"));
            ASSERT_EQ(gif.error, "");
            // The length is compared and not the number of frames: frames that become equal may be
            // merged, and the time of a merged one goes to the frame before it.
            time[k] = gif.totalDelay();
        }
        EXPECT_LT(sizes[1], sizes[0]);
        EXPECT_EQ(time[1], time[0]);
    }
}

TEST_F(OutputJobTest, TvWallPlacesCellsInReadingOrderOnWhite) {
    Open("keyframes_2s.mp4", 0, 800000); // 5 frames on a 2 x 3 grid of 32 x 24 cells, gap 4
    job.TVWall = true;
    job.Rows = 2;
    job.Cols = 3;
    job.Space = 4;
    // On a wall the output size is that of one cell; the size of the whole picture follows from
    // the grid and the gap.
    job.OutputWidth = 32;
    job.OutputHeight = 24;
    OutputResult r = Run(Format(OutputFormat::Bmp));
    EXPECT_EQ(r.FilesWritten, 1);
    EXPECT_EQ(r.LastOutputPath, Out(".bmp"));
    // The gap also runs round the outside: 3 x 32 + 4 x 4 = 112 columns and 2 x 24 + 3 x 4 = 60
    // rows.
    EXPECT_EQ(Identify(Out(".bmp")), "BMP3 112 60 DirectClass sRGB");
    const std::vector<uint8_t> px = MagickPixels(Out(".bmp"));
    // The pixels lie row after row with three bytes each and no padding, so 112 is the length of a
    // row in pixels.
    auto white = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 112 + x) * 3;
        return px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
    };
    EXPECT_TRUE(white(0, 0));
    // The first cell covers columns 4 .. 35 and the second begins at 40, so column 38 lies between
    // them.
    EXPECT_TRUE(white(38, 10)); // the gap between the first two cells
    for (int cell = 0; cell < 6; ++cell) {
        // The steps of 36 and 28 are a cell plus its gap. Cell 4 is in column 1 of row 1 and
        // starts at (4 + 36, 4 + 28) = (40, 32).
        const int x = 4 + (cell % 3) * 36, y = 4 + (cell / 3) * 28;
        int whites = 0;
        for (int dy = 0; dy < 24; ++dy)
            for (int dx = 0; dx < 32; ++dx) whites += white(x + dx, y + dy);
        // A picture may contain some white pixels, so just a cell that is white throughout counts
        // as empty. With five frames that is the sixth cell and no other.
        EXPECT_EQ(whites == 32 * 24, cell == 5) << "cell " << cell;
    }

    // As an animation: one frame, the looping and delay blocks optimised away.
    OutputResult gif = Run(Format(OutputFormat::AnimatedGif));
    EXPECT_EQ(gif.FilesWritten, 1);
    DecodedGif decoded = DecodeGifFile(Out(".gif"));
    EXPECT_EQ(decoded.pictures.size(), 1u);
    EXPECT_EQ(decoded->SWidth, 112);
    EXPECT_EQ(GifLoops(Out(".gif")), -1);
    EXPECT_EQ(decoded.delays, std::vector<int>{0});
}

// The video gives fewer pictures than the strip promised (here it changed on disk after the
// extraction): the montage is written with what it has, the other cells white.
TEST_F(OutputJobTest, TvWallOfAVideoThatEndsEarlyIsStillWritten) {
    Open("keyframes_2s.mp4", 0, 4000000);
    // 4 s at 5 images per second, both ends included.
    ASSERT_EQ(frames.SelectedCount, 21);
    fs::remove(video);
    fs::copy_file(FixturePath("h264.mp4"), video); // 2 s
    // The source is opened again to see the new file, but the frames are not extracted again: the
    // list still promises 21 pictures, which is what this test is about.
    ASSERT_TRUE(source.Open(video));
    job.TVWall = true; // the default 5 x 5 grid
    job.Space = 0;
    job.OutputWidth = 16;
    job.OutputHeight = 12;
    OutputResult r = Run(Format(OutputFormat::Bmp));
    EXPECT_EQ(r.FilesWritten, 1);
    // The job still ends with a written file: running out of pictures is not counted as a failure
    // of the montage.
    EXPECT_EQ(r.FramesReached, 10); // 0 .. 1.8 s
    EXPECT_EQ(Identify(Out(".bmp")), "BMP3 80 60 DirectClass sRGB");
    const std::vector<uint8_t> px = MagickPixels(Out(".bmp"));
    // The top left pixel of the cell in the last column and row, counted from 0: x = 4 x 16 = 64
    // and y = 4 x 12 = 48.
    const uint8_t* lastCell = &px[(static_cast<size_t>(48) * 80 + 64) * 3];
    // The bitwise and of the three channels is 255 only when each of them is 255, so one
    // comparison tests for white.
    EXPECT_EQ(lastCell[0] & lastCell[1] & lastCell[2], 255);
    // The middle of the first cell, 8 of its 16 columns and 6 of its 12 rows in.
    const uint8_t* firstCell = &px[(static_cast<size_t>(6) * 80 + 8) * 3];
    EXPECT_NE(firstCell[0] & firstCell[1] & firstCell[2], 255);
}

TEST(TvWall, SizesAndLimits) {
    // Five cells and six gaps on each axis: 5 x 320 + 6 x 8 = 1648 and 5 x 240 + 6 x 8 = 1248.
    MontageSize m = MontageSizeOf(320, 240, 5, 5, 8);
    EXPECT_EQ(m.Width, 1648);
    EXPECT_EQ(m.Height, 1248);
    TMontage wall(320, 240, 5, 5, 8);
    // Columns and rows are counted from 1 here: the second column starts after a gap, a cell and
    // another gap, 8 + 320 + 8 = 336, and the second row at 8 + 240 + 8 = 256.
    EXPECT_EQ(wall.CellLeft(2), 336);
    EXPECT_EQ(wall.CellTop(2), 256);

    struct Case {
        int64_t width, height;
        OutputFormat format;
        bool refused;
    };
    // The longest side depends on the format: 65535 still passes for a GIF, whose header holds a
    // side in 16 bits, while JPEG ends at 65500. PNG takes a side of 100000, yet the last case is
    // refused all the same, because of the memory the picture would need.
    const Case cases[] = {
        {65535, 100, OutputFormat::AnimatedGif, false}, {65536, 100, OutputFormat::StillGif, true},
        {100, 65536, OutputFormat::Tga, true},          {65536, 100, OutputFormat::Pcx, true},
        {65501, 100, OutputFormat::Jpeg, true},         {100000, 100, OutputFormat::Png, false},
        {10000000, 10000000, OutputFormat::Png, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(MontageRefusal({c.width, c.height}, c.format)), c.refused)
            << c.width << " x " << c.height;
    const SizeRefusal side = MontageRefusal({65501, 100}, OutputFormat::Jpeg);
    EXPECT_EQ(side.Problem, SizeProblem::WallSide);
    EXPECT_EQ(side.SideLimit, 65500);
    EXPECT_EQ(side.Width, 65501);
    // 10000 x 10000 cells on a 10000 x 10000 grid: computed in 64 bits, refused.
    m = MontageSizeOf(10000, 10000, 10000, 10000, 10000);
    // 10000 cells of 10000 pixels and 10001 gaps of the same width: 100000000 + 100010000.
    EXPECT_EQ(m.Width, 200010000);
    const SizeRefusal memory = MontageRefusal(m, OutputFormat::Png);
    EXPECT_EQ(memory.Problem, SizeProblem::WallMemory);
    // Three bytes per pixel come to about 1.2e17 bytes, far beyond 32 bits, so the product has to
    // be formed in a wider type.
    EXPECT_DOUBLE_EQ(memory.Bytes, 200010000.0 * 200010000.0 * 3);
    // A BMP header holds the file's size in 32 bits: 37837 rows of 37837 pixels are its largest
    // square.
    EXPECT_FALSE(MontageRefusal({37837, 37837}, OutputFormat::Bmp));
    // A row of 24-bit pixels is padded to a multiple of four bytes. 37837 pixels take 113512
    // bytes, and that many rows come to 4294953544, just under 2^32. With 37838 it is 113516 x
    // 37838 = 4295218408, which is over.
    EXPECT_EQ(MontageRefusal({37838, 37838}, OutputFormat::Bmp).Problem, SizeProblem::WallBmpFile);
}

TEST_F(OutputJobTest, RefusalsBeforeAnythingIsDecoded) {
    Open("keyframes_2s.mp4", 0, 2200000);
    OutputSettings s = Format(OutputFormat::Png);
    // A folder is asked for but none is named, which is refused with a reason of its own.
    s.ToFolder = true;
    OutputResult r = Run(s);
    EXPECT_EQ(r.Outcome, OutputOutcome::Refused);
    EXPECT_EQ(r.Refusal, OutputRefusal::NoFolder);

    // Two levels are missing, and a run creates just the last one. The path it reports is the
    // folder as it was given.
    s.Folder = dir.file("missing/deeper");
    r = Run(s);
    EXPECT_EQ(r.Refusal, OutputRefusal::FolderUnusable);
    EXPECT_EQ(r.Path, s.Folder);
    s.Folder = dir.file("new folder");
    EXPECT_EQ(Run(s).FilesWritten, 12); // the last level is created
    EXPECT_TRUE(fs::exists(dir.file("new folder/my \"clip\" \u00e9t\u00e9"
                                    "00.png")));

    // "Best Quality" keeps every frame at once: too many pixels are refused with a reason.
    job.OutputWidth = 10000;
    // Twelve frames of 100 million pixels each. Nothing of that size is decoded here: the refusal
    // comes from the arithmetic alone.
    job.OutputHeight = 10000;
    r = Run(Format(OutputFormat::AnimatedGif));
    EXPECT_EQ(r.Outcome, OutputOutcome::Refused);
    EXPECT_EQ(r.Refusal, OutputRefusal::Size);
    EXPECT_EQ(r.TooLarge.Problem, SizeProblem::BestQualityMemory);
    EXPECT_EQ(r.TooLarge.Width, 10000);
    // The result carries both the need and the limit, and the need has to be the larger for the
    // refusal to make sense.
    EXPECT_GT(r.TooLarge.Bytes, static_cast<double>(r.TooLarge.StripLimit));
    EXPECT_FALSE(fs::exists(Out(".gif")));

    job.OutputWidth = 10000;
    job.OutputHeight = 10;
    job.TVWall = true;
    // Seven columns of 10000 pixels are at least 70000 wide, over the 65535 of a TGA side. The
    // rows are just 10 high, so it is the side and not the memory that is reported.
    job.Cols = 7;
    r = Run(Format(OutputFormat::Tga));
    EXPECT_EQ(r.Outcome, OutputOutcome::Refused);
    EXPECT_EQ(r.Refusal, OutputRefusal::Size);
    EXPECT_EQ(r.TooLarge.Problem, SizeProblem::WallSide);
    EXPECT_EQ(r.TooLarge.SideLimit, 65535);

    // No frame selected: nothing written, and the run says so.
    job.TVWall = false;
    // The empty run 5 .. 4. It has its own outcome and is not one of the refusals, and the wall is
    // switched off first because its size would be refused.
    frames.SetSelection(5, 4);
    r = Run(Format(OutputFormat::Png));
    EXPECT_EQ(r.Outcome, OutputOutcome::NothingSelected);
    EXPECT_FALSE(r.OfferOpenFolder());
}

TEST_F(OutputJobTest, TheVideoItselfIsNeverAnOutput) {
    Open("keyframes_2s.mp4", 0, 400000);
    const std::string gifVideo = dir.file("loop.gif"); // any container the decoder knows
    fs::copy_file(video, gifVideo);
    // The animation is named after the video with the extension ".gif", so its target becomes the
    // video file itself.
    job.FileName = gifVideo;
    const std::vector<uint8_t> before = ReadFile(gifVideo);
    OutputCallbacks yes;
    // The answer allows any overwriting, so the refusal cannot come from the question.
    yes.AskOverwrite = [](const std::string&) { return OverwriteAnswer::YesToAll; };
    OutputResult r = Run(Format(OutputFormat::AnimatedGif), yes);
    EXPECT_EQ(r.Outcome, OutputOutcome::Refused);
    // Just the name is looked for, which leaves open in what form the path is reported.
    EXPECT_NE(r.Path.find("loop.gif"), std::string::npos) << r.Path;
    EXPECT_EQ(r.Refusal, OutputRefusal::TargetIsInput);
    EXPECT_EQ(ReadFile(gifVideo), before);
}

TEST_F(OutputJobTest, FailedFilesAreCountedWithTheirReason) {
    Open("keyframes_2s.mp4", 0, 600000);
    // The folder has the exact name of the second picture. That one file cannot be created, while
    // its neighbours can.
    fs::create_directory(Out("1.png")); // a folder where a picture should go
    OutputCallbacks yes;
    yes.AskOverwrite = [](const std::string&) { return OverwriteAnswer::YesToAll; };
    OutputResult r = Run(Format(OutputFormat::Png), yes);
    EXPECT_EQ(r.Outcome, OutputOutcome::Finished);
    // A failure after a first success does not end the run: the other three pictures are still
    // written, and because of them the folder is still offered.
    EXPECT_EQ(r.FilesWritten, 3);
    EXPECT_EQ(r.FilesFailed, 1);
    EXPECT_EQ(r.FirstFailure.substr(0, 1), "C") << r.FirstFailure;
    EXPECT_TRUE(r.OfferOpenFolder());

    // A failed animation is reported and never followed by the closing question.
    fs::create_directory(Out(".gif"));
    r = Run(Format(OutputFormat::AnimatedGif), yes);
    EXPECT_EQ(r.FilesWritten, 0);
    EXPECT_EQ(r.FilesFailed, 1);
    EXPECT_FALSE(r.OfferOpenFolder());
}

// A folder that refuses the first picture for good refuses every other: the run ends there, with
// that one reason, instead of trying each frame.
TEST_F(OutputJobTest, AFolderThatCannotBeWrittenEndsTheRunAtTheFirstFile) {
    Open("keyframes_2s.mp4", 0, 2200000);
    ASSERT_EQ(frames.SelectedCount, 12);
    // Root writes through permission bits; /proc takes no new files from anyone.
    const std::string readOnly = geteuid() == 0 ? "/proc" : dir.file("read-only");
    if (geteuid() != 0) {
        fs::create_directory(readOnly);
        // The folder can be listed and entered but takes no new files.
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // The bound on the frames reached grows with the threads: one frame for a single thread, at
    // most five for four threads, of the twelve selected.
    for (const int threads : {1, 4}) {
        OutputSettings s = Format(OutputFormat::Png);
        s.ToFolder = true;
        s.Folder = readOnly;
        s.Threads = threads;
        const OutputResult r = Run(s);
        EXPECT_EQ(r.Outcome, OutputOutcome::Refused) << threads;
        // rfind with position 0 can match at the very start only, so this reads as "begins with".
        // The next check uses it in the same way.
        EXPECT_EQ(r.Path.rfind(readOnly + "/", 0), 0u) << r.Path;
        EXPECT_EQ(r.Reason.rfind("Cannot write \"" + r.Path + "\": ", 0), 0u) << r.Reason;
        EXPECT_EQ(r.Refusal, OutputRefusal::FolderUnwritable);
        EXPECT_EQ(r.FilesWritten, 0);
        // Only the pictures already on their way when the first failed are tried.
        EXPECT_LE(r.FramesReached, threads == 1 ? 1 : threads + 1) << threads;
    }
    if (geteuid() != 0) fs::permissions(readOnly, fs::perms::owner_all);
}

// Size 0 is the picture's own as it is meant to be seen: upright and stretched by its pixel
// shape, whatever the stream claimed.
TEST_F(OutputJobTest, SizeZeroIsTheDecodedPicturesOwn) {
    struct Case {
        const char* clip;
        const char* identify;
    };
    // The pixels of the second clip are a third wider than high: 640 x 4 / 3 = 853. Turned upright
    // they are a third higher than wide, so the width shrinks to 360 x 3 / 4 = 270 and the height
    // is 640.
    const Case cases[] = {
        {"portrait_1080x1920.mp4", "JPEG 1080 1920 DirectClass sRGB"},
        {"sar4x3.mp4", "JPEG 853 360 DirectClass sRGB"},
        {"sar4x3_rotate90.mp4", "JPEG 270 640 DirectClass sRGB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Open(c.clip, 0, 400000);
        // Set after Open, which fills the job anew for each clip.
        job.OutputWidth = 0;
        job.OutputHeight = 0;
        job.SourceWidth = 640; // what a stream might claim; the pictures decide
        job.SourceHeight = 480;
        OutputCallbacks yes;
        // The clips are copied to the same name in turn, so "0.jpg" is already there from the
        // second clip on.
        yes.AskOverwrite = [](const std::string&) { return OverwriteAnswer::YesToAll; };
        EXPECT_EQ(Run(Format(OutputFormat::Jpeg), yes).FilesWritten, frames.SelectedCount);
        EXPECT_EQ(Identify(Out("0.jpg")), c.identify);
    }

    Open("wide_854x480.mp4", 0, 1000000);
    job.OutputWidth = 426;
    job.OutputHeight = 240;
    // The effect works before the colours are reduced for the GIF; the check below shows that
    // neither scaling nor the palette brings back a grey.
    job.Effect = Effect::BlackWhite;
    OutputResult r = Run(Format(OutputFormat::AnimatedGif));
    EXPECT_EQ(r.FilesWritten, 1);
    DecodedGif gif = DecodeGifFile(Out(".gif"));
    EXPECT_EQ(gif->SWidth, 426);
    ASSERT_FALSE(gif.pictures.empty());
    std::set<uint8_t> levels;
    // Black and white have equal channels, so looking at green is enough. The levels of the whole
    // animation go into one set, which has to hold the two ends and nothing between.
    for (const Bitmap& p : gif.pictures)
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) levels.insert(p.pixel(x, y).g);
    EXPECT_EQ(levels, (std::set<uint8_t>{0, 255}));
}

// Four coloured quadrants, red green / blue grey, 64 x 48; turned a quarter, upright they are
// 48 x 64. Each crop takes one quadrant; every pixel of the still must come from it.
TEST_F(OutputJobTest, CropTakesPixelsFromItsPlaceInTheUprightPicture) {
    struct Case {
        const char* clip;
        CropRect crop;
        int outputWidth; // 0: the crop's own size
        int width, height;
        uint8_t r, g, b;
    };
    // The crops keep two pixels away from the borders of their quadrant, where coding and scaling
    // mix the colours. Turned clockwise, red green / blue grey becomes blue red / grey green, so
    // blue is expected at the top left and green at the bottom right.
    const Case cases[] = {
        {"quad601.mp4", {34, 2, 28, 20}, 0, 28, 20, 0x30, 0xC0, 0x40},   // top right
        {"quad601.mp4", {2, 26, 28, 20}, 14, 14, 10, 0x20, 0x40, 0xC0},  // bottom left, halved
        {"quad601.mp4", {34, 26, 28, 20}, 0, 28, 20, 0xE0, 0xE0, 0xE0},  // bottom right
        {"rotate90.mp4", {2, 2, 20, 28}, 0, 20, 28, 0x20, 0x40, 0xC0},   // top left
        {"rotate90.mp4", {26, 34, 20, 28}, 0, 20, 28, 0x30, 0xC0, 0x40}, // bottom right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " " + CropText(c.crop));
        Open(c.clip, 0, 200000);
        job.Crop = c.crop;
        job.OutputWidth = c.outputWidth;
        // A height is given just when a width is. With both at 0 the still has the crop's own
        // size, and the 14 x 10 case is the 28 x 20 crop at half size.
        job.OutputHeight = c.outputWidth ? c.height : 0;
        OutputSettings s = Format(OutputFormat::Bmp);
        OutputCallbacks cb;
        cb.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
        ASSERT_GE(Run(s, cb).FilesWritten, 1);
        // 0 .. 0.2 s holds two pictures, and a count of 2 is numbered with one digit.
        const std::string first = NamingForVideo(job.FileName, s).NumberedName(0, 2);
        EXPECT_EQ(Identify(first), "BMP3 " + std::to_string(c.width) + " " +
                                       std::to_string(c.height) + " DirectClass sRGB");
        const std::vector<uint8_t> px = MagickPixels(first);
        ASSERT_EQ(px.size(), static_cast<size_t>(c.width * c.height * 3));
        int wrong = 0;
        // Coding and colour conversion shift the values a little, hence the 12. A pixel from
        // another quadrant is off by much more: green and blue differ by 128 in their second
        // channel.
        for (size_t i = 0; i < px.size(); i += 3)
            wrong += std::abs(px[i] - c.r) > 12 || std::abs(px[i + 1] - c.g) > 12 ||
                     std::abs(px[i + 2] - c.b) > 12;
        EXPECT_EQ(wrong, 0);
    }

    // A crop outside the picture is refused before anything is decoded.
    job.Crop = {40, 0, 32, 24};
    job.OutputWidth = job.OutputHeight = 0;
    OutputResult r = Run(Format(OutputFormat::Bmp));
    EXPECT_EQ(r.Outcome, OutputOutcome::Refused);
    EXPECT_EQ(r.Refusal, OutputRefusal::Crop);
    EXPECT_EQ(r.BadCrop.Problem, CropProblem::Outside);
    EXPECT_EQ(r.BadCrop.Crop, (CropRect{40, 0, 32, 24}));
    EXPECT_EQ(r.BadCrop.PictureWidth, 48); // the upright picture's
    EXPECT_EQ(r.BadCrop.PictureHeight, 64);
}

// Reverse and boomerang number the stills in playing order and give the animation its frames
// in that order; the turning pictures of a boomerang appear once.
TEST_F(OutputJobTest, ReverseAndBoomerangReorderStillsAndFrames) {
    Open("keyframes_2s.mp4", 0, 1000000); // 6 frames
    ASSERT_EQ(frames.SelectedCount, 6);
    // Removes the stills of the run before, so no question arises and the files found afterwards
    // come from this run alone. Files are compared as whole byte strings.
    auto stills = [&](FrameOrder order) {
        OutputSettings s = Format(OutputFormat::Bmp);
        s.Order = order;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().extension() == ".bmp") fs::remove(e.path());
        OutputResult r = Run(s);
        std::vector<std::string> files;
        // The number of files also sets the padding: six are named 0 .. 5, but the ten of a
        // boomerang 00 .. 09.
        for (int64_t i = 0; i < r.FilesWritten; ++i)
            files.push_back(
                ReadText(NamingForVideo(job.FileName, s).NumberedName(i, r.FilesWritten)));
        // The one file more is the video.
        EXPECT_EQ(FilesIn(dir.path()).size(), files.size() + 1);
        return files;
    };
    const std::vector<std::string> forward = stills(FrameOrder::Forward);
    ASSERT_EQ(forward.size(), 6u);
    // If the first and last pictures were equal, a wrong order could go unnoticed at the ends.
    EXPECT_NE(forward[0], forward[5]);
    const std::vector<std::string> reverse = stills(FrameOrder::Reverse);
    EXPECT_EQ(reverse, std::vector<std::string>(forward.rbegin(), forward.rend()));
    const std::vector<std::string> boomerang = stills(FrameOrder::Boomerang);
    // 2 x 6 - 2: the pictures at the two turns are not repeated. PlaybackOrder then tells which
    // forward picture belongs at each place.
    ASSERT_EQ(boomerang.size(), 10u);
    for (size_t i = 0; i < boomerang.size(); ++i)
        EXPECT_EQ(boomerang[i], forward[PlaybackOrder(6, FrameOrder::Boomerang)[i]]) << i;

    // A fixed palette without dither maps each frame alone, so the frames compare exactly.
    auto animation = [&](FrameOrder order) {
        OutputSettings s = Format(OutputFormat::AnimatedGif);
        s.Palette = GifPalette::Windows256;
        s.Dither = false;
        s.Order = order;
        OutputCallbacks cb;
        cb.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
        EXPECT_EQ(Run(s, cb).FilesWritten, 1);
        // The pictures are returned as a copy of their own, so the next call may write over the
        // file.
        return DecodeGifFile(Out(".gif")).pictures;
    };
    const std::vector<Bitmap> ahead = animation(FrameOrder::Forward);
    ASSERT_EQ(ahead.size(), 6u);
    const std::vector<Bitmap> back = animation(FrameOrder::Reverse);
    EXPECT_TRUE(back == std::vector<Bitmap>(ahead.rbegin(), ahead.rend()));
    const std::vector<Bitmap> there = animation(FrameOrder::Boomerang);
    ASSERT_EQ(there.size(), 10u);
    for (size_t i = 0; i < there.size(); ++i)
        EXPECT_TRUE(there[i] == ahead[PlaybackOrder(6, FrameOrder::Boomerang)[i]]) << i;
}

// The speed divides the delay and keeps the pictures, until the delay would fall below 2
// hundredths: then fewer pictures are written at the delay that covers them.
TEST_F(OutputJobTest, SpeedChangesDelaysThenThePictureCount) {
    Open("keyframes_2s.mp4", 0, 1000000); // 6 frames
    struct Case {
        int delay;
        double speed;
        size_t frames;
        int hundredths;
    };
    // 10 at speed 2 is simply 5. 5 at 4 would be 1.25, so every second picture stays (0, 2, 4)
    // with a delay of 2; 2 at 3 keeps every third (0 and 3). A delay of 0 has nothing to shorten
    // and keeps its six pictures.
    const Case cases[] = {
        {10, 2, 6, 5}, {10, 0.5, 6, 20}, {5, 4, 3, 2}, {2, 3, 2, 2}, {0, 4, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " at " << c.speed);
        OutputSettings s = Format(OutputFormat::AnimatedGif);
        s.Palette = GifPalette::Windows256;
        s.DelayCentiseconds = c.delay;
        s.Speed = c.speed;
        OutputCallbacks cb;
        cb.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
        ASSERT_EQ(Run(s, cb).FilesWritten, 1);
        DecodedGif gif = DecodeGifFile(Out(".gif"));
        ASSERT_EQ(gif.pictures.size(), c.frames);
        for (int d : gif.delays) EXPECT_EQ(d, c.hundredths);
    }
    // Stills keep every picture whatever the speed.
    OutputSettings stills = Format(OutputFormat::Png);
    // The same delay and speed would thin an animation, since 2 / 4 is below the limit. Stills
    // have no delay to keep, so all six are written.
    stills.Speed = 4;
    stills.DelayCentiseconds = 2;
    EXPECT_EQ(Run(stills).FilesWritten, 6);
    // The preview waits for the delay of the plan, in milliseconds: 5 at speed 4 is planned as 2
    // hundredths, which is 20 ms and not 12.5. A delay of 0 is shown at 30 ms.
    EXPECT_EQ(PreviewIntervalMs(5, 4), 20);
    EXPECT_EQ(PreviewIntervalMs(10, 0.5), 200);
    EXPECT_EQ(PreviewIntervalMs(0, 2), 30);
}

// The caption lands on every frame, after the effect (red stays red under "Invert"), in the
// lower part only.
TEST_F(OutputJobTest, CaptionIsDrawnOnEveryFrameAfterTheEffect) {
    Open("keyframes_2s.mp4", 0, 1000000); // 6 frames of 64 x 48
    job.Effect = Effect::Invert;
    OutputCallbacks yes;
    yes.AskOverwrite = [](const std::string&) { return OverwriteAnswer::Yes; };
    // Reads the file at the time of the call, so the plain frames have to be collected before the
    // second run writes the captioned ones over them.
    auto frameAt = [&](int i) { return MagickPixels(Out(std::to_string(i) + ".bmp")); };
    OutputSettings plain = Format(OutputFormat::Bmp); // 24 bits: no palette shared with the text
    ASSERT_EQ(Run(plain, yes).FilesWritten, 6);
    std::vector<std::vector<uint8_t>> before;
    for (int i = 0; i < 6; ++i) before.push_back(frameAt(i));
    OutputSettings captioned = plain;
    // Pure red shows the order of the steps: drawn before "Invert" it would come out as cyan (0,
    // 255, 255) and the count of red pixels below would stay at 0.
    captioned.Caption = {"Hi", 14, CaptionPosition::Bottom, {255, 0, 0}};
    ASSERT_EQ(Run(captioned, yes).FilesWritten, 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t> after = frameAt(i);
        ASSERT_EQ(after.size(), before[i].size());
        // 48 rows split evenly, so the half is 24 x 64 x 3 = 4608 bytes and falls between two
        // rows. The loop below therefore starts on the first channel of a pixel.
        const size_t half = after.size() / 2;
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + half, before[i].begin()));
        // The edges of letters blend with the picture, so just nearly pure red counts. Asking for
        // more than ten such pixels leaves the exact shape of the text open.
        int red = 0;
        for (size_t p = half; p + 2 < after.size(); p += 3)
            red += after[p] > 230 && after[p + 1] < 30 && after[p + 2] < 30;
        EXPECT_GT(red, 10);
    }
}
