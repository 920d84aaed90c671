#pragma once

// Drawing pieces shared by the skin's pictures: colours, fonts, panels, title bars, button faces
// and the strip builder. Internal to src/skin.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

namespace skin::kit {

// Colours of the look. The panels are flat so that small pictures laid on them (markers,
// timeline, buttons) match the pixels around them exactly.
inline const QColor kAccent{31, 143, 204};
inline const QColor kAccentLight{74, 170, 224};
inline const QColor kAccentDark{18, 104, 156};
inline const QColor kChromeTop{50, 53, 59};
inline const QColor kChromeBottom{31, 33, 37};
inline const QColor kChromeLine{18, 19, 22};
inline const QColor kTitleTop{44, 47, 53};
inline const QColor kTitleBottom{34, 36, 41};
inline const QColor kPanel{233, 236, 240};
inline const QColor kPanelBorder{186, 193, 202};
inline const QColor kCard{244, 246, 248};
inline const QColor kCardBorder{210, 215, 222};
inline const QColor kInk{32, 36, 42};
inline const QColor kMutedInk{108, 116, 128};
inline const QColor kChromeInk{222, 226, 232};
inline const QColor kClose{214, 72, 63};

constexpr int kTitleHeight = 24;

QColor Mix(const QColor& a, const QColor& b, double t);
QColor WithAlpha(const QColor& c, int alpha);

QFont Font(int pixelSize, bool bold = false);

QImage NewCanvas(int width, int height); // opaque, filled with the panel colour
void BeginPainter(QPainter& p);          // antialiasing and smooth pixmap transforms on

// Title-bar rows share one vertical profile on every window, so one close-button strip fits all.
QColor TitleRowColor(int y);
void PaintChrome(QPainter& p, const QRect& r); // vertical graphite gradient
void PaintTitleBar(QPainter& p, int width, int height, const QString& title, bool withIcon);
// A rounded panel with a 1-px border: the light panels where controls sit.
void PaintPanel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
                qreal radius = 6);
// A dark frame around a black area that a widget covers (display, preview, strip).
void PaintBezel(QPainter& p, const QRect& inner);
// The outline of a borderless window, just inside its 9 x 9 rounded region (which starts at 1, 1).
void PaintWindowEdge(QPainter& p, int width, int height);

void PaintText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold,
               const QColor& colour, int flags = Qt::AlignCenter);

enum class Look { Normal, Hover, Pressed, Disabled };
enum class Face {
    Primary, // accent button on any background
    Raised,  // light button on a panel
    Ghost,   // outlined button on the dark chrome
    Bare,    // icon only on the dark chrome, filled on hover (title-bar buttons)
    Close,   // like Bare, red on hover
    Row,     // list row of the effect chooser: flat at rest, a card on hover
};

// Paints the face into r and returns the colour for the icon or caption on it.
QColor PaintFace(QPainter& p, const QRectF& r, Face face, Look look, qreal radius);

using ContentPainter =
    std::function<void(QPainter& p, const QRectF& r, const QColor& ink, Look look)>;

// Builds a four-look strip: each look is the backdrop (the window's pixels under the button),
// then the face, then the content (shifted down 1 pixel when pressed).
QImage MakeStrip(const QImage& backdrop, Face face, qreal radius, const ContentPainter& content);

// Crops r out of a window's background: the backdrop for a button placed at r.
QImage Backdrop(const QImage& background, const QRect& r);

// Content painters for a caption alone, or an icon with a caption to its right.
ContentPainter Caption(const QString& text, int pixelSize, bool bold = true);
using IconPainter = std::function<void(QPainter& p, const QRectF& box, const QColor& ink)>;
ContentPainter IconOnly(IconPainter icon, qreal iconSize);
ContentPainter IconCaption(IconPainter icon, qreal iconSize, const QString& text, int pixelSize,
                           bool bold = true);

} // namespace skin::kit
