/*
 * Holds the drawing steps that the skin's pictures are built from: colour mixing, fonts, window
 * parts, button faces and the strip builder. MakeStrip ties them together: for each of the four
 * looks it draws the backdrop, lets PaintFace choose a face painter, and passes the ink colour
 * that comes back to a content painter for the icon or caption. The face painters change pen and
 * brush freely, because PaintFace saves and restores the painter around them. Rounded outlines are
 * set half a pixel inwards so that a 1-pixel pen fills whole pixels.
 */
#include "skin/paint_kit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "skin/icons.h"

namespace skin::kit {

// Goes from a at t = 0 to b at t = 1 and mixes alpha as well. t isn't limited here, so callers
// must keep it within 0..1. For example, kAccentDark mixed with 0.3 of black gives 13, 73, 109.
QColor Mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor WithAlpha(const QColor& c, int alpha) {
    QColor out = c;
    out.setAlpha(alpha);
    return out;
}

QFont Font(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Hinting varies with the screen; the pictures must not.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QImage NewCanvas(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(kPanel);
    return img;
}

void BeginPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QColor TitleRowColor(int y) {
    // Fixed over 34 rows (the main window's bar) so shorter bars share the same rows.
    return Mix(kTitleTop, kTitleBottom, std::clamp(y, 0, 33) / 33.0);
}

void PaintChrome(QPainter& p, const QRect& r) {
    // QRect::bottom() is the last row, one less than the true edge, hence the + 1.
    QLinearGradient g(0, r.top(), 0, r.bottom() + 1);
    g.setColorAt(0, kChromeTop);
    g.setColorAt(1, kChromeBottom);
    p.fillRect(r, g);
}

void PaintTitleBar(QPainter& p, int width, int height, const QString& title, bool withIcon) {
    // Painted row by row through TitleRowColor, so a row's colour depends on y alone and not on
    // the bar's height. The dividing line then replaces the last row.
    for (int y = 0; y < height; ++y) p.fillRect(0, y, width, 1, TitleRowColor(y));
    p.fillRect(0, height - 1, width, 1, kChromeLine);
    qreal x = 12;
    if (withIcon) {
        const qreal icon = height >= 30 ? 20 : 16;
        icons::Logo(p, QRectF(10, (height - icon) / 2, icon, icon));
        x = 10 + icon + 8;
    }
    if (!title.isEmpty()) {
        PaintText(p, QRectF(x, 0, width - x, height - 1), title, height >= 30 ? 15 : 12, true,
                  kChromeInk, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void PaintPanel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
                qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void PaintBezel(QPainter& p, const QRect& inner) {
    p.save();
    const QRectF outer = QRectF(inner).adjusted(-2, -2, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 26, 30));
    p.drawRoundedRect(outer, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    // A light line in the row just below the frame, so the bezel reaches one row beyond its
    // 2-pixel margin. It stops 3 pixels short at each end to clear the rounded corners.
    p.drawLine(QPointF(outer.left() + 3, outer.bottom() + 0.5),
               QPointF(outer.right() - 3, outer.bottom() + 0.5));
    p.fillRect(inner, Qt::black);
    p.restore();
}

void PaintWindowEdge(QPainter& p, int width, int height) {
    // Only below the title bar: the title-bar buttons lie over its top rows, and the bar is dark
    // enough without an outline.
    p.save();
    p.setClipRect(0, kTitleHeight, width, height - kTitleHeight);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kChromeLine, 1));
    // With the pen centred on half pixels, the sides fall on columns 1 and width - 1; radius 4.5
    // is half of the region's 9 x 9 corner ellipse.
    p.drawRoundedRect(QRectF(1.5, 1.5, width - 2.0, height - 2.0), 4.5, 4.5);
    p.restore();
}

void PaintText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold,
               const QColor& colour, int flags) {
    p.save();
    p.setFont(Font(pixelSize, bold));
    p.setPen(colour);
    p.drawText(r, flags, text);
    p.restore();
}

namespace {

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(r, radius, radius);
}

void StrokeRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& colour) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void TopHighlight(QPainter& p, const QRectF& r, qreal radius, const QColor& colour) {
    p.setPen(QPen(colour, 1));
    p.drawLine(QPointF(r.left() + radius, r.top() + 1.5),
               QPointF(r.right() - radius, r.top() + 1.5));
}

QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Pressed turns the gradient round, dark at the top, and drops the highlight, so the button seems
// to sink. The return after the switch serves only values outside Look.
QColor PaintPrimary(QPainter& p, const QRectF& r, Look look, qreal radius) {
    switch (look) {
    case Look::Normal:
        FillRounded(p, r, radius, Vertical(r, kAccentLight, kAccent));
        StrokeRounded(p, r, radius, kAccentDark);
        TopHighlight(p, r, radius, QColor(255, 255, 255, 110));
        return Qt::white;
    case Look::Hover:
        FillRounded(p, r, radius,
                    Vertical(r, Mix(kAccentLight, Qt::white, 0.15), Mix(kAccent, Qt::white, 0.1)));
        StrokeRounded(p, r, radius, kAccentDark);
        TopHighlight(p, r, radius, QColor(255, 255, 255, 160));
        return Qt::white;
    case Look::Pressed:
        FillRounded(p, r, radius, Vertical(r, kAccentDark, kAccent));
        StrokeRounded(p, r, radius, Mix(kAccentDark, Qt::black, 0.3));
        return QColor(235, 245, 252);
    case Look::Disabled:
        FillRounded(p, r, radius, Vertical(r, QColor(214, 218, 224), QColor(202, 207, 214)));
        StrokeRounded(p, r, radius, QColor(176, 182, 190));
        return QColor(150, 157, 167);
    }
    return Qt::white;
}

QColor PaintRaised(QPainter& p, const QRectF& r, Look look, qreal radius) {
    switch (look) {
    case Look::Normal:
        FillRounded(p, r, radius, Vertical(r, Qt::white, QColor(226, 230, 236)));
        StrokeRounded(p, r, radius, QColor(168, 176, 187));
        TopHighlight(p, r, radius, Qt::white);
        return kInk;
    case Look::Hover:
        FillRounded(p, r, radius, Vertical(r, Qt::white, QColor(222, 238, 248)));
        StrokeRounded(p, r, radius, kAccent);
        return kAccentDark;
    case Look::Pressed:
        FillRounded(p, r, radius, Vertical(r, QColor(206, 212, 220), QColor(226, 230, 236)));
        StrokeRounded(p, r, radius, QColor(140, 149, 161));
        return kAccentDark;
    case Look::Disabled:
        FillRounded(p, r, radius, QColor(238, 240, 243));
        StrokeRounded(p, r, radius, QColor(210, 214, 220));
        return QColor(176, 182, 190);
    }
    return kInk;
}

// The fills are see-through white or black, so the backdrop must already be painted beneath;
// Disabled has no fill at all, just a faint outline.
QColor PaintGhost(QPainter& p, const QRectF& r, Look look, qreal radius) {
    switch (look) {
    case Look::Normal:
        FillRounded(p, r, radius, QColor(255, 255, 255, 14));
        StrokeRounded(p, r, radius, QColor(255, 255, 255, 40));
        return kChromeInk;
    case Look::Hover:
        FillRounded(p, r, radius, QColor(255, 255, 255, 36));
        StrokeRounded(p, r, radius, kAccentLight);
        return Qt::white;
    case Look::Pressed:
        FillRounded(p, r, radius, QColor(0, 0, 0, 70));
        StrokeRounded(p, r, radius, kAccent);
        return kAccentLight;
    case Look::Disabled:
        StrokeRounded(p, r, radius, QColor(255, 255, 255, 18));
        return QColor(110, 116, 124);
    }
    return kChromeInk;
}

// Normal and Disabled paint nothing and return just an ink, leaving the backdrop as it is. Mix
// blends alpha too, so pressing a Bare button raises its fill from alpha 40 to about 104, while
// the opaque kClose just darkens.
QColor PaintBare(QPainter& p, const QRectF& r, Look look, qreal radius, const QColor& hot) {
    switch (look) {
    case Look::Normal: return QColor(200, 205, 212);
    case Look::Hover: FillRounded(p, r, radius, hot); return Qt::white;
    case Look::Pressed: FillRounded(p, r, radius, Mix(hot, Qt::black, 0.3)); return Qt::white;
    case Look::Disabled: return QColor(100, 106, 114);
    }
    return Qt::white;
}

QColor PaintRow(QPainter& p, const QRectF& r, Look look, qreal radius) {
    switch (look) {
    case Look::Normal: return kInk;
    case Look::Hover:
        FillRounded(p, r, radius, Qt::white);
        StrokeRounded(p, r, radius, kCardBorder);
        // An accent bar at the left edge, drawn over the card; a 40-high row gets a bar 40 - 12 =
        // 28 high.
        FillRounded(p, QRectF(r.left() + 1, r.top() + 6, 3, r.height() - 12), 1.5, kAccent);
        return kAccentDark;
    case Look::Pressed:
        FillRounded(p, r, radius, Vertical(r, kAccent, kAccentDark));
        return Qt::white;
    case Look::Disabled: return QColor(168, 174, 182);
    }
    return kInk;
}

} // namespace

