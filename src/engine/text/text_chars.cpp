/*
 * Classifies characters and decodes UTF-8 into the UTF-32 text that layout indexes. DecodeUtf8
 * prepares the text, with "\n" as its line break and U+FFFD for bytes it cannot read. BreakBefore
 * combines IsSpace, IsWide and JoinsPrevious to tell where a line may be cut, while JoinsPrevious
 * and IsNeutralScript also guide the splitting of text into font runs. None of these functions
 * changes its input.
 */
#include "engine/text/text_shaper_internal.h"

namespace text_shaping {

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

bool JoinsPrevious(const std::u32string& text, size_t i) {
    const char32_t c = text[i];
    if (i > 0 && text[i - 1] == 0x200D) return true; // the next part of a joined emoji
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0xE0020 && c <= 0xE007F))
        return true;
    // Joiners, skin tones and tags are not marks by category, so the ranges above name them;
    // combining marks are caught here.
    switch (hb_unicode_general_category(Unicode(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
    }
}

bool BreakBefore(const std::u32string& text, size_t i) {
    // Index 0 must be ruled out first, as text[i - 1] is read below. A space refuses the break
    // too, so it falls after a whole stretch of spaces: in "a  b" only index 3 passes.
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

} // namespace text_shaping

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
        // ok is tested first because extra is -1 for a bad lead byte and must not index kLeast.
        if (ok && (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        // One bad byte costs one U+FFFD and decoding resumes at the next byte: E2 82 41 gives
        // U+FFFD twice, then "A".
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        // Controls other than the line break would draw as missing glyphs; "\r\n" is one break.
        if (c == '\r' && i < n && s[i] == '\n') continue;
        // A lone "\r" is a break as well; controls below U+0020 that match no branch are dropped.
        if (c == '\n' || c == '\r')
            out.push_back('\n');
        else if (c == '\t' || c == 0x7F)
            out.push_back(' ');
        else if (c >= 0x20)
            out.push_back(c);
    }
    return out;
}
