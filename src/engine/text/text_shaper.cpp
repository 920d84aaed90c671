#include "engine/text/text_shaper.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include <hb.h>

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

namespace {

// One configuration for the process: loading it reads every font folder's cache. Fontconfig's
// calls go through the one lock.
std::mutex& FontconfigLock() {
    static std::mutex lock;
    return lock;
}

FcConfig* Config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

hb_unicode_funcs_t* Unicode() {
    return hb_unicode_funcs_get_default();
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

// Ideographs, kana and full-width forms break between any two characters.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Marks, joiners, selectors, skin tones and tags belong to the character before them: the
// same font, never a break between.
bool JoinsPrevious(const std::u32string& text, size_t i) {
    const char32_t c = text[i];
    if (i > 0 && text[i - 1] == 0x200D) return true; // the next part of a joined emoji
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0xE0020 && c <= 0xE007F))
        return true;
    switch (hb_unicode_general_category(Unicode(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
    }
}

bool BreakBefore(const std::u32string& text, size_t i) {
    if (i == 0 || JoinsPrevious(text, i) || IsSpace(text[i])) return false;
    if (IsSpace(text[i - 1])) return true;
    if (!IsWide(text[i]) && !IsWide(text[i - 1])) return false;
    // No line starts with a closing mark ("。", ")") or ends with an opening one.
    switch (hb_unicode_general_category(Unicode(), text[i])) {
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION: return false;
    default: break;
    }
    switch (hb_unicode_general_category(Unicode(), text[i - 1])) {
    case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION: return false;
    default: return true;
    }
}

bool IsNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

struct Run {
    size_t Start = 0, End = 0;
    ShaperFont* Font = nullptr;
    hb_script_t Script = HB_SCRIPT_COMMON;
    int Level = 0;
};

} // namespace

double TextLayout::WidestLine() const {
    double widest = 0;
    for (double w : LineWidths) widest = std::max(widest, w);
    return widest;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        // Controls other than the line break would draw as missing glyphs; "\r\n" is one break.
        if (c == '\r' && i < n && s[i] == '\n') continue;
        if (c == '\n' || c == '\r')
            out.push_back('\n');
        else if (c == '\t' || c == 0x7F)
            out.push_back(' ');
        else if (c >= 0x20)
            out.push_back(c);
    }
    return out;
}

struct TextShaper::Fonts {
    FT_Library Library = nullptr;
    std::vector<std::unique_ptr<ShaperFont>> List; // fontconfig's order for a sans-serif face
    std::unordered_map<char32_t, ShaperFont*> Chosen;

    Fonts() {
        FT_Init_FreeType(&Library);
        std::lock_guard<std::mutex> hold(FontconfigLock());
        FcConfig* config = Config();
        if (!config) return;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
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
            font->Charset = FcCharSetCopy(charset);
            List.push_back(std::move(font));
        }
        FcFontSetDestroy(set);
    }

    ~Fonts() {
        for (auto& font : List) {
            if (font->Hb) hb_font_destroy(font->Hb);
            if (font->Face) FT_Done_Face(font->Face);
            if (font->Charset) FcCharSetDestroy(font->Charset);
        }
        if (Library) FT_Done_FreeType(Library);
    }

    bool Open(ShaperFont* font) {
        if (font->Tried) return font->Face != nullptr;
        font->Tried = true;
        if (!Library || FT_New_Face(Library, font->File.c_str(), font->Index, &font->Face) != 0) {
            font->Face = nullptr;
            return false;
        }
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(font->File.c_str());
        if (!blob) {
            FT_Done_Face(font->Face);
            font->Face = nullptr;
            return false;
        }
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font->Index));
        font->Hb = hb_font_create(face);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        return true;
    }

    bool Has(ShaperFont* font, char32_t c) {
        bool has;
        {
            std::lock_guard<std::mutex> hold(FontconfigLock());
            has = FcCharSetHasChar(font->Charset, c);
        }
        return has && Open(font);
    }

    // The first font of the list that has c; the first font when none has it.
    ShaperFont* For(char32_t c) {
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
        Chosen.emplace(c, chosen);
        return chosen;
    }

    // Runs of one font, one script and one bidi level, in logical order.
    std::vector<Run> Itemize(const std::u32string& text, size_t from, size_t to,
                             const std::vector<FriBidiLevel>& levels) {
        std::vector<hb_script_t> scripts(to - from, HB_SCRIPT_COMMON);
        hb_script_t last = HB_SCRIPT_COMMON;
        for (size_t i = from; i < to; ++i) {
            const hb_script_t s = hb_unicode_script(Unicode(), text[i]);
            if (!IsNeutralScript(s)) last = s;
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
                if (JoinsPrevious(text, i) || (neutral && current && Has(current, c)))
                    font = current;
            }
            if (!font) font = For(c);
            const int level = levels[i];
            const hb_script_t script = scripts[i - from];
            if (runs.empty() || runs.back().Font != font || runs.back().Level != level ||
                runs.back().Script != script)
                runs.push_back(Run{i, i, font, script, level});
            runs.back().End = i + 1;
        }
        return runs;
    }
};

