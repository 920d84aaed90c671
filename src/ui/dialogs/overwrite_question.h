#pragma once

#include <QString>

#include "engine/job/overwrite_prompt.h"

// The question before a file is replaced, laid out for the message dialog: the name on its own
// line ("\r" breaks it), then the question.
inline QString OverwriteQuestion(const OverwritePrompt& prompt) {
    return QString::fromStdString(prompt.ShownName) +
           QStringLiteral("\ralready exist,overwrite currently file?");
}
