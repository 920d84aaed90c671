/*
 * Paints the main window's background once and derives the images for its controls from it. A
 * button function names its rectangle in window coordinates, and Strip takes the background at
 * that place, so the button's image carries the right surroundings. The timeline, its fill column
 * and the markers start from pieces of the same background, while the range bar is plain colour.
 * Moving a control therefore means changing its rectangle here along with the place where the
 * window shows it.
 */
#include <QPainterPath>

#include "skin/icons.h"
#include "skin/paint_kit.h"
#include "skin/skin.h"

namespace skin {
namespace {

using namespace kit;

constexpr int kWidth = 790;
constexpr int kHeight = 530;
constexpr int kBarHeight = 27;
constexpr QRect kContent(10, 34, 768, 432); // light panel holding every control but the bottom row
constexpr int kColumnSplit = 503;           // between the player and the settings column

// x1 is exclusive: 514 to 770 gives 256 pixels, the width of the rule under the heading. A dark
// row above a white one reads as a groove.
void EtchedHorizontal(QPainter& p, int x0, int x1, int y) {
    p.fillRect(x0, y, x1 - x0, 1, kPanelBorder);
    p.fillRect(x0, y + 1, x1 - x0, 1, Qt::white);
}

QImage PaintMainBackground() {
    QImage img = NewCanvas(kWidth, kHeight);
    QPainter p(&img);
    BeginPainter(p);
    PaintChrome(p, img.rect());
    PaintTitleBar(p, kWidth, kBarHeight, QStringLiteral("Lumaflip"), true);
    PaintPanel(p, kContent, kPanel, kChromeLine, 7);
    p.fillRect(kColumnSplit, kContent.top() + 8, 1, kContent.height() - 16, kPanelBorder);
    p.fillRect(kColumnSplit + 1, kContent.top() + 8, 1, kContent.height() - 16, Qt::white);

    // Left column: the file row, the display and the player row.
    PaintBezel(p, QRect(20, 86, 478, 318));

    // Right column: section rules between the information, size, sampling, mode and effect groups.
    PaintText(p, QRectF(514, 44, 256, 22), QStringLiteral("VIDEO INFORMATION"), 10, true,
              kAccentDark, Qt::AlignLeft | Qt::AlignVCenter);
    p.fillRect(514, 66, 256, 1, kAccent);
    for (int y : {132, 284, 342, 408}) EtchedHorizontal(p, 514, 770, y);

    PaintWindowEdge(p, kWidth, kHeight);
    return img;
}

const QImage& Background() {
    // Painted on the first call and shared afterwards, so changes to it do not reach images
    // already made.
    static const QImage image = PaintMainBackground();
    return image;
}

QImage Strip(const QRect& place, Face face, qreal radius, const ContentPainter& content) {
    return MakeStrip(Backdrop(Background(), place), face, radius, content);
}

IconPainter PlayerIcon(PlayerButton button) {
    switch (button) {
    case PlayerButton::Play: return icons::Play;
    case PlayerButton::Pause: return icons::Pause;
    case PlayerButton::Stop: return icons::Stop;
    case PlayerButton::Previous: return icons::Previous;
    case PlayerButton::Next: return icons::Next;
    case PlayerButton::Capture: return icons::Camera;
    }
    // Reached only by a value outside the listed buttons. With no default case above, compilers
    // can warn when a new enumerator is left out.
    return icons::Play;
}

// Markers and the range bar move along rows of plain panel colour.
QImage Marker(const QColor& top, const QColor& bottom, const QColor& edge) {
    // Both markers use this one spot as background, which holds only while the rows they slide
    // along look the same everywhere.
    QImage img = Backdrop(Background(), QRect(273, 407, 11, 18));
    QPainter p(&img);
    BeginPainter(p);
    QPainterPath shape;
    // The half-pixel offsets centre the one-pixel edge on whole pixels, which keeps it sharp under
    // antialiasing.
    shape.addRoundedRect(QRectF(0.5, 0.5, 10, 11), 2.5, 2.5);
    QPainterPath tip;
    tip.moveTo(0.5, 9);
    tip.lineTo(10.5, 9);
    tip.lineTo(5.5, 17.6);
    tip.closeSubpath();
    // Body and tip overlap between y = 9 and 11.5; uniting them stops the edge pen from drawing
    // lines across the marker.
    shape = shape.united(tip);
    QLinearGradient g(0, 0, 0, 18);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawPath(shape);
    p.setPen(QPen(WithAlpha(Qt::white, 200), 1));
    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 8.5));
    return img;
}

} // namespace

QImage MainBackground() {
    return Background();
}

QImage ExitButtonStrip() {
    return Strip(QRect(730, 1, 45, 21), Face::Close, 4, IconOnly(icons::Cross, 14));
}

QImage MinimizeButtonStrip() {
    return Strip(QRect(703, 1, 27, 21), Face::Bare, 4, IconOnly(icons::Minimize, 14));
}

