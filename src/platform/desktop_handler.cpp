/*
 * Routes requests to open addresses and show files through one replaceable, process-wide pointer,
 * which falls back to the built-in handler and so is never null.
 */
#include "platform/desktop_handler.h"

#include <QDesktopServices>

#include "platform/file_manager.h"

namespace platform {

namespace {
DesktopHandler realDesktop;
DesktopHandler* current = &realDesktop;
} // namespace

void DesktopHandler::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void DesktopHandler::showItem(const QString& path) {
    ShowItemInFileManager(path);
}

DesktopHandler& Desktop() {
    return *current;
}

void SetDesktopHandler(DesktopHandler* handler) {
    current = handler ? handler : &realDesktop;
}

} // namespace platform
