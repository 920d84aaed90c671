/*
 * Turns decoded text into placed glyphs, in two passes over the same fonts. The first finds bidi
 * levels for each paragraph, shapes it to learn each character's advance and fills lines greedily.
 * The second itemizes and shapes each line again, puts its runs in visual order and walks a pen
 * across them, then centres the line on x = 0. Both passes share the levels array, indexed like
 * the text, so a line keeps the directions worked out for its whole paragraph.
 */
#include "engine/text/text_shaper.h"

#include <algorithm>

#include "engine/text/text_shaper_internal.h"

using namespace text_shaping;

double TextLayout::WidestLine() const {
    double widest = 0;
    for (double w : LineWidths) widest = std::max(widest, w);
    return widest;
}

namespace {

struct ShapedRun {
    std::vector<hb_glyph_info_t> Infos;
    std::vector<hb_glyph_position_t> Positions;
};

ShapedRun Shape(const std::u32string& text, const Run& run, int sizePx) {
    ShapedRun shaped;
    // A run without an opened font gives no glyphs, so its characters take no width.
    if (!run.Font || !run.Font->Hb) return shaped;
    // HarfBuzz then answers in 64ths of a pixel, hence the divisions by 64.0 in Lay. The scale is
    // set on every call because the font object is shared between sizes.
    hb_font_set_scale(run.Font->Hb, sizePx * 64, sizePx * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text is passed with the run as a window into it: letters at the run's edges can
    // see their neighbours, and clusters come back as indexes into text.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(run.Start),
                        static_cast<int>(run.End - run.Start));
    hb_buffer_set_direction(buffer, run.Level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (!IsNeutralScript(run.Script)) hb_buffer_set_script(buffer, run.Script);
    // Fills in only what is still unset, such as the language, and the script of a run left
    // neutral.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(run.Font->Hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // Copied out because both arrays belong to the buffer.
    shaped.Infos.assign(infos, infos + count);
    shaped.Positions.assign(positions, positions + count);
    hb_buffer_destroy(buffer);
    return shaped;
}

// Reverses every stretch of runs at a level or above, from the highest level down to the lowest
// odd one: the runs then stand in the order they are seen.
void ToVisualOrder(std::vector<Run>& runs) {
    if (runs.empty()) return;
    // Without an odd level lowestOdd stays at 1000 and nothing is reversed. Runs A B C D E at
    // levels 0 1 2 1 0 first reverse C alone, then B C D, giving A D C B E.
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
    // The font chosen for a space sets the line height for the whole layout, whatever fonts the
    // lines use. The descender is normally negative, so subtracting it adds to the height.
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
    // The <= lets empty text, or text ending in "\n", yield a final empty line: "a\n" gives two
    // lines.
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
                // Widths are gathered on the cluster's character: a ligature's whole advance sits
                // on its first one and the others stay at 0.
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
            // Spaces never overflow a line, as they are trimmed from its end later, and a joined
            // character is not parted from its base.
            if (maxWidth > 0 && i > lineStart && !IsSpace(text[i]) && !JoinsPrevious(text, i) &&
                width + advance[i] > maxWidth) {
                // With advances of 10 and maxWidth 50, "aaa bbb" overflows at index 5 and is cut
                // at 4, the last break; "aaaaaaa" has no break and is cut at 5.
                const size_t at =
                    lastBreak != std::string::npos && lastBreak > lineStart ? lastBreak : i;
                lines.emplace_back(lineStart, at);
                lineStart = at;
                lastBreak = std::string::npos;
                width = 0;
                // Characters between the cut and i have moved to the new line, so their width is
                // counted again: 10 in the first example.
                for (size_t k = at; k < i; ++k) width += advance[k];
            }
            width += advance[i];
        }
        lines.emplace_back(lineStart, end);
        start = end + 1;
    }

    double baseline = 0;
    // Trimming both ends keeps spaces out of the centring. A line of spaces alone still gets a
    // width of 0 and its height.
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
                    // HarfBuzz's y grows upwards and the layout's downwards, hence the
                    // subtraction.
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
