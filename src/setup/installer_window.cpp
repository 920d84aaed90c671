/*
 * Builds the plain widget pieces that pages are put together from: palette, fixed window, header
 * strip, lines, progress area and message box. Everything sits at absolute pixel positions without
 * layouts, and page->width() is read once while a piece is built, so a page needs its final size
 * before Header or a line is added. Each child widget is created with a parent, which deletes it;
 * the returned pointers are for changing a widget later and do not pass ownership.
 */
#include "setup/installer_window.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStyleFactory>

#include "platform/prompts.h"
#include "skin/skin.h"

namespace installer {

namespace {

constexpr int kHeaderHeight = 58;

void Line(QWidget* page, int y) {
    auto* line = new QFrame(page);
    line->setGeometry(0, y, page->width(), 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
}

// Without the auto-fill flag a child widget paints no background of its own, and the parent's
// colour would show through the new palette entry.
void Fill(QWidget& widget, const QColor& colour) {
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

} // namespace

void SetUpApplication(const QString& name, const QColor& background) {
    QApplication::setApplicationName(name);
    // The style goes in before the palette, so that the palette set here has the last word on
    // colours.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = skin::WidgetPalette();
    palette.setColor(QPalette::Window, background);
    QApplication::setPalette(palette);
}

void SetUpWindow(QWidget& window, const QString& title, int width, int height,
                 const QColor& background) {
    window.setWindowTitle(title);
    window.setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(32))));
    window.setFixedSize(width, height);
    QFont font = window.font();
    // Pixels, not points: labels are 16 pixels high whatever the screen's resolution, and child
    // widgets inherit this size.
    font.setPixelSize(11);
    window.setFont(font);
    Fill(window, background);
}

QLabel* Text(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(x, y, width, 16);
    return label;
}

void Header(QWidget* page, const QString& title, const QString& subtitle, int iconSize) {
    auto* strip = new QWidget(page);
    strip->setGeometry(0, 0, page->width(), kHeaderHeight);
    Fill(*strip, Qt::white);
    QLabel* titleLabel = Text(strip, title, 20, 10, 400);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    Text(strip, subtitle, 34, 28, 400);
    auto* icon = new QLabel(strip);
    // Centred in the strip and 12 pixels from the right edge: a 48 pixel icon on a 496 pixel page
    // lands at x 436, y 5.
    icon->setGeometry(page->width() - iconSize - 12, (kHeaderHeight - iconSize) / 2, iconSize,
                      iconSize);
    icon->setPixmap(QPixmap::fromImage(skin::AppIcon(iconSize)));
    Line(page, kHeaderHeight);
}

Progress ProgressLines(QWidget* page, const QString& caption) {
    Text(page, caption, 20, 80);
    // The bar keeps Qt's default range of 0 to 100 until a caller sets another.
    Progress progress{Text(page, QString(), 20, 100, 456), new QProgressBar(page)};
    progress.bar->setGeometry(20, 124, 410, 17);
    progress.bar->setTextVisible(false);
    return progress;
}

void ButtonLine(QWidget* page) {
    Line(page, 313);
}

QMessageBox::StandardButton Tip(QWidget* parent, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    platform::MessageRequest request;
    request.parent = parent;
    request.title = QStringLiteral("Tip");
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    return platform::Prompts().message(request);
}

} // namespace installer
