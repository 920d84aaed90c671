// The splash, the about box, the message dialog with its button sheet, the shared title-bar close
// button and the program icon.

#include <QRadialGradient>

#include "skin/icons.h"
#include "skin/paint_kit.h"
#include "skin/skin.h"

namespace skin {
namespace {

using namespace kit;

// A dialog: graphite body, the common title bar, a light panel below it.
QImage DialogFrame(int width, int height, const QString& title) {
    QImage img = NewCanvas(width, height);
    QPainter p(&img);
    BeginPainter(p);
    PaintChrome(p, img.rect());
    PaintTitleBar(p, width, kTitleHeight, title, true);
    // The panel keeps 5 px of graphite at the left, right and bottom and 4 px under the title bar,
    // hence the height less 9 (4 + 5). The window edge is painted last so that nothing covers it.
    PaintPanel(p, QRectF(5, kTitleHeight + 4, width - 10, height - kTitleHeight - 9), kPanel,
               kChromeLine, 6);
    PaintWindowEdge(p, width, height);
    return img;
}

// A row's place in the table is its place in the sheet: y 58 is row 2, "Ok", and y 174 is row 6,
// "Yes all". Moving an entry would put another caption on the dialog's buttons.
struct SheetRow {
    const char* caption;
    bool primary;
};

// Nine rows of 29 pixels; the dialog draws the rows at y 58, 87, 174 and 203.
constexpr SheetRow kSheetRows[9] = {
    {"Yes", true},    {"Open", false},    {"Ok", true},  {"Cancel", false}, {"Save", true},
    {"Retry", false}, {"Yes all", false}, {"No", false}, {"Close", false},
};

} // namespace

QImage CloseButtonStrip() {
    // All title bars share their row colours; the dialogs place this button at top 0 or 1.
    QImage backdrop(45, 19, QImage::Format_RGB32);
    // Each pixel row takes the title bar's colour one row further down, because a button placed at
    // top 1, as in the about box, has its row 0 over title row 1. The button then blends into the
    // gradient without needing transparency.
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixelColor(x, y, TitleRowColor(y + 1));
    return MakeStrip(backdrop, Face::Close, 4, IconOnly(icons::Cross, 13));
}

QImage Splash() {
    QImage img = NewCanvas(390, 217);
    QPainter p(&img);
    BeginPainter(p);
    PaintChrome(p, img.rect());
    QRadialGradient glow(QPointF(80, 80), 190);
    glow.setColorAt(0, WithAlpha(kAccent, 90));
    glow.setColorAt(1, WithAlpha(kAccent, 0));
    p.fillRect(img.rect(), glow);

    icons::Logo(p, QRectF(34, 46, 76, 76));
    PaintText(p, QRectF(128, 46, 250, 48), QStringLiteral("Lumaflip"), 40, true, Qt::white,
              Qt::AlignLeft | Qt::AlignVCenter);
    PaintText(p, QRectF(131, 94, 250, 22), QStringLiteral("Video to GIF, stills and TV Wall"), 13,
              false, QColor(176, 186, 198), Qt::AlignLeft | Qt::AlignVCenter);

    // A strip of frames along the bottom, brightening towards the right like a fade.
    p.fillRect(0, 152, 390, 44, QColor(20, 21, 24));
    p.setPen(Qt::NoPen);
    // Sprocket holes every 28 px, above and below the frames; the last pair starts at 6 + 13 * 28
    // = 370 and ends at 382, level with the last frame.
    for (int i = 0; i < 14; ++i) {
        p.setBrush(QColor(36, 38, 43));
        p.drawRect(QRectF(6 + i * 28, 155, 12, 4));
        p.drawRect(QRectF(6 + i * 28, 189, 12, 4));
    }
    // Seven frames 50 px wide with 4 px gaps. t runs from 0 to 1, so frame 0 is plain grey, frame
    // 3 (t = 0.5) is halfway and frame 6 has the full accent; dividing by 6.0 keeps the fraction
    // that integer division would drop.
    for (int i = 0; i < 7; ++i) {
        const double t = i / 6.0;
        QLinearGradient g(0, 162, 0, 186);
        g.setColorAt(0, Mix(QColor(52, 56, 63), kAccentLight, t));
        g.setColorAt(1, Mix(QColor(40, 43, 49), kAccentDark, t));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8 + i * 54, 162, 50, 25), 3, 3);
    }
    p.setPen(QPen(kAccent, 2));
    p.drawLine(QPointF(0, 151), QPointF(390, 151));
    p.setPen(QPen(kChromeLine, 1));
    // Without this the outline below would be filled with the last frame's gradient and hide the
    // whole picture. The half-pixel offset centres the 1 px pen on the outermost pixels.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 389, 216));
    return img;
}

