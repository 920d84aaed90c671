#pragma once

#include <QString>
#include <functional>

// The skinned message dialog as the video features call it: mode (0 OK/Cancel, 1 OK), the
// message, and the full file name when the message shows a shortened one. The caller reads the
// answer from the dialog's flags afterwards.
using MessageDialogCall =
    std::function<void(int mode, const QString& message, const QString& fileName)>;
