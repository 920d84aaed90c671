#include <string>

#include <gtest/gtest.h>

#include "ui/output_window/output_choices.h"

// The lists' indexes are what "Setup.ini" keeps and what users have chosen for years: each entry
// keeps its value, and every value finds its entry again.
TEST(OutputChoices, ListEntriesStandForTheirValues) {
    const OutputFormat formats[] = {
        OutputFormat::AnimatedGif, OutputFormat::StillGif, OutputFormat::Jpeg,
        OutputFormat::Bmp,         OutputFormat::Tga,      OutputFormat::Tiff,
        OutputFormat::Pcx,         OutputFormat::Png,      OutputFormat::Ico,
    };
    for (int i = 0; i < kOutputFormatCount; ++i) {
        EXPECT_EQ(FormatOfListIndex(i), formats[i]) << kOutputFormatItems[i];
        EXPECT_EQ(ListIndexOf(formats[i]), i) << kOutputFormatItems[i];
    }
    const GifPalette palettes[] = {
        GifPalette::Best,       GifPalette::Windows256,   GifPalette::Netscape216,
        GifPalette::Gray256,    GifPalette::Windows20,    GifPalette::Gray4,
        GifPalette::Monochrome, GifPalette::BestPerFrame,
    };
    for (int i = 0; i < kGifQualityCount; ++i) {
        EXPECT_EQ(PaletteOfListIndex(i), palettes[i]) << kGifQualityItems[i];
        EXPECT_EQ(ListIndexOf(palettes[i]), i) << kGifQualityItems[i];
    }
    const int plays[] = {0, 5, 2, 1};
    for (int i = 0; i < kCycleCount; ++i) {
        EXPECT_EQ(LoopCountOfCycleIndex(i), plays[i]) << kCycleItems[i];
        EXPECT_EQ(CycleIndexOf(plays[i]), i) << kCycleItems[i];
    }
    const int tolerances[] = {0, 4, 8, 16, 32};
    for (int i = 0; i < kSmallerFileCount; ++i)
        EXPECT_EQ(ToleranceOfSmallerFileIndex(i), tolerances[i]) << kSmallerFileItems[i];
    // An empty list (-1) or a damaged index falls back to the first entry.
    for (int outside : {-1, 99}) {
        EXPECT_EQ(FormatOfListIndex(outside), OutputFormat::AnimatedGif);
        EXPECT_EQ(PaletteOfListIndex(outside), GifPalette::Best);
        EXPECT_EQ(LoopCountOfCycleIndex(outside), kPlayForever);
        EXPECT_EQ(ToleranceOfSmallerFileIndex(outside), 0);
    }
    EXPECT_EQ(CycleIndexOf(3), -1);
}

// The cycle list's plays reach the file as the looping extension has always stored them.
TEST(OutputChoices, CycleEntriesWriteTheirLoopExtension) {
    const struct {
        int index;
        bool writes;
        int stored;
    } cases[] = {{0, true, 0}, {1, true, 4}, {2, true, 1}, {3, false, 0}};
    for (const auto& c : cases) {
        const int plays = LoopCountOfCycleIndex(c.index);
        EXPECT_EQ(WritesLoopExtension(plays), c.writes) << kCycleItems[c.index];
        EXPECT_EQ(LoopExtensionCount(plays), c.stored) << kCycleItems[c.index];
    }
}

TEST(OutputChoices, DelayTextsBecomeCentiseconds) {
    const struct {
        const char* text;
        int centiseconds;
        const char* normalized;
        int previewMs;
    } cases[] = {
        {"0.1", 10, "0.1", 100},
        {"0.05", 5, "0.05", 50},
        {"1.50", 150, "1.5", 1500},
        {"0.125", 12, "0.125", 125}, // halves to even; the preview keeps the milliseconds
        {"0.135", 14, "0.135", 135},
        {"0", 0, "0", 30},
        {"655.35", 65535, "655.35", 655350},
        {"1000", 65535, "1000", 1000000},
        {"x", 10, "0.1", 50}, // unreadable: 0.1 s for the file, 0.05 s for the preview
        {"", 10, "0.1", 50},
        {"1e2", 10, "0.1", 50},
        {"-1", 0, "-1", 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DelayCentisecondsOf(c.text), c.centiseconds) << '"' << c.text << '"';
        EXPECT_EQ(NormalizedDelayText(c.text), c.normalized) << '"' << c.text << '"';
        EXPECT_EQ(PreviewIntervalMs(c.text, 1), c.previewMs) << '"' << c.text << '"';
    }
    // At another speed the preview ticks at the animation's delay.
    EXPECT_EQ(PreviewIntervalMs("0.05", 4), 20);
    EXPECT_EQ(PreviewIntervalMs("x", 0.5), 200);
    EXPECT_EQ(PreviewIntervalMs("0", 2), 30);
}
