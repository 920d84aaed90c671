#pragma once

#include <QString>

namespace platform {

// The shell's "open" with the desktop's default handler. Fire-and-forget: a missing file or
// handler shows nothing and reports nothing.
void OpenPath(const QString& path); // a file or a folder
void OpenWebAddress(const QString& address);
void OpenMailAddress(const QString& address); // plain address or a "mailto:" link

// Shows the folder of a file in the file manager with the file selected.
void ShowFileSelected(const QString& path);

} // namespace platform