QColor PaintFace(QPainter& p, const QRectF& r, Face face, Look look, qreal radius) {
    p.save();
    QColor ink;
    switch (face) {
    case Face::Primary: ink = PaintPrimary(p, r, look, radius); break;
    case Face::Raised: ink = PaintRaised(p, r, look, radius); break;
    case Face::Ghost: ink = PaintGhost(p, r, look, radius); break;
    case Face::Bare: ink = PaintBare(p, r, look, radius, QColor(255, 255, 255, 40)); break;
    case Face::Close: ink = PaintBare(p, r, look, radius, kClose); break;
    case Face::Row: ink = PaintRow(p, r, look, radius); break;
    }
    p.restore();
    return ink;
}

QImage MakeStrip(const QImage& backdrop, Face face, qreal radius, const ContentPainter& content) {
    const int w = backdrop.width();
    const int h = backdrop.height();
    // The new image holds no defined pixels, but the backdrop covers each cell in full. An 84-wide
    // backdrop gives a 336-wide strip with cells at 0, 84, 168 and 252.
    QImage strip(4 * w, h, QImage::Format_RGB32);
    QPainter p(&strip);
    BeginPainter(p);
    const Look looks[] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.translate(k * w, 0);
        // Set after the translation, so it is in the cell's own coordinates; it keeps wide content
        // from running into the next look.
        p.setClipRect(0, 0, w, h);
        p.drawImage(0, 0, backdrop);
        const QRectF r(0, 0, w, h);
        const QColor ink = PaintFace(p, r, face, looks[k], radius);
        // An empty painter is allowed and gives a face with no content; calling an empty
        // std::function would throw.
        if (content) {
            content(p, looks[k] == Look::Pressed ? r.translated(0, 1) : r, ink, looks[k]);
        }
        p.restore();
    }
    return strip;
}

