/*
 * Draws thumbnails of the selected frames, either as a row of cells or singly with an optional
 * caption. The strip keeps just a pointer and reads the list again at each paint, so the list must
 * outlive its use here, and FitToSelection has to follow a change in the selected count. The
 * preview keeps the plain thumbnail beside the drawn image, so that a new caption starts from
 * clean pixels.
 */
#include "ui/output_window/frame_strip.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kCell = kThumbnailWidth;
} // namespace

QImage ThumbnailImage(const Bitmap& thumbnail) {
    if (thumbnail.format() != PixelFormat::Bgr24) return {};
    return QImage(thumbnail.data(), thumbnail.width(), thumbnail.height(), thumbnail.stride(),
                  QImage::Format_BGR888);
}

TFrameStrip::TFrameStrip(QWidget* parent) : QWidget(parent) {
    // Qt skips erasing the background for an opaque widget, so paintEvent has to fill its whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1, kStripHeight);
}

void TFrameStrip::FitToSelection() {
    const int64_t count = list_ ? std::max<int64_t>(list_->SelectedCount, 0) : 0;
    // A widget cannot be wider than QWIDGETSIZE_MAX; extraction keeps lists far below that.
    const int64_t width = std::clamp<int64_t>(count * kCell, 1, QWIDGETSIZE_MAX);
    resize(static_cast<int>(width), kStripHeight);
}

void TFrameStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::black);
    lastPainted_ = 0;
    if (!list_ || list_->SelectedCount <= 0) return;
    const int64_t firstCell = area.left() / kCell;
    const int64_t lastCell =
        std::min<int64_t>(area.right() / kCell, static_cast<int64_t>(list_->SelectedCount) - 1);
    // With 100-pixel cells, a paint rectangle covering x 250 to 449 gives cells 2 to 4, cut short
    // at the last selected entry.
    for (int64_t cell = firstCell; cell <= lastCell; ++cell) {
        const int64_t index = list_->FirstSelected + cell;
        if (!list_->IsSelected(index)) continue;
        painter.drawImage(QPoint(static_cast<int>(cell * kCell), 0),
                          ThumbnailImage((*list_)[index].Thumbnail));
        ++lastPainted_;
    }
}

TFramePreview::TFramePreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFramePreview::ShowThumbnail(const Bitmap& thumbnail) {
    thumbnail_ = thumbnail;
    Bitmap drawn = thumbnail;
    if (caption_) caption_->DrawOn(drawn);
    // The image borrows the pixels of the local bitmap, so it needs a deep copy to outlast this
    // call.
    shown_ = ThumbnailImage(drawn).copy();
    update();
}

void TFramePreview::SetCaption(const CaptionStyle& style) {
    if (caption_ && caption_->Style() == style) return;
    if (style.Text.empty())
        caption_.reset();
    else
        caption_ = std::make_unique<TCaption>(style);
    // A temporary goes in because ShowThumbnail assigns its argument to thumbnail_, which would
    // otherwise be assigned to itself.
    if (!thumbnail_.empty()) ShowThumbnail(Bitmap(thumbnail_));
}

void TFramePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!shown_.isNull()) painter.drawImage(QPoint(0, 0), shown_);
}