TextShaper::TextShaper() : fonts_(std::make_unique<Fonts>()) {}
TextShaper::~TextShaper() = default;

std::string TextShaper::FamilyOf(const ShaperFont* font) const {
    return font ? font->Family : std::string();
}

namespace {

struct ShapedRun {
    std::vector<hb_glyph_info_t> Infos;
    std::vector<hb_glyph_position_t> Positions;
};

ShapedRun Shape(const std::u32string& text, const Run& run, int sizePx) {
    ShapedRun shaped;
    if (!run.Font || !run.Font->Hb) return shaped;
    hb_font_set_scale(run.Font->Hb, sizePx * 64, sizePx * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(run.Start),
                        static_cast<int>(run.End - run.Start));
    hb_buffer_set_direction(buffer, run.Level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (!IsNeutralScript(run.Script)) hb_buffer_set_script(buffer, run.Script);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(run.Font->Hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    shaped.Infos.assign(infos, infos + count);
    shaped.Positions.assign(positions, positions + count);
    hb_buffer_destroy(buffer);
    return shaped;
}

// Reverses every stretch of runs at a level or above, from the highest level down to the lowest
// odd one: the runs then stand in the order they are seen.
void ToVisualOrder(std::vector<Run>& runs) {
    if (runs.empty()) return;
    int highest = 0, lowestOdd = 1000;
    for (const Run& r : runs) {
        highest = std::max(highest, r.Level);
        if (r.Level % 2) lowestOdd = std::min(lowestOdd, r.Level);
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].Level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].Level >= level) ++end;
            std::reverse(runs.begin() + static_cast<long>(i),
                         runs.begin() + static_cast<long>(end));
            i = end;
        }
    }
}

} // namespace

TextLayout TextShaper::Lay(const std::u32string& text, int sizePx, double maxWidth) {
    TextLayout layout;
    if (fonts_->List.empty()) return layout;
    ShaperFont* first = fonts_->For(' ');
    if (first && first->Hb) {
        hb_font_set_scale(first->Hb, sizePx * 64, sizePx * 64);
        hb_font_extents_t extents{};
        hb_font_get_h_extents(first->Hb, &extents);
        layout.LineHeight = (extents.ascender - extents.descender + extents.line_gap) / 64.0;
    }
    if (layout.LineHeight <= 0) layout.LineHeight = sizePx * 1.2;

    // The bidi levels of each paragraph, its direction taken from its first strong character.
    std::vector<FriBidiLevel> levels(text.size(), 0);
    std::vector<double> advance(text.size(), 0);
    std::vector<std::pair<size_t, size_t>> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        const auto length = static_cast<FriBidiStrIndex>(end - start);
        if (length > 0) {
            const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data() + start);
            std::vector<FriBidiCharType> types(static_cast<size_t>(length));
            std::vector<FriBidiBracketType> brackets(static_cast<size_t>(length));
            fribidi_get_bidi_types(chars, length, types.data());
            fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
            FriBidiParType direction = FRIBIDI_PAR_ON;
            if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length,
                                                     &direction, levels.data() + start))
                std::fill(levels.begin() + static_cast<long>(start),
                          levels.begin() + static_cast<long>(end), 0);
            for (const Run& run : fonts_->Itemize(text, start, end, levels)) {
                const ShapedRun shaped = Shape(text, run, sizePx);
                for (size_t g = 0; g < shaped.Infos.size(); ++g)
                    advance[shaped.Infos[g].cluster] += shaped.Positions[g].x_advance / 64.0;
            }
        }
        // Greedy filling: the last break that fits, else a break between characters.
        size_t lineStart = start;
        size_t lastBreak = std::string::npos;
        double width = 0;
        for (size_t i = start; i < end; ++i) {
            if (i > lineStart && BreakBefore(text, i)) lastBreak = i;
            if (maxWidth > 0 && i > lineStart && !IsSpace(text[i]) && !JoinsPrevious(text, i) &&
                width + advance[i] > maxWidth) {
                const size_t at =
                    lastBreak != std::string::npos && lastBreak > lineStart ? lastBreak : i;
                lines.emplace_back(lineStart, at);
                lineStart = at;
                lastBreak = std::string::npos;
                width = 0;
                for (size_t k = at; k < i; ++k) width += advance[k];
            }
            width += advance[i];
        }
        lines.emplace_back(lineStart, end);
        start = end + 1;
    }

    double baseline = 0;
    for (auto [from, to] : lines) {
        while (from < to && IsSpace(text[from])) ++from;
        while (to > from && IsSpace(text[to - 1])) --to;
        const size_t firstGlyph = layout.Glyphs.size();
        double pen = 0;
        if (from < to) {
            std::vector<Run> runs = fonts_->Itemize(text, from, to, levels);
            ToVisualOrder(runs);
            for (const Run& run : runs) {
                const ShapedRun shaped = Shape(text, run, sizePx);
                for (size_t g = 0; g < shaped.Infos.size(); ++g) {
                    const hb_glyph_position_t& p = shaped.Positions[g];
                    layout.Glyphs.push_back(PlacedGlyph{
                        run.Font, shaped.Infos[g].codepoint, shaped.Infos[g].cluster,
                        run.Level % 2 == 1, pen + p.x_offset / 64.0, baseline - p.y_offset / 64.0});
                    pen += p.x_advance / 64.0;
                }
            }
        }
        for (size_t g = firstGlyph; g < layout.Glyphs.size(); ++g) layout.Glyphs[g].X -= pen / 2;
        layout.LineWidths.push_back(pen);
        baseline += layout.LineHeight;
    }
    return layout;
}