QImage Backdrop(const QImage& background, const QRect& r) {
    // copy() fills the parts of r outside the background with zero pixels, which show as black, so
    // r should lie fully inside.
    return background.copy(r).convertToFormat(QImage::Format_RGB32);
}

ContentPainter Caption(const QString& text, int pixelSize, bool bold) {
    // Captures by value, since the painter is called after this function has returned and its
    // arguments are gone.
    return [=](QPainter& p, const QRectF& r, const QColor& ink, Look) {
        PaintText(p, r, text, pixelSize, bold, ink);
    };
}

ContentPainter IconOnly(IconPainter icon, qreal iconSize) {
    return [=](QPainter& p, const QRectF& r, const QColor& ink, Look) {
        const QRectF box(r.center().x() - iconSize / 2, r.center().y() - iconSize / 2, iconSize,
                         iconSize);
        icon(p, box, ink);
    };
}

ContentPainter IconCaption(IconPainter icon, qreal iconSize, const QString& text, int pixelSize,
                           bool bold) {
    return [=](QPainter& p, const QRectF& r, const QColor& ink, Look) {
        // Must be the same font that PaintText uses, or the measured width and so the centring
        // would be off.
        const QFontMetricsF metrics(Font(pixelSize, bold));
        const qreal gap = std::round(iconSize * 0.4);
        const qreal total = iconSize + gap + metrics.horizontalAdvance(text);
        // Icon and caption are centred as one block, rounded so that the icon starts on a whole
        // pixel; a 16-pixel icon gets a gap of round(6.4) = 6.
        const qreal left = std::round(r.center().x() - total / 2);
        const qreal top = std::round(r.center().y() - iconSize / 2);
        icon(p, QRectF(left, top, iconSize, iconSize), ink);
        PaintText(p, QRectF(left + iconSize + gap, r.top(), r.right() - left, r.height()), text,
                  pixelSize, bold, ink, Qt::AlignLeft | Qt::AlignVCenter);
    };
}

} // namespace skin::kit
