#pragma once

#include <QString>

namespace platform {

// Asks the session's file manager (org.freedesktop.FileManager1 ShowItems) to show the file
// selected; when none answers, opens the file's folder with the default handler. Returns at
// once: the answer is awaited in the event loop.
void ShowItemInFileManager(const QString& path);

} // namespace platform
