#pragma once

#include <QStringList>
#include <QUrl>

#include "platform/desktop_handler.h"

// Stands in for the desktop so tests see what would have been opened, and nothing opens.
struct RecordingDesktop : platform::DesktopHandler {
    QStringList opened;
    QStringList shown;
    void openUrl(const QUrl& url) override { opened << url.toString(); }
    void showItem(const QString& path) override { shown << path; }
};
