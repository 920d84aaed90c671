/*
 * Hands files, web addresses and mail addresses to the desktop handler, after turning all but the
 * file to be selected into URLs.
 */
#include "platform/shell_open.h"

#include <QUrl>

#include "platform/desktop_handler.h"

namespace platform {

void OpenPath(const QString& path) {
    Desktop().openUrl(QUrl::fromLocalFile(path));
}

// fromUserInput supplies a missing scheme, so a bare host name also opens.
void OpenWebAddress(const QString& address) {
    Desktop().openUrl(QUrl::fromUserInput(address));
}

void OpenMailAddress(const QString& address) {
    const QString link =
        address.startsWith(QLatin1String("mailto:")) ? address : QLatin1String("mailto:") + address;
    Desktop().openUrl(QUrl(link));
}

void ShowFileSelected(const QString& path) {
    Desktop().showItem(path);
}

} // namespace platform
