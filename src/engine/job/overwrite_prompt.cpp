/*
 * Shortens a path to the name shown in the overwrite question, cutting between UTF-8 characters.
 */
#include "engine/job/overwrite_prompt.h"

namespace {

// Byte length of the first `count` characters of UTF-8 text (a character never splits).
size_t Utf8Prefix(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size() && seen < count; ++seen) {
        // Takes one byte and the continuation bytes (10xxxxxx) after it: two characters of "é.gif"
        // are 3 bytes.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

} // namespace

std::string FileNameOnly(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

OverwritePrompt OverwritePromptFor(const std::string& path) {
    OverwritePrompt prompt;
    std::string name = FileNameOnly(path);
    const size_t cut = Utf8Prefix(name, 40);
    // A name of exactly 40 characters is shown whole; one of 41 is cut.
    if (cut < name.size()) {
        prompt.Hint = name;
        name = name.substr(0, cut) + "...";
    }
    prompt.ShownName = name;
    return prompt;
}
