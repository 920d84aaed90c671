/*
 * Paints the output window's background and its button strips. The background is painted once and
 * kept, and each strip is cropped from that same picture, so a button blends in only when the
 * window places it at the rectangle given here. Strip() passes the crop to the kit, which adds the
 * face and the content for the four looks. To move a button, change its rectangle here and its
 * position in the window together.
 */
#include "skin/icons.h"
#include "skin/paint_kit.h"
#include "skin/skin.h"

namespace skin {
namespace {

using namespace kit;

constexpr int kWidth = 457;
constexpr int kHeight = 619;

QImage PaintOutputBackground() {
    QImage img = NewCanvas(kWidth, kHeight);
    QPainter p(&img);
    BeginPainter(p);
    PaintChrome(p, img.rect());
    PaintTitleBar(p, kWidth, kTitleHeight, QStringLiteral("Output Settings"), true);
    PaintPanel(p, QRectF(6, kTitleHeight + 4, kWidth - 12, kHeight - kTitleHeight - 10), kPanel,
               kChromeLine, 6);

    // Frames: the two groups of end buttons around the preview, the strip below.
    PaintText(p, QRectF(40, 58, 91, 16), QStringLiteral("Front"), 11, true, kMutedInk);
    PaintText(p, QRectF(324, 58, 91, 16), QStringLiteral("End"), 11, true, kMutedInk);
    PaintBezel(p, QRect(178, 71, 100, 75));
    PaintBezel(p, QRect(14, 178, 427, 95));

    // Rules above the destination and the progress sections.
    for (int y : {326, 511}) {
        // A dark row with a white row right under it reads as an engraved line: 326 and 327, then
        // 511 and 512.
        p.fillRect(14, y, kWidth - 28, 1, kPanelBorder);
        p.fillRect(14, y + 1, kWidth - 28, 1, Qt::white);
    }
    PaintWindowEdge(p, kWidth, kHeight);
    return img;
}

const QImage& Background() {
    // Built on the first call rather than at program start, because drawing the title and labels
    // needs a QGuiApplication.
    static const QImage image = PaintOutputBackground();
    return image;
}

QImage Strip(const QRect& place, Face face, qreal radius, const ContentPainter& content) {
    return MakeStrip(Backdrop(Background(), place), face, radius, content);
}

struct FrameEditLook {
    // Serves both as the crop of the background and as the button's size: 39 wide gives a strip of
    // 4 x 39 = 156.
    QRect place;
    const char16_t* caption;
};

FrameEditLook LookOf(FrameEdit edit) {
    switch (edit) {
    case FrameEdit::AddOneFront: return {QRect(40, 78, 39, 28), u"+1"};
    case FrameEdit::AddTenFront: return {QRect(92, 78, 39, 28), u"+10"};
    case FrameEdit::RemoveOneFront: return {QRect(40, 111, 39, 28), u"\u22121"};
    case FrameEdit::RemoveTenFront: return {QRect(92, 111, 39, 28), u"\u221210"};
    case FrameEdit::AddOneEnd: return {QRect(324, 78, 39, 28), u"+1"};
    case FrameEdit::AddTenEnd: return {QRect(376, 78, 39, 28), u"+10"};
    case FrameEdit::RemoveOneEnd: return {QRect(324, 111, 39, 28), u"\u22121"};
    case FrameEdit::RemoveTenEnd: return {QRect(376, 111, 39, 28), u"\u221210"};
    }
    return {QRect(40, 78, 39, 28), u"+1"};
}

} // namespace

QImage OutputBackground() {
    return Background();
}

QImage StartButtonStrip() {
    // Positions are taken from r, so icon and caption move down together when MakeStrip shifts r
    // for the pressed look.
    auto content = [](QPainter& p, const QRectF& r, const QColor& ink, Look) {
        icons::Play(p, QRectF(r.center().x() - 13, r.top() + 17, 26, 26), ink);
        PaintText(p, QRectF(r.left(), r.top() + 46, r.width(), 20), QStringLiteral("Start"), 14,
                  true, ink);
    };
    // Radius 42 is half of 84, which turns the rounded square into a circle.
    return Strip(QRect(354, 522, 84, 84), Face::Primary, 42, content);
}

QImage StopButtonStrip() {
    auto content = [](QPainter& p, const QRectF& r, const QColor& ink, Look) {
        // Centred 30 pixels below the top like the Start icon (19 + 11 and 17 + 13), so the icon
        // doesn't jump when one strip replaces the other.
        icons::Stop(p, QRectF(r.center().x() - 11, r.top() + 19, 22, 22), ink);
        PaintText(p, QRectF(r.left(), r.top() + 46, r.width(), 20), QStringLiteral("Stop"), 14,
                  true, ink);
    };
    return Strip(QRect(354, 522, 84, 84), Face::Primary, 42, content);
}

QImage FolderButtonStrip() {
    return Strip(QRect(400, 376, 20, 20), Face::Raised, 3, IconOnly(icons::Folder, 14));
}

QImage PreviewPlayButtonStrip() {
    return Strip(QRect(366, 287, 29, 28), Face::Raised, 5, IconOnly(icons::Play, 12));
}

QImage PreviewStopButtonStrip() {
    return Strip(QRect(401, 287, 29, 28), Face::Raised, 5, IconOnly(icons::Stop, 12));
}

QImage FrameEditButtonStrip(FrameEdit edit) {
    const FrameEditLook look = LookOf(edit);
    return Strip(look.place, Face::Raised, 5, Caption(QString::fromUtf16(look.caption), 12));
}

} // namespace skin
