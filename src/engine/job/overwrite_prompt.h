#pragma once

#include <string>

// What the question before a file is replaced names: the name without its folder. A name
// longer than 40 characters shows its first 40 and "..."; the whole name then goes into Hint
// (empty otherwise).
struct OverwritePrompt {
    std::string ShownName;
    std::string Hint;
};
OverwritePrompt OverwritePromptFor(const std::string& path);

// The name after the last "/".
std::string FileNameOnly(const std::string& path);
