/*
 * Tests generating a GIF that must fit a byte limit, and the parsing of such limits. The fixture
 * prepares a short job on a real clip; Plain writes it without a limit to learn its size, and Fit
 * runs the search against a limit. The parameterized test takes its limits from Plain's result, so
 * they follow the encoder's real output instead of fixed byte counts. The remaining tests cover a
 * limit that cannot be met and the text form of sizes.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/job/output_job.h"
#include "engine/job/size_limit.h"
#include "job_fixtures.h"
#include "support/gif_reader.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// 160 x 120 at 10 images a second for 5 s: 50 pictures, enough for a sample of three stretches.
class SizeLimitTest : public ::testing::Test {
protected:
    // The numbers depend on each other: 2 s to 7 s is 5 s, times 10 images a second is 50
    // pictures, and 10 centiseconds each gives the 500 that the delay check expects. Change one
    // and the others must follow.
    void SetUp() override {
        job = OpenJobFixture(source, "mjpeg_10s.mov");
        job.FileName = dir.file("clip.mov");
        job.StartUs = 2000000;
        job.EndUs = 7000000;
        job.RangeSeconds = 5;
        job.ImagesPerSecond = 10;
        job.FrameEstimate = 50;
        job.OutputWidth = 160;
        job.OutputHeight = 120;
        settings.DelayCentiseconds = 10;
    }
    OutputNaming Naming() const { return {dir.path().string() + "/", "clip", "gif"}; }
    // Plain leaves its GIF under the same name that Fit writes to, so the overwrite question has
    // to be answered with yes.
    OutputCallbacks Yes() const {
        OutputCallbacks cb;
        cb.AskOverwrite = [](const std::string&) { return OverwriteAnswer::YesToAll; };
        return cb;
    }
    int64_t Plain() {
        EXPECT_EQ(
            GenerateOutput(source, job, settings, Naming(), nullptr, noise, Yes()).FilesWritten, 1);
        return static_cast<int64_t>(fs::file_size(Naming().OneFileName()));
    }
    SizeLimitResult Fit(int64_t limit) {
        return GenerateWithinSize(source, job, settings, Naming(), limit, nullptr, noise, Yes());
    }

    TempDir dir;
    TVideoSource source;
    JobSettings job;
    OutputSettings settings;
    EffectNoise noise{1};
};

// What the search chose, for a failure's message.
std::string Chosen(const SizeLimitResult& r) {
    const SizeLimitChoice& c = r.Chosen;
    return std::to_string(c.ImagesPerSecond) + "/s " + std::to_string(c.Width) + "x" +
           std::to_string(c.Height) + " palette " + std::to_string(static_cast<int>(c.Palette)) +
           " colours " + std::to_string(c.Colors) + " dither " + std::to_string(c.Dither) +
           " tolerance " + std::to_string(c.Lossy) + ", " + std::to_string(r.Bytes) + " bytes";
}

} // namespace

// The order matters: the test compares steps with >=, so a later step must have a higher value
// than those before it.
enum class Step { Palette, Rate, Size };
struct StepCase {
    double share; // of the plain file's size
    Step step;    // the last step the search must take
};

class SizeLimitSteps : public SizeLimitTest, public ::testing::WithParamInterface<StepCase> {};

// Each limit, a share of the plain file, forces one more step of the search; whatever it
// chooses, the file is never above the limit and an independent reader takes it.
TEST_P(SizeLimitSteps, EachStepIsTakenOnlyWhenTheOneBeforeCannotFit) {
    const StepCase c = GetParam();
    // For example, a plain file of 1000000 bytes and a share of 0.05 give a limit of 50000 bytes.
    const auto limit = static_cast<int64_t>(static_cast<double>(Plain()) * c.share);
    const SizeLimitResult r = Fit(limit);
    ASSERT_TRUE(r.Fits) << Chosen(r);
    const auto bytes = static_cast<int64_t>(fs::file_size(Naming().OneFileName()));
    EXPECT_LE(bytes, limit);
    EXPECT_EQ(bytes, r.Bytes);
    EXPECT_EQ(r.LimitBytes, limit);
    const SizeLimitChoice& chosen = r.Chosen;
    // Comparing two truths checks both directions: the rate must drop for Rate and Size, and must
    // stay at 10 for Palette. The width check below works the same way, but only Size may shrink
    // it. Neither may fall below half, 5 images a second or 80 pixels.
    EXPECT_EQ(chosen.ImagesPerSecond < 10, c.step >= Step::Rate) << Chosen(r);
    EXPECT_GE(chosen.ImagesPerSecond, 5);
    EXPECT_EQ(chosen.Width < 160, c.step == Step::Size) << Chosen(r);
    EXPECT_GE(chosen.Width, 80);
    const DecodedGif gif = DecodeGifFile(Naming().OneFileName());
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.screenWidth, chosen.Width);
    // A lower rate shows each frame longer: the animation keeps its 5 s.
    EXPECT_NEAR(gif.totalDelay(), 500, 30);
    EXPECT_GE(r.Conversions, 1);
    EXPECT_LE(r.Conversions, 3);
    EXPECT_EQ(dir.entries(), 1u); // the GIF alone: nothing left beside it
}

INSTANTIATE_TEST_SUITE_P(Limits, SizeLimitSteps,
                         ::testing::Values(StepCase{0.8, Step::Palette}, StepCase{0.12, Step::Rate},
                                           StepCase{0.05, Step::Size}));

TEST_F(SizeLimitTest, ALimitNothingMeetsWritesNothingAndKeepsTheOldFile) {
    { std::ofstream(Naming().OneFileName(), std::ios::binary) << "the old file"; }
    // The old file was written in its own block, so its stream is closed and its text is on disk
    // before the search starts.
    const SizeLimitResult r = Fit(2000);
    EXPECT_FALSE(r.Fits);
    EXPECT_EQ(r.Output.FilesWritten, 0);
    EXPECT_GT(r.Smallest, 2000);
    EXPECT_EQ(r.LimitBytes, 2000);
    std::ifstream in(Naming().OneFileName(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(SizeLimit, SizesAreReadInBytesKilobytesAndMegabytes) {
    // Units are powers of 1024 and a bare number is bytes: "1.5M" is 1.5 x 1048576 = 1572864,
    // written here as 3 << 19. Empty text, a unit without a number, a negative size and an unknown
    // unit all give no value.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"8M", 8 << 20},          {"8MB", 8 << 20},     {"500k", 500 << 10},
        {"500KB", 500 << 10},     {"1.5M", 3 << 19},    {"2000000", 2000000},
        {"1G", int64_t(1) << 30}, {"", std::nullopt},   {"M", std::nullopt},
        {"-1M", std::nullopt},    {"8X", std::nullopt}, {"100", std::nullopt}, // below 1 KB
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(ParseByteSize(text), bytes) << text;
    EXPECT_EQ(SizeText(8 << 20), "8.0 MB");
    EXPECT_EQ(SizeText(500 << 10), "500 KB");
}
