#pragma once

// What the shaper's files share: the fonts, the runs they shape, and the character classes
// that decide where lines break.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "engine/text/text_shaper.h"

struct ShaperFont {
    std::string File;
    int Index = 0;
    std::string Family;
    FcCharSet* Charset = nullptr; // a reference of our own
    bool Tried = false;           // opened, or failed to
    FT_Face Face = nullptr;
    hb_font_t* Hb = nullptr;
    int SizeSet = 0; // the pixel size FreeType was last given
};

namespace text_shaping {

hb_unicode_funcs_t* Unicode();
bool IsSpace(char32_t c);
// Marks, joiners, selectors, skin tones and tags belong to the character before them: the
// same font, never a break between.
bool JoinsPrevious(const std::u32string& text, size_t i);
bool BreakBefore(const std::u32string& text, size_t i);
bool IsNeutralScript(hb_script_t s);

struct Run {
    size_t Start = 0, End = 0;
    ShaperFont* Font = nullptr;
    hb_script_t Script = HB_SCRIPT_COMMON;
    int Level = 0;
};

} // namespace text_shaping

struct TextShaper::Fonts {
    FT_Library Library = nullptr;
    std::vector<std::unique_ptr<ShaperFont>> List; // fontconfig's order for a sans-serif face
    std::unordered_map<char32_t, ShaperFont*> Chosen;

    Fonts();
    ~Fonts();
    bool Open(ShaperFont* font);
    bool Has(ShaperFont* font, char32_t c);
    // The first font of the list that has c; the first font when none has it.
    ShaperFont* For(char32_t c);
    // Runs of one font, one script and one bidi level, in logical order.
    std::vector<text_shaping::Run> Itemize(const std::u32string& text, size_t from, size_t to,
                                           const std::vector<FriBidiLevel>& levels);
};
