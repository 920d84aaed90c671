/*
 * Holds either nothing, a bitmap or a recorded drawing in one variant, and answers size and pixel
 * requests by asking which one is there.
 */
#include "controls/picture.h"

#include <QPainter>

int TPicture::width() const {
    if (auto* b = std::get_if<QImage>(&graphic_)) return b->width();
    if (auto* g = std::get_if<QPicture>(&graphic_)) return g->boundingRect().width();
    return 0;
}

int TPicture::height() const {
    if (auto* b = std::get_if<QImage>(&graphic_)) return b->height();
    if (auto* g = std::get_if<QPicture>(&graphic_)) return g->boundingRect().height();
    return 0;
}

void TPicture::setBitmap(QImage bitmap) {
    // A null bitmap is stored as nothing, so bitmapCanvas later replaces it with a fresh black
    // one.
    if (bitmap.isNull())
        graphic_ = std::monostate{};
    else
        graphic_ = std::move(bitmap);
}

QImage& TPicture::bitmapCanvas(QSize sizeIfEmpty) {
    if (std::holds_alternative<QPicture>(graphic_))
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    if (!std::holds_alternative<QImage>(graphic_)) {
        QImage blank(sizeIfEmpty, QImage::Format_RGB32);
        blank.fill(Qt::black);
        graphic_ = std::move(blank);
    }
    return std::get<QImage>(graphic_);
}

QImage TPicture::toImage() const {
    if (auto* b = std::get_if<QImage>(&graphic_)) return *b;
    auto* g = std::get_if<QPicture>(&graphic_);
    if (!g || empty()) return {};
    const QRect bounds = g->boundingRect();
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A recording whose bounds start at (5, 3) is shifted by (-5, -3), so its corner lands on
    // pixel (0, 0) of the image.
    painter.drawPicture(-bounds.topLeft(), *g);
    return image;
}
