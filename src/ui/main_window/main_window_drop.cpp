#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "ui/main_window/main_window.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/panels/file_row_panel.h"

namespace {

// The windows work on one video at a time: only a single local file is taken.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QString path = urls.front().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // While a video is being opened the open button is off, and so is dropping.
    if (fileRow_->OpenEnabled() && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty() || !fileRow_->OpenEnabled()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    fileRow_->SetOpenEnabled(false);
    open_->OpenFile(QFileInfo(path).absoluteFilePath());
    fileRow_->SetOpenEnabled(true);
}
