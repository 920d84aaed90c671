#pragma once

#include <QString>
#include <functional>

#include "ui/dialogs/message_dialog.h"

// The skinned message dialog as the video features call it: what it asks, the message, and the
// full file name when the message shows a shortened one.
using MessageDialogCall =
    std::function<MessageAnswer(MessageKind kind, const QString& message, const QString& fileName)>;
