/*
 * Builds the open button, the path field and the black display at fixed places in the window, and
 * lets the open sequence change them. The path's text and colour can be read back and set
 * together, so a caller can show a new name and later restore the old one. The window is the Qt
 * parent and deletes the widgets.
 */
#include "ui/main_window/panels/file_row_panel.h"

#include <QFrame>
#include <QLineEdit>

#include "controls/picture_box.h"
#include "controls/zup_button.h"
#include "skin/skin.h"
#include "ui/main_window/panels/panel_layout.h"

FileRowPanel::FileRowPanel(QWidget& window) {
    openButton_ = panel_layout::imageButton(&window, skin::OpenButtonStrip(), QPoint(369, 48), true,
                                            QStringLiteral("Load a video file"));
    path_ = new QLineEdit(QStringLiteral("Please click \"Load Video\" to start."), &window);
    path_->setReadOnly(true);
    path_->setFrame(false);
    // A failed open clears the name; the hint then shows again.
    path_->setPlaceholderText(path_->text());
    path_->setGeometry(32, 53, 331, 21);
    QPalette silver = path_->palette();
    // palette() gives a copy to work on; the grey takes effect only when it is set back on the
    // field.
    silver.setColor(QPalette::Text, QColor(192, 192, 192));
    path_->setPalette(silver);

    displayFrame_ = new QFrame(&window);
    displayFrame_->setGeometry(20, 86, 478, 318);
    displayFrame_->setAutoFillBackground(true);
    displayFrame_->setStyleSheet(QStringLiteral("background: black;"));
    display_ = new TPictureBox(displayFrame_);
    // Coordinates count from the frame, the display's parent, so 0, 0 with the same size covers it
    // completely.
    display_->setGeometry(0, 0, 478, 318);
    QPalette hint = display_->palette();
    // Only the disabled group gets this grey; the colours of the enabled display stay as they
    // were.
    hint.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 156, 166));
    display_->setPalette(hint);
    display_->setEmptyText(QStringLiteral("Load a video to start"));
}

QString FileRowPanel::PathText() const {
    return path_->text();
}

QColor FileRowPanel::PathColour() const {
    // Read from the palette that ShowPath writes, so the result can be handed back to ShowPath
    // unchanged.
    return path_->palette().color(QPalette::Text);
}

void FileRowPanel::ShowPath(const QString& text, const QColor& colour) {
    QPalette palette = path_->palette();
    palette.setColor(QPalette::Text, colour);
    path_->setPalette(palette);
    path_->setText(text);
}

bool FileRowPanel::OpenEnabled() const {
    return openButton_->isEnabled();
}

void FileRowPanel::SetOpenEnabled(bool enabled) {
    openButton_->setEnabled(enabled);
}

void FileRowPanel::SetDisplayCursor(Qt::CursorShape shape) {
    // A cursor set on the display hides the window's own, so a wait cursor has to be set here as
    // well as on the window.
    display_->setCursor(shape);
}