QImage MenuButtonStrip() {
    return Strip(QRect(631, 2, 30, 23), Face::Bare, 4, IconOnly(icons::Menu, 14));
}

QImage FacebookButtonStrip() {
    return Strip(QRect(599, 2, 30, 23), Face::Bare, 4, IconOnly(icons::SocialF, 14));
}

QImage OpenButtonStrip() {
    return Strip(QRect(369, 48, 112, 30), Face::Primary, 6,
                 IconCaption(icons::Film, 15, QStringLiteral("Load Video"), 12));
}

QImage PlayerButtonStrip(PlayerButton button) {
    // The enumerator's value is the button's slot, so reordering the enum moves the backgrounds.
    // Slots are 40 pixels apart: value 2 gives x = 105, and 34-pixel buttons leave gaps of 6.
    const int n = static_cast<int>(button);
    return Strip(QRect(25 + 40 * n, 418, 34, 31), Face::Raised, 5,
                 IconOnly(PlayerIcon(button), 14));
}

QImage EffectsButtonStrip() {
    return Strip(QRect(679, 421, 66, 25), Face::Raised, 5,
                 IconCaption(icons::Sparkle, 11, QStringLiteral("Effects"), 11));
}

QImage RunButtonStrip() {
    return Strip(QRect(641, 473, 108, 43), Face::Primary, 8,
                 IconCaption(icons::Play, 16, QStringLiteral("RUN"), 19));
}

QImage HelpButtonStrip() {
    // At y = 495 this lies below the light panel, which ends at 466, so the window chrome is
    // behind it, as it is for the other bottom-row buttons.
    return Strip(QRect(6, 495, 67, 21), Face::Ghost, 4,
                 IconCaption(icons::Help, 12, QStringLiteral("Help"), 11));
}

QImage HomeButtonStrip() {
    return Strip(QRect(91, 495, 67, 21), Face::Ghost, 4,
                 IconCaption(icons::Home, 12, QStringLiteral("Home"), 11));
}

QImage OutputFolderButtonStrip() {
    return Strip(QRect(299, 495, 30, 21), Face::Ghost, 4, IconOnly(icons::FolderOpen, 14));
}

// The groove fills rows 5..9 of columns 6..213, exactly where the fill column is stamped; all
// other rows are plain panel colour so that the stamps leave no seam.
namespace {
constexpr int kGrooveTop = 5;
constexpr int kGrooveRows = 5;

// row must be 0..4; nothing checks it. The darkest colour is at the top, which makes the groove
// look sunken.
QColor GrooveRow(int row) {
    const QColor rows[kGrooveRows] = {QColor(160, 168, 178), QColor(196, 202, 210),
                                      QColor(204, 209, 216), QColor(208, 213, 220),
                                      QColor(222, 226, 231)};
    return rows[row];
}

// Takes the same 0..4 as GrooveRow, so each fill colour replaces the groove colour of its row.
QColor FillRow(int row) {
    const QColor rows[kGrooveRows] = {kAccentDark, kAccentLight, Mix(kAccentLight, kAccent, 0.5),
                                      kAccent, Mix(kAccent, kAccentDark, 0.5)};
    return rows[row];
}
} // namespace

QImage Timeline() {
    QImage img = Backdrop(Background(), QRect(273, 426, 219, 15));
    QPainter p(&img);
    for (int r = 0; r < kGrooveRows; ++r) p.fillRect(6, kGrooveTop + r, 208, 1, GrooveRow(r));
    // Soft ends left and right of the track.
    for (int r = 1; r < kGrooveRows - 1; ++r) {
        // The end columns, 5 and 214, skip the first and last groove rows and are mixed half with
        // the panel, which rounds the corners.
        p.fillRect(5, kGrooveTop + r, 1, 1, Mix(GrooveRow(r), kPanel, 0.5));
        p.fillRect(214, kGrooveTop + r, 1, 1, Mix(GrooveRow(r), kPanel, 0.5));
    }
    return img;
}

QImage TimelineFill() {
    // One column, to be repeated along the groove. It is taken at the groove's first column, 273 +
    // 6 = 279, with the timeline's top and height, so its rows line up with the timeline's.
    QImage img = Backdrop(Background(), QRect(273 + 6, 426, 1, 15));
    for (int r = 0; r < kGrooveRows; ++r) img.setPixelColor(0, kGrooveTop + r, FillRow(r));
    return img;
}

QImage StartMarker() {
    return Marker(kAccentLight, kAccent, kAccentDark);
}

QImage EndMarker() {
    return Marker(QColor(108, 116, 128), QColor(70, 76, 86), QColor(44, 48, 55));
}

QImage RangeBar() {
    // Needs no background because the loops set every pixel, including those a new QImage leaves
    // undefined.
    QImage img(195, 4, QImage::Format_RGB32);
    const QColor rows[4] = {kAccentLight, kAccent, kAccent, kAccentDark};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 195; ++x) img.setPixelColor(x, y, rows[y]);
    return img;
}

} // namespace skin
