/*
 * Offers the choice between the original image folder and a folder of the user's own, and keeps
 * the look of the controls in line with it. The radio buttons hold the choice and the edit holds
 * the path; no copy of either is kept. Each change of choice runs one of two handlers that grey
 * the other option and switch the edit and its button on or off. The folder dialog and SetFolder
 * write to the same edit that Folder reads.
 */
#include "ui/output_window/destination_panel.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "platform/prompts.h"
#include "skin/skin.h"
#include "ui/output_window/panel_layout.h"

using namespace output_layout;

namespace {

const QColor kGreyCaption(158, 158, 158);

// Both roles are set so that the colour holds whichever of them a style uses for the text. The
// rest of the widget's palette is kept.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace

DestinationPanel::DestinationPanel(QWidget* window) : QObject(window), window_(window) {
    caption_ = label(window, QStringLiteral("Destination Folder :"), 24, 336, true);
    originalFolderOption_ =
        radio(window, QStringLiteral("Original Image Folder"), QPoint(32, 356), true);
    toFolderOption_ = radio(window, QStringLiteral("To Folder "), QPoint(32, 377));
    folderEdit_ = new QLineEdit(window);
    folderEdit_->setGeometry(111, 376, 282, 19);
    folderButton_ = imageButton(window, skin::FolderButtonStrip(), QPoint(400, 376), false,
                                QStringLiteral("Choose the folder"));
    // Never shown by this class: it only holds the picture from which folderEditClicked repaints
    // the button.
    folderButtonFace_ = new TZUPImage(window);
    folderButtonFace_->setGeometry(272, 336, 80, 20);
    folderButtonFace_->setPicture(skin::FolderButtonStrip());
    folderButtonFace_->hide();

    // A switch toggles both radio buttons, one off and one on; only the one going on acts.
    connect(originalFolderOption_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) originalFolderChosen();
    });
    connect(toFolderOption_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) toFolderChosen();
    });
    // QLineEdit has no signal for a click, so presses are caught in eventFilter.
    folderEdit_->installEventFilter(this);
    connect(folderButton_, &TZUPButton::OnClick, this, &DestinationPanel::ChooseFolder);
    originalFolderChosen(); // the edit and its button wait for "To Folder "
}

bool DestinationPanel::ToFolder() const {
    return toFolderOption_->isChecked();
}

// The wanted button is checked rather than the other cleared, because Qt does not let the checked
// button of an exclusive set be unchecked directly. The toggled signal then runs the matching
// handler.
void DestinationPanel::SetToFolder(bool toFolder) {
    (toFolder ? toFolderOption_ : originalFolderOption_)->setChecked(true);
}

QString DestinationPanel::Folder() const {
    return folderEdit_->text();
}

void DestinationPanel::SetFolder(const QString& folder) {
    folderEdit_->setText(folder);
}

QWidget* DestinationPanel::FolderButton() const {
    return folderButton_;
}

// The choice not taken is greyed; "To Folder " enables the edit and its button.
void DestinationPanel::originalFolderChosen() {
    if (!originalFolderOption_->isChecked()) return;
    setTextColour(toFolderOption_, kGreyCaption);
    setTextColour(originalFolderOption_, Qt::black);
    folderEdit_->setEnabled(false);
    folderButton_->setEnabled(false);
}

void DestinationPanel::toFolderChosen() {
    if (!toFolderOption_->isChecked()) return;
    setTextColour(originalFolderOption_, kGreyCaption);
    setTextColour(toFolderOption_, Qt::black);
    // Enabling comes before setFocus, since a disabled widget cannot take the focus.
    folderEdit_->setEnabled(true);
    folderEdit_->setFocus();
    folderButton_->setEnabled(true);
}

void DestinationPanel::folderEditClicked() {
    // Under the other choice a press must leave the button's picture alone.
    if (!toFolderOption_->isChecked()) return;
    toFolderChosen();
    QImage& face = folderButton_->pictureCanvas();
    QPainter painter(&face);
    // Copies the top left 20 x 20 pixels of the hidden picture onto the same corner of the
    // button's own canvas. The canvas is held by reference, so the button needs the update() below
    // to show the change.
    painter.drawImage(QPoint(0, 0), folderButtonFace_->Picture().toImage(), QRect(0, 0, 20, 20));
    painter.end();
    folderButton_->update();
}

void DestinationPanel::ChooseFolder() {
    platform::FolderRequest request;
    request.parent = window_;
    request.title = QStringLiteral("Destination Folder");
    // Start where the edit points when that folder exists, else in the home folder.
    const QString typed = folderEdit_->text().trimmed();
    // The empty test is needed because QDir takes an empty path for the current directory, which
    // would pass exists().
    request.folder = !typed.isEmpty() && QDir(typed).exists() ? typed : QDir::homePath();
    // Without a chosen folder the typed text stays. On Windows the separators become backslashes.
    if (const auto chosen = platform::Prompts().chooseFolder(request))
        folderEdit_->setText(QDir::toNativeSeparators(*chosen));
}

bool DestinationPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == folderEdit_ && event->type() == QEvent::MouseButtonPress) folderEditClicked();
    // The press is only observed: the base class returns false, so the edit still handles it and
    // places its cursor.
    return QObject::eventFilter(watched, event);
}
