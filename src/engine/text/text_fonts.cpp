/*
 * Finds the system's sans-serif fonts, opens them on demand and cuts text into runs that can each
 * be shaped with one font. The constructor only lists candidates from fontconfig; For walks that
 * list through Has and Open, and remembers its answer for each character. Itemize asks For when
 * the current run's font cannot go on, then splits by script and bidi level as well. Runs and
 * layouts carry plain ShaperFont pointers, which stay valid while the Fonts object lives.
 */
#include <mutex>

#include "engine/text/text_shaper_internal.h"

using namespace text_shaping;

namespace {

// One configuration for the process: loading it reads every font folder's cache. Fontconfig's
// calls go through the one lock.
std::mutex& FontconfigLock() {
    static std::mutex lock;
    return lock;
}

// Loaded on the first call and kept for the life of the process; null when loading fails, which
// leaves the font list empty.
FcConfig* Config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

} // namespace

TextShaper::Fonts::Fonts() {
    FT_Init_FreeType(&Library);
    std::lock_guard<std::mutex> hold(FontconfigLock());
    FcConfig* config = Config();
    if (!config) return;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // Both substitutions complete the pattern with the configured aliases and defaults that
    // sorting relies on.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // Trimmed: a font that adds no character to those before it is left out.
    FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!set) return;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        FcCharSet* charset = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch)
            continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family);
        auto font = std::make_unique<ShaperFont>();
        font->File = reinterpret_cast<const char*>(file);
        font->Index = index;
        font->Family = family ? reinterpret_cast<const char*>(family) : "";
        // The pattern owns the charset it returned, so a reference is taken before the set is
        // destroyed below.
        font->Charset = FcCharSetCopy(charset);
        List.push_back(std::move(font));
    }
    FcFontSetDestroy(set);
}

TextShaper::Fonts::~Fonts() {
    // Faces go before the library: FT_Done_FreeType frees the faces still open, and a later
    // FT_Done_Face would free them twice.
    for (auto& font : List) {
        if (font->Hb) hb_font_destroy(font->Hb);
        if (font->Face) FT_Done_Face(font->Face);
        if (font->Charset) FcCharSetDestroy(font->Charset);
    }
    if (Library) FT_Done_FreeType(Library);
}

bool TextShaper::Fonts::Open(ShaperFont* font) {
    if (font->Tried) return font->Face != nullptr;
    // Set before the attempt, so a font that fails is not tried again for each character.
    font->Tried = true;
    if (!Library || FT_New_Face(Library, font->File.c_str(), font->Index, &font->Face) != 0) {
        font->Face = nullptr;
        return false;
    }
    // HarfBuzz reads the file through its own blob, apart from FreeType. If that fails the face is
    // closed again, so a non-null Face also means that Hb is set.
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(font->File.c_str());
    if (!blob) {
        FT_Done_Face(font->Face);
        font->Face = nullptr;
        return false;
    }
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font->Index));
    font->Hb = hb_font_create(face);
    // The font holds the face and the face holds the blob, so the local references can go.
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return true;
}

bool TextShaper::Fonts::Has(ShaperFont* font, char32_t c) {
    bool has;
    {
        std::lock_guard<std::mutex> hold(FontconfigLock());
        has = FcCharSetHasChar(font->Charset, c);
    }
    // A font whose charset lists c but whose file will not open counts as lacking it, and For
    // moves on to the next.
    return has && Open(font);
}

ShaperFont* TextShaper::Fonts::For(char32_t c) {
    if (auto found = Chosen.find(c); found != Chosen.end()) return found->second;
    ShaperFont* chosen = nullptr;
    for (auto& font : List)
        if (Has(font.get(), c)) {
            chosen = font.get();
            break;
        }
    if (!chosen)
        for (auto& font : List)
            if (Open(font.get())) {
                chosen = font.get();
                break;
            }
    // A null result, when no font opens at all, is remembered too.
    Chosen.emplace(c, chosen);
    return chosen;
}

std::vector<Run> TextShaper::Fonts::Itemize(const std::u32string& text, size_t from, size_t to,
                                            const std::vector<FriBidiLevel>& levels) {
    std::vector<hb_script_t> scripts(to - from, HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (size_t i = from; i < to; ++i) {
        const hb_script_t s = hb_unicode_script(Unicode(), text[i]);
        if (!IsNeutralScript(s)) last = s;
        // Neutral characters take the script before them, so in "a, b" the comma and space join
        // the Latin run. In "(a" the bracket is still neutral here and is settled by the backward
        // pass.
        scripts[i - from] = last;
    }
    // Neutral characters before the first script take the one after them.
    for (size_t i = to - from; i-- > 0;)
        if (IsNeutralScript(scripts[i]) && i + 1 < scripts.size()) scripts[i] = scripts[i + 1];

    std::vector<Run> runs;
    for (size_t i = from; i < to; ++i) {
        const char32_t c = text[i];
        ShaperFont* font = nullptr;
        if (!runs.empty()) {
            ShaperFont* current = runs.back().Font;
            const bool neutral = IsNeutralScript(hb_unicode_script(Unicode(), c));
            // A joining character keeps the current font even when the font lacks it, since base
            // and mark must be shaped together. Neutral ones stay only if the font has them, which
            // saves a switch at each space or comma.
            if (JoinsPrevious(text, i) || (neutral && current && Has(current, c))) font = current;
        }
        if (!font) font = For(c);
        const int level = levels[i];
        const hb_script_t script = scripts[i - from];
        if (runs.empty() || runs.back().Font != font || runs.back().Level != level ||
            runs.back().Script != script)
            runs.push_back(Run{i, i, font, script, level});
        // Each run ends where the next one starts, so together they cover from..to without gaps.
        runs.back().End = i + 1;
    }
    return runs;
}

TextShaper::TextShaper() : fonts_(std::make_unique<Fonts>()) {}
TextShaper::~TextShaper() = default;

std::string TextShaper::FamilyOf(const ShaperFont* font) const {
    return font ? font->Family : std::string();
}
