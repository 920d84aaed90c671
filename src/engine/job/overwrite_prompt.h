#pragma once

#include <string>

// The question asked before a file is replaced: the name without its folder, a carriage
// return, and "already exist,overwrite currently file?". A name longer than 40 characters
// shows its first 40 and "..."; the whole name then goes into Hint (empty otherwise).
struct OverwritePrompt {
    std::string Message;
    std::string Hint;
};
OverwritePrompt OverwritePromptFor(const std::string& path);

// The name after the last "/".
std::string FileNameOnly(const std::string& path);
