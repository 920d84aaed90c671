#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmap.h"

// A caption drawn over every output frame: shaped text in any script, with an outline in the
// contrasting colour so that it reads on any picture, wrapped to the frame's width and never
// cut. Fonts come from the system's font configuration; characters the first font lacks fall
// back to the next font that has them.

enum class CaptionPosition { Bottom, Top };

struct CaptionStyle {
    std::string Text; // UTF-8; empty draws nothing. "\n" starts a new line.
    // Glyph size in pixels of the output frame; 0 picks a twelfth of the frame's height.
    int SizePx = 0;
    CaptionPosition Position = CaptionPosition::Bottom;
    RgbColor Colour{255, 255, 255};
    friend bool operator==(const CaptionStyle&, const CaptionStyle&) = default;
};

inline constexpr int kCaptionMaxSizePx = 1000;

// Where a caption lands in a frame, and how it was laid out.
struct CaptionBox {
    int X = 0, Y = 0, Width = 0, Height = 0; // empty when nothing is drawn
    int Lines = 0;
    int SizePx = 0; // the size used: smaller than asked when the text would not fit otherwise
};

// One shaped glyph of a line, in visual order (left to right on the frame).
struct ShapedGlyph {
    std::string Family;   // the font's family name
    uint32_t Glyph = 0;   // 0 is the font's "missing glyph"
    uint32_t Cluster = 0; // index of its first character in the text's code points
    bool RightToLeft = false;
};

class TextShaper;

// The text as one line at sizePx, shaped run by run.
std::vector<ShapedGlyph> ShapeCaptionLine(const std::string& utf8, int sizePx);

// Renders once per frame size, then costs one blend of its box per frame. Not shared between
// threads.
class TCaption {
public:
    explicit TCaption(CaptionStyle style);
    ~TCaption();
    TCaption(const TCaption&) = delete;
    TCaption& operator=(const TCaption&) = delete;

    const CaptionStyle& Style() const { return style_; }
    // A 24- or 32-bit picture; others are left alone.
    void DrawOn(Bitmap& picture);
    CaptionBox BoxIn(int width, int height);

private:
    struct Overlay;
    const Overlay& OverlayFor(int width, int height);

    CaptionStyle style_;
    std::unique_ptr<TextShaper> shaper_; // made at the first frame
    std::unique_ptr<Overlay> overlay_;
};