namespace {

// Area-averages a bitmap of `channels` bytes a pixel by `scale` (below 1).
std::vector<uint8_t> Shrink(const uint8_t* src, int pitch, int width, int height, int channels,
                            double scale, int& outWidth, int& outHeight) {
    outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight * channels);
    for (int y = 0; y < outHeight; ++y) {
        const int y0 = y * height / outHeight, y1 = std::max(y0 + 1, (y + 1) * height / outHeight);
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = x * width / outWidth, x1 = std::max(x0 + 1, (x + 1) * width / outWidth);
            for (int c = 0; c < channels; ++c) {
                unsigned sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) sum += src[sy * pitch + sx * channels + c];
                out[(static_cast<size_t>(y) * outWidth + x) * channels + c] =
                    static_cast<uint8_t>(sum / static_cast<unsigned>((y1 - y0) * (x1 - x0)));
            }
        }
    }
    return out;
}

} // namespace

bool TextShaper::Render(const PlacedGlyph& glyph, int sizePx, GlyphImage& image) {
    ShaperFont* font = glyph.Font;
    if (!font || !fonts_->Open(font)) return false;
    FT_Face face = font->Face;
    const double fx = std::floor(glyph.X), fy = std::floor(glyph.Y);
    double scale = 1;
    if (FT_IS_SCALABLE(face)) {
        if (font->SizeSet != sizePx) {
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(sizePx)) != 0) return false;
            font->SizeSet = sizePx;
        }
        // Unhinted, as HarfBuzz placed it; the fraction of the pen position moves the outline.
        if (FT_Load_Glyph(face, glyph.Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return false;
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Translate(&face->glyph->outline, std::lround((glyph.X - fx) * 64),
                                 -std::lround((glyph.Y - fy) * 64));
    } else {
        // Bitmap-only fonts (colour emoji): the nearest strike at or above the size, shrunk.
        if (face->num_fixed_sizes <= 0) return false;
        int best = 0;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            const FT_Pos ppem = face->available_sizes[i].y_ppem,
                         bestPpem = face->available_sizes[best].y_ppem;
            if ((bestPpem < sizePx * 64 && ppem > bestPpem) ||
                (ppem >= sizePx * 64 && ppem < bestPpem))
                best = i;
        }
        if (font->SizeSet != -1 - best) {
            if (FT_Select_Size(face, best) != 0) return false;
            font->SizeSet = -1 - best;
        }
        if (FT_Load_Glyph(face, glyph.Glyph, FT_LOAD_COLOR) != 0) return false;
        scale = std::min(1.0, sizePx * 64.0 / face->available_sizes[best].y_ppem);
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return false;
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const uint8_t* pixels = bitmap.buffer;
    int pitch = bitmap.pitch;
    int channels = 1;
    image.Colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    if (image.Colour) {
        channels = 4;
    } else if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(fonts_->Library, &bitmap, &gray, 1) != 0) return false;
        // Converted coverage counts in steps of one up to num_grays - 1.
        const int top = std::max(1, gray.num_grays - 1);
        for (unsigned i = 0; i < gray.rows * static_cast<unsigned>(std::abs(gray.pitch)); ++i)
            gray.buffer[i] = static_cast<uint8_t>(std::min(255, gray.buffer[i] * 255 / top));
        pixels = gray.buffer;
        pitch = gray.pitch;
    }
    if (pitch < 0) { // bottom-up rows
        pixels += static_cast<ptrdiff_t>(-pitch) * (bitmap.rows - 1);
    }
    const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    if (scale < 1) {
        std::vector<uint8_t> top_down(static_cast<size_t>(width) * height * channels);
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels + static_cast<ptrdiff_t>(y) * pitch, width * channels,
                        top_down.begin() + static_cast<long>(y) * width * channels);
        image.Pixels = Shrink(top_down.data(), width * channels, width, height, channels, scale,
                              image.Width, image.Height);
        image.Left = static_cast<int>(std::lround(glyph.X + face->glyph->bitmap_left * scale));
        image.Top = static_cast<int>(std::lround(glyph.Y - face->glyph->bitmap_top * scale));
    } else {
        image.Width = width;
        image.Height = height;
        image.Pixels.resize(static_cast<size_t>(width) * height * channels);
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels + static_cast<ptrdiff_t>(y) * pitch, width * channels,
                        image.Pixels.begin() + static_cast<long>(y) * width * channels);
        image.Left = static_cast<int>(fx) + face->glyph->bitmap_left;
        image.Top = static_cast<int>(fy) - face->glyph->bitmap_top;
    }
    FT_Bitmap_Done(fonts_->Library, &gray);
    return true;
}
