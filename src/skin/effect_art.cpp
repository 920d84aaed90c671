// The effect chooser, its twelve rows and the effect thumbnails. Each thumbnail is one small
// landscape with its effect applied, so the icons read as previews of the effects.

#include <QPainterPath>
#include <algorithm>
#include <cstdint>

#include "skin/icons.h"
#include "skin/paint_kit.h"
#include "skin/skin.h"

namespace skin {
namespace {

using namespace kit;

// The position in this table is the effect's index: the same number selects the case in
// ApplyIconEffect and the row in EffectStrip, so names and cases must be reordered together. Too
// few names would leave null pointers at the end without a compile error.
constexpr const char* kEffectNames[kEffectCount] = {
    "None",    "Black/White", "GrayScale", "Emboss", "Invert", "Blur",
    "Sharpen", "Noise",       "Brighten",  "Red",    "Green",  "Blue",
};

bool ValidEffect(int index) {
    return index >= 0 && index < kEffectCount;
}

// Drawn back to front on a 32-unit grid; at 16 pixels each unit is half a pixel. The sky covers
// the whole square first, which matters because a new QImage holds undefined pixels.
QImage Scene(int size) {
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    BeginPainter(p);
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient sky(0, 0, 0, 20);
    sky.setColorAt(0, QColor(60, 140, 220));
    sky.setColorAt(1, QColor(200, 228, 246));
    p.fillRect(QRectF(0, 0, 32, 32), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 150, 50));
    p.drawEllipse(QPointF(22.5, 9), 4.6, 4.6);
    QPainterPath far;
    far.moveTo(0, 22);
    far.lineTo(8, 12);
    far.lineTo(14, 18);
    far.lineTo(19, 14);
    far.lineTo(32, 24);
    far.lineTo(32, 32);
    far.lineTo(0, 32);
    far.closeSubpath();
    p.setBrush(QColor(100, 120, 160));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(0, 25);
    near.cubicTo(10, 20, 20, 22, 32, 27);
    near.lineTo(32, 32);
    near.lineTo(0, 32);
    near.closeSubpath();
    QLinearGradient grass(0, 21, 0, 32);
    grass.setColorAt(0, QColor(110, 196, 70));
    grass.setColorAt(1, QColor(50, 130, 40));
    p.setBrush(grass);
    p.drawPath(near);
    p.setBrush(QColor(220, 50, 50));
    p.drawRect(QRectF(6, 22.5, 3.5, 3));
    return img;
}

// The weights add up to 256, so the shift by 8 returns to 0..255: white gives 255, pure red 77 *
// 255 >> 8 = 76.
int Luma(QRgb c) {
    return (77 * qRed(c) + 150 * qGreen(c) + 29 * qBlue(c)) >> 8;
}
int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

// Rewrites the image in place, row by row. It must hold 32 bits per pixel because the rows are
// read as QRgb. The OR forces alpha to 255, so f may return any alpha, as the plain ~c of the
// inversion does.
template <typename F> void MapPixels(QImage& img, F f) {
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) row[x] = f(row[x]) | 0xff000000u;
    }
}

// Sums a 3 x 3 neighbourhood with the given weights, edges repeated.
QImage Convolve(const QImage& src, const int (&k)[9], int divisor, int bias) {
    QImage out(src.size(), QImage::Format_RGB32);
    const int w = src.width();
    const int h = src.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = -1; j <= 1; ++j) {
                for (int i = -1; i <= 1; ++i) {
                    const QRgb c =
                        src.pixel(std::clamp(x + i, 0, w - 1), std::clamp(y + j, 0, h - 1));
                    const int weight = k[(j + 1) * 3 + (i + 1)];
                    r += weight * qRed(c);
                    g += weight * qGreen(c);
                    b += weight * qBlue(c);
                }
            }
            // The bias is added after the division and the clamp comes last, so negative sums
            // survive until then: with divisor 1 and bias 128, a sum of -40 ends as 88.
            out.setPixel(x, y,
                         qRgb(Clamp(r / divisor + bias), Clamp(g / divisor + bias),
                              Clamp(b / divisor + bias)));
        }
    }
    return out;
}

QImage Gray(QImage img) {
    MapPixels(img, [](QRgb c) {
        const int l = Luma(c);
        return qRgb(l, l, l);
    });
    return img;
}

