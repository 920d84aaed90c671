// The set-up wizard's and the uninstaller's pictures: the side picture of the first and last
// pages and the folder icon of the destination page.

#include <QLinearGradient>
#include <QRadialGradient>

#include "skin/icons.h"
#include "skin/paint_kit.h"
#include "skin/skin.h"

namespace skin {

using namespace kit;

QImage SetupSidePicture() {
    QImage img = NewCanvas(164, 312);
    QPainter p(&img);
    BeginPainter(p);
    PaintChrome(p, img.rect());
    QRadialGradient glow(QPointF(82, 96), 150);
    glow.setColorAt(0, WithAlpha(kAccent, 110));
    glow.setColorAt(1, WithAlpha(kAccent, 0));
    p.fillRect(img.rect(), glow);

    icons::Logo(p, QRectF(42, 52, 80, 80));
    PaintText(p, QRectF(0, 146, 164, 30), QStringLiteral("Lumaflip"), 24, true, Qt::white);
    PaintText(p, QRectF(0, 176, 164, 18), QStringLiteral("Video to GIF and pictures"), 11, false,
              QColor(176, 186, 198));

    // A film strip running down the bottom, brightening like a fade, as on the splash.
    p.fillRect(QRectF(0, 222, 164, 60), QColor(20, 21, 24));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor(36, 38, 43));
        p.drawRect(QRectF(4 + i * 24, 225, 12, 4));
        p.drawRect(QRectF(4 + i * 24, 275, 12, 4));
    }
    for (int i = 0; i < 3; ++i) {
        const double t = i / 2.0;
        QLinearGradient g(0, 234, 0, 270);
        g.setColorAt(0, Mix(QColor(52, 56, 63), kAccentLight, t));
        g.setColorAt(1, Mix(QColor(40, 43, 49), kAccentDark, t));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(6 + i * 52, 234, 48, 36), 3, 3);
    }
    p.setPen(QPen(kAccent, 2));
    p.drawLine(QPointF(0, 221), QPointF(164, 221));
    return img;
}

QImage SetupFolderIcon() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    BeginPainter(p);
    icons::Folder(p, QRectF(0, 0, 32, 32), QColor(232, 180, 64));
    return img;
}

} // namespace skin