QImage AboutBackground() {
    // The size must match the about box, which shows this picture at 400 by 234 and lays its own
    // labels over it from y 124, below the text painted here.
    QImage img = DialogFrame(400, 234, QStringLiteral("About Lumaflip"));
    QPainter p(&img);
    BeginPainter(p);
    icons::Logo(p, QRectF(36, 56, 72, 72));
    PaintText(p, QRectF(138, 42, 250, 40), QStringLiteral("Lumaflip"), 28, true, kInk,
              Qt::AlignLeft | Qt::AlignVCenter);
    PaintText(p, QRectF(140, 80, 250, 18), QStringLiteral("Video to GIF and picture converter"), 11,
              false, kMutedInk, Qt::AlignLeft | Qt::AlignVCenter);
    return img;
}

namespace {

QImage MessageBackgroundWith(bool error) {
    QImage img = DialogFrame(363, 197, QStringLiteral("Lumaflip"));
    QPainter p(&img);
    BeginPainter(p);
    if (error)
        icons::Error(p, QRectF(16, 62, 30, 30), kClose);
    else
        icons::Info(p, QRectF(16, 62, 30, 30), kAccent);
    // A dark line directly above a white one reads as an engraved groove, with 14 px left free at
    // either side.
    p.fillRect(14, 136, 335, 1, kPanelBorder);
    p.fillRect(14, 137, 335, 1, Qt::white);
    return img;
}

} // namespace

QImage MessageBackground() {
    return MessageBackgroundWith(false);
}

QImage ErrorMessageBackground() {
    return MessageBackgroundWith(true);
}

QImage ProgressBackground(int width, int height) {
    return DialogFrame(width, height, QStringLiteral("Please waiting..."));
}

QImage DialogButtonSheet() {
    QImage sheet(4 * kDialogCellWidth, 9 * kDialogCellHeight, QImage::Format_RGB32);
    // The faces are inset by 1 px and have rounded corners, and the format has no alpha, so the
    // gaps must already hold the colour of the dialog panel.
    sheet.fill(kPanel);
    QPainter p(&sheet);
    BeginPainter(p);
    // The order fixes the columns: a button's state selects its picture by x, from 0 for normal to
    // three cell widths for disabled.
    const Look looks[] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QRectF cell(col * kDialogCellWidth, row * kDialogCellHeight, kDialogCellWidth,
                              kDialogCellHeight);
            const Face face = kSheetRows[row].primary ? Face::Primary : Face::Raised;
            // The face goes down first and returns the ink that suits it; a pressed caption then
            // sits 1 px lower to look pushed in.
            const QColor ink = PaintFace(p, cell.adjusted(1, 1, -1, -1), face, looks[col], 5);
            const QRectF text = looks[col] == Look::Pressed ? cell.translated(0, 1) : cell;
            PaintText(p, text, QString::fromLatin1(kSheetRows[row].caption), 12, true, ink);
        }
    }
    return sheet;
}

QImage AppIcon(int size) {
    if (size <= 0) return QImage();
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the logo is drawn over it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    BeginPainter(p);
    icons::Logo(p, QRectF(0, 0, size, size));
    return img;
}

} // namespace skin
