#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <Qt>

class QLabel;
class QProgressBar;
class QWidget;

// The look the set-up wizard and the uninstaller share: a fixed window with a title bar and a
// minimise button, pages of one-line labels under a white header strip.
namespace installer {

inline constexpr Qt::WindowFlags kWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

inline const QColor kBodyGrey(235, 235, 235); // the body's grey, 15461355

// The application's name, style and palette, with `background` behind every window.
void SetUpApplication(const QString& name, const QColor& background);
// Title, icon, fixed client size, the 11 pixel font and the background colour.
void SetUpWindow(QWidget& window, const QString& title, int width, int height,
                 const QColor& background);

// A one-line label that shows its text as it is (folder names are never read as markup).
QLabel* Text(QWidget* parent, const QString& text, int x, int y, int width = 440);
// The white strip across the top of `page`: a bold title, a subtitle under it, an icon of
// `iconSize` pixels at the right, and a line under the strip.
void Header(QWidget* page, const QString& title, const QString& subtitle, int iconSize);
// Under the header: the caption, a label for the file at hand and the progress bar.
struct Progress {
    QLabel* file;
    QProgressBar* bar;
};
Progress ProgressLines(QWidget* page, const QString& caption);
// The line across `page` above its buttons.
void ButtonLine(QWidget* page);

// The programs' message boxes, captioned "Tip", through the prompt seam.
QMessageBox::StandardButton Tip(QWidget* parent, const QString& text,
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                QMessageBox::Icon icon = QMessageBox::NoIcon);

} // namespace installer