QImage ApplyIconEffect(QImage img, int index) {
    switch (index) {
    case 1:
        MapPixels(img, [](QRgb c) { return Luma(c) > 127 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
        return img;
    case 2: return Gray(img);
    case 3: {
        // Lower right minus upper left. The weights add up to zero, so a flat area becomes the
        // bias, 128, and brightness changes along that diagonal turn lighter or darker.
        const int k[9] = {-1, 0, 0, 0, 0, 0, 0, 0, 1};
        return Convolve(Gray(img), k, 1, 128);
    }
    case 4: MapPixels(img, [](QRgb c) { return ~c; }); return img;
    case 5: {
        // The weights add up to 16, the divisor, so overall brightness holds. The second pass
        // widens the blur.
        const int k[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
        return Convolve(Convolve(img, k, 16, 0), k, 16, 0);
    }
    case 6: {
        // 6 - 4 = 2 equals the divisor, so flat areas keep their colour while a pixel unlike its
        // four neighbours is pushed further from them.
        const int k[9] = {0, -1, 0, -1, 6, -1, 0, -1, 0};
        return Convolve(img, k, 2, 0);
    }
    case 7: {
        std::uint32_t seed = 12345; // fixed: the icon must not change between runs
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            // The remainder is 0..96, so each call yields -48..48. The seed is captured by
            // reference and advances on each call, three times per pixel.
            return static_cast<int>((seed >> 16) % 97) - 48;
        };
        MapPixels(img, [&](QRgb c) {
            return qRgb(Clamp(qRed(c) + next()), Clamp(qGreen(c) + next()),
                        Clamp(qBlue(c) + next()));
        });
        return img;
    }
    case 8:
        MapPixels(img, [](QRgb c) {
            // Moves a channel 45% of its way to 255, so no clamp is needed: 0 becomes 114, 100
            // becomes 169 and 255 stays.
            auto up = [](int v) { return v + (255 - v) * 45 / 100; };
            return qRgb(up(qRed(c)), up(qGreen(c)), up(qBlue(c)));
        });
        return img;
    case 9:
        MapPixels(img, [](QRgb c) { return qRgb(qRed(c), qGreen(c) / 4, qBlue(c) / 4); });
        return img;
    case 10:
        MapPixels(img, [](QRgb c) { return qRgb(qRed(c) / 4, qGreen(c), qBlue(c) / 4); });
        return img;
    case 11:
        MapPixels(img, [](QRgb c) { return qRgb(qRed(c) / 4, qGreen(c) / 4, qBlue(c)); });
        return img;
    default: return img;
    }
}

QImage Faded(QImage img) {
    MapPixels(img, [](QRgb c) {
        // Squeezes brightness into 150..240; with 4 added, blue peaks at 244 and cannot overflow.
        const int l = 150 + Luma(c) * 90 / 255;
        return qRgb(l, l, l + 4);
    });
    return img;
}

QImage PaintChooserBackground() {
    QImage img = NewCanvas(202, 529);
    QPainter p(&img);
    BeginPainter(p);
    PaintChrome(p, img.rect());
    PaintTitleBar(p, 202, kTitleHeight, QString(), false);
    icons::Sparkle(p, QRectF(11, 5, 14, 14), kAccentLight);
    PaintText(p, QRectF(32, 0, 110, kTitleHeight - 1), QStringLiteral("Effects"), 12, true,
              kChromeInk, Qt::AlignLeft | Qt::AlignVCenter);
    PaintPanel(p, QRectF(2, kTitleHeight + 1, 198, 502), kPanel, kChromeLine, 5);
    PaintText(p, QRectF(4, 508, 194, 16), QStringLiteral("Click an effect to apply it"), 10, false,
              kMutedInk);
    PaintWindowEdge(p, 202, 529);
    return img;
}

const QImage& ChooserBackground() {
    // Painted on the first call, then reused by the row strips. Painting text needs a
    // QGuiApplication, so that must exist before the first call.
    static const QImage image = PaintChooserBackground();
    return image;
}

} // namespace

QImage EffectIcon(int index, int size) {
    if (!ValidEffect(index) || size <= 0) return QImage();
    QImage img = ApplyIconEffect(Scene(size), index);
    // The frame goes on after the effect, so its colour is the same in all thumbnails. The outline
    // covers one pixel more than the given width, hence size - 1.
    QPainter p(&img);
    p.setPen(QColor(58, 63, 71));
    p.drawRect(0, 0, size - 1, size - 1);
    return img;
}

QImage EffectChooserBackground() {
    return ChooserBackground();
}

QImage EffectStrip(int index) {
    if (!ValidEffect(index)) return QImage();
    const QImage icon = EffectIcon(index, 32);
    const QString name = QString::fromLatin1(kEffectNames[index]);
    auto content = [&](QPainter& p, const QRectF& r, const QColor& ink, Look look) {
        p.drawImage(QPointF(r.left() + 8, r.top() + 4),
                    look == Look::Disabled ? Faded(icon) : icon);
        PaintText(p, QRectF(r.left() + 50, r.top(), r.width() - 54, 40), name, 13, true, ink,
                  Qt::AlignLeft | Qt::AlignVCenter);
        if (look == Look::Normal || look == Look::Disabled)
            p.fillRect(QRectF(r.left() + 50, r.top() + 39, r.width() - 58, 1), kCardBorder);
    };
    // Must match the row's place in the chooser, so that the right background lies behind it. Row
    // 0 starts at y = 28; row 11 starts at 468 and ends at 508, where the hint text begins.
    return MakeStrip(Backdrop(ChooserBackground(), QRect(4, 28 + 40 * index, 192, 40)), Face::Row,
                     5, content);
}

} // namespace skin
