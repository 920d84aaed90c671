#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// What the desktop is asked to do. The real one hands addresses to the default handler and
// folders to the file manager; tests install their own to see what would have been opened.
class DesktopHandler {
public:
    virtual ~DesktopHandler() = default;
    virtual void openUrl(const QUrl& url);
    virtual void showItem(const QString& path);
};

DesktopHandler& Desktop();
// nullptr restores the real desktop. The caller keeps ownership of the handler.
void SetDesktopHandler(DesktopHandler* handler);

class ScopedDesktopHandler {
public:
    explicit ScopedDesktopHandler(DesktopHandler* handler) { SetDesktopHandler(handler); }
    ~ScopedDesktopHandler() { SetDesktopHandler(nullptr); }
    ScopedDesktopHandler(const ScopedDesktopHandler&) = delete;
    ScopedDesktopHandler& operator=(const ScopedDesktopHandler&) = delete;
};

} // namespace platform
