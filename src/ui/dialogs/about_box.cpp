/*
 * Builds a frameless about dialog from a painted background with live widgets laid over it. Having
 * no system title bar, it supplies its own: a left press on the background starts a window drag,
 * and the close button closes the dialog. The link label passes its own text on to be opened as a
 * web address.
 */
#include "ui/dialogs/about_box.h"

#include <QLabel>
#include <QMouseEvent>

#include "build_settings.h"
#include "controls/picture_box.h"
#include "controls/zup_button.h"
#include "platform/shell_open.h"
#include "platform/window_frame.h"
#include "skin/skin.h"

namespace {

// A label that reports a left click, for the link.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Empty until set; the release handler checks it, since calling an empty std::function throws.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must still be inside the label, so pressing and then sliding off cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onClick)
            onClick();
    }
};

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("About Lumaflip"));
    setFixedSize(400, 234);
    // Created first, so it lies beneath the sibling widgets made after it; created later it would
    // cover them and take their clicks.
    background = new TPictureBox(this);
    background->setGeometry(0, 0, 400, 234);
    background->setPicture(skin::AboutBackground());
    connect(background, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) backgroundMouseDown();
    });

    closeButton = new TZUPButton(this);
    closeButton->setPicture(skin::CloseButtonStrip());
    closeButton->setGeometry(343, 1, 45, 19);
    connect(closeButton, &TZUPButton::OnClick, this, &AboutBox::closeButtonClick);

    const QColor text = skin::Colors().panelText;
    const QString textStyle =
        QStringLiteral("color: %1; background: transparent;").arg(text.name());
    versionLabel = new QLabel(QStringLiteral("4.4"), this);
    QFont versionFont = versionLabel->font();
    versionFont.setBold(true);
    versionFont.setPixelSize(18);
    versionLabel->setFont(versionFont);
    versionLabel->setStyleSheet(textStyle);
    versionLabel->setGeometry(150, 124, 230, 26);

    visitLabel = new QLabel(QStringLiteral("Learn more information please visit"), this);
    visitLabel->setStyleSheet(textStyle);
    visitLabel->setGeometry(150, 160, 240, 18);

    auto* link = new ClickLabel(QString::fromUtf8(build_settings::HomePage), this);
    link->setStyleSheet(
        QStringLiteral("color: #1a5fd6; text-decoration: underline; background: transparent;"));
    link->setCursor(Qt::PointingHandCursor);
    link->setGeometry(150, 178, 240, 18);
    // Capturing this is sound because the label is a child of the dialog and is destroyed with it.
    link->onClick = [this] { homePageLinkClick(); };
    homePageLink = link;

    // Needs the final size, which setFixedSize has already set; the mask cuts the corners off the
    // rectangular window.
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
}

void AboutBox::backgroundMouseDown() {
    platform::StartWindowDrag(this);
}

void AboutBox::closeButtonClick() {
    close();
}

void AboutBox::homePageLinkClick() {
    // The visible text is the address itself, so rewording the label would change what gets
    // opened.
    platform::OpenWebAddress(homePageLink->text());
}
