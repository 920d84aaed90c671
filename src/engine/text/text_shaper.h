#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The caption's inside: fonts chosen through fontconfig, runs shaped with HarfBuzz, bidi levels
// from FriBidi, glyphs drawn by FreeType. Not shared between threads.

struct ShaperFont;

struct PlacedGlyph {
    ShaperFont* Font = nullptr;
    uint32_t Glyph = 0;
    uint32_t Cluster = 0;
    bool RightToLeft = false;
    // The glyph's origin in pixels: x from the lines' common centre, y down from the first
    // line's baseline.
    double X = 0, Y = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> Glyphs;
    std::vector<double> LineWidths;
    double LineHeight = 0;
    double WidestLine() const;
};

// A glyph's picture: coverage (one byte a pixel) or, for colour fonts, premultiplied BGRA.
struct GlyphImage {
    int Left = 0, Top = 0; // from the origin; Top is up
    int Width = 0, Height = 0;
    bool Colour = false;
    std::vector<uint8_t> Pixels;
};

std::u32string DecodeUtf8(const std::string& text);

class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // Lines broken at spaces (between any two ideographs too) so that none is wider than
    // maxWidth where a break allows; a word wider than that breaks between its characters.
    // maxWidth <= 0 breaks only at "\n".
    TextLayout Lay(const std::u32string& text, int sizePx, double maxWidth);
    // False for a glyph with nothing to draw.
    bool Render(const PlacedGlyph& glyph, int sizePx, GlyphImage& image);
    std::string FamilyOf(const ShaperFont* font) const;

private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
};
