#include <set>

#include <gtest/gtest.h>

#include "engine/text/caption.h"

namespace {

Bitmap Filled(int w, int h, RgbColor c) {
    Bitmap b(w, h);
    b.fill(c);
    return b;
}

bool Inside(const CaptionBox& box, int x, int y) {
    return x >= box.X && x < box.X + box.Width && y >= box.Y && y < box.Y + box.Height;
}

int Luma(RgbColor c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

} // namespace

// Latin, Arabic (right to left, joined), ideographs and an emoji: each run finds a font that
// has it, and none is drawn as the missing glyph.
TEST(CaptionShaping, MixedScriptsShapeWithFallbackFonts) {
    const std::string text = "Hi \u0645\u0631\u062D\u0628\u0627 \u4E2D\u6587 \U0001F98A";
    const std::vector<ShapedGlyph> glyphs = ShapeCaptionLine(text, 24);
    // H i, space, five Arabic letters, space, two ideographs, space, the emoji.
    ASSERT_EQ(glyphs.size(), 13u);
    for (const ShapedGlyph& g : glyphs)
        EXPECT_NE(g.Glyph, 0u) << "cluster " << g.Cluster << " in " << g.Family;

    // The Arabic word is laid right to left: its first letter is drawn last.
    std::vector<uint32_t> arabic;
    for (const ShapedGlyph& g : glyphs)
        if (g.RightToLeft) arabic.push_back(g.Cluster);
    EXPECT_EQ(arabic, (std::vector<uint32_t>{7, 6, 5, 4, 3}));

    // Joined: the first letter takes its initial form, not the one it has alone.
    const std::vector<ShapedGlyph> alone = ShapeCaptionLine("\u0645", 24);
    ASSERT_EQ(alone.size(), 1u);
    auto meem = std::find_if(glyphs.begin(), glyphs.end(),
                             [](const ShapedGlyph& g) { return g.Cluster == 3; });
    ASSERT_NE(meem, glyphs.end());
    EXPECT_NE(meem->Glyph, alone[0].Glyph);

    // Latin, the ideographs and the emoji come from three different fonts.
    auto familyAt = [&](uint32_t cluster) {
        for (const ShapedGlyph& g : glyphs)
            if (g.Cluster == cluster) return g.Family;
        return std::string();
    };
    const std::set<std::string> families{familyAt(0), familyAt(9), familyAt(12)};
    EXPECT_EQ(families.size(), 3u) << familyAt(0) << ", " << familyAt(9) << ", " << familyAt(12);
}

// Every pixel the caption changes lies in its box, at the bottom or the top of the frame.
TEST(CaptionBox, PixelsStayInsideTheBox) {
    for (CaptionPosition position : {CaptionPosition::Bottom, CaptionPosition::Top}) {
        const RgbColor grey{128, 128, 128};
        Bitmap frame = Filled(161, 121, grey);
        TCaption caption({"Fg\u00C9 \u0645\u0631", 20, position, {255, 255, 0}});
        caption.DrawOn(frame);
        const CaptionBox box = caption.BoxIn(161, 121);
        ASSERT_GT(box.Width, 0);
        EXPECT_EQ(box.Lines, 1);
        EXPECT_EQ(box.SizePx, 20);
        if (position == CaptionPosition::Bottom)
            EXPECT_GT(box.Y, 121 / 2);
        else
            EXPECT_LT(box.Y + box.Height, 121 / 2);
        int changed = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixel(x, y) != grey) {
                    ++changed;
                    ASSERT_TRUE(Inside(box, x, y)) << x << "," << y;
                }
        EXPECT_GT(changed, box.Width * box.Height / 8);
        // Yellow text shows in the box's middle rows.
        bool yellow = false;
        for (int x = box.X; x < box.X + box.Width; ++x) {
            const RgbColor p = frame.pixel(x, box.Y + box.Height / 2);
            yellow = yellow || (p.r > 240 && p.g > 240 && p.b < 16);
        }
        EXPECT_TRUE(yellow);
    }
}

// A text too long for the width wraps (at spaces, or between ideographs) and stays whole inside
// the frame; one that would still not fit gets smaller.
TEST(CaptionBox, LongTextWrapsAndIsNeverCut) {
    struct Case {
        const char* text;
        int size;
        bool shrinks;
    } cases[] = {
        {"The quick brown fox jumps over the lazy dog and keeps running", 16, false},
        {"\u4E2D\u6587\u5B57\u5E55\u5F88\u957F\u5F88\u957F\u5F88\u957F\u5F88\u957F\u5F88\u957F"
         "\u5F88\u957F\u5F88\u957F",
         16, false},
        {"Antidisestablishmentarianism", 24, false},
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
         "fifteen sixteen seventeen eighteen nineteen twenty",
         30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TCaption caption({c.text, c.size, CaptionPosition::Bottom, {255, 255, 255}});
        const CaptionBox box = caption.BoxIn(240, 160);
        EXPECT_GT(box.Lines, 1);
        EXPECT_GE(box.X, 0);
        EXPECT_GE(box.Y, 0);
        EXPECT_LE(box.X + box.Width, 240);
        EXPECT_LE(box.Y + box.Height, 160);
        if (c.shrinks)
            EXPECT_LT(box.SizePx, c.size);
        else
            EXPECT_EQ(box.SizePx, c.size);
    }
}

// The outline takes the other end of the scale from the text, so light and dark text both show
// on white and on black.
TEST(CaptionOutline, ContrastsOnWhiteAndBlack) {
    for (RgbColor text : {RgbColor{255, 255, 255}, RgbColor{0, 0, 0}, RgbColor{255, 220, 0}}) {
        for (RgbColor ground : {RgbColor{255, 255, 255}, RgbColor{0, 0, 0}}) {
            Bitmap frame = Filled(100, 60, ground);
            TCaption caption({"Hello", 18, CaptionPosition::Bottom, text});
            caption.DrawOn(frame);
            int far = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const RgbColor p = frame.pixel(x, y);
                    far += std::abs(Luma(p) - Luma(ground)) > 128;
                }
            EXPECT_GT(far, 40) << int(text.r) << " on " << int(ground.r);
        }
    }
}

TEST(CaptionBox, EmptyTextDrawsNothing) {
    for (const char* text : {"", "   ", "\n \n"}) {
        Bitmap frame = Filled(40, 30, {10, 20, 30});
        const Bitmap before = frame;
        TCaption caption({text, 12, CaptionPosition::Top, {255, 255, 255}});
        caption.DrawOn(frame);
        EXPECT_EQ(frame, before);
        EXPECT_EQ(caption.BoxIn(40, 30).Width, 0);
    }
}
