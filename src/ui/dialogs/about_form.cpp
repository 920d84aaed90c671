/*
 * Lays text, a link and a close button over a painted about picture in a frameless dialog. Signals
 * from the picture and the button, and the link's callback, each lead to a small handler that
 * drags the window, closes it or opens the address. The widgets are children of the dialog, which
 * deletes them.
 */
#include "ui/dialogs/about_form.h"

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
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Other buttons, releases outside the label and an unset callback are ignored.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onClick)
            onClick();
    }
};

} // namespace

Tabout_form::Tabout_form(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("About Lumaflip"));
    setFixedSize(400, 234);
    // The picture fills the dialog and must be created before the other widgets, because later
    // siblings are stacked above earlier ones.
    Image1 = new TPictureBox(this);
    Image1->setGeometry(0, 0, 400, 234);
    Image1->setPicture(skin::AboutBackground());
    connect(Image1, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) Image1MouseDown();
    });

    ZUPButton2 = new TZUPButton(this);
    ZUPButton2->setPicture(skin::CloseButtonStrip());
    ZUPButton2->setGeometry(343, 1, 45, 19);
    connect(ZUPButton2, &TZUPButton::OnClick, this, &Tabout_form::ZUPButton2Click);

    const QColor text = skin::Colors().panelText;
    // The colour is written into the style sheet, where it takes precedence over the application
    // palette; the transparent background lets the painted panel show through.
    const QString textStyle =
        QStringLiteral("color: %1; background: transparent;").arg(text.name());
    Label1 = new QLabel(QStringLiteral("4.4"), this);
    QFont versionFont = Label1->font();
    versionFont.setBold(true);
    versionFont.setPixelSize(18);
    Label1->setFont(versionFont);
    Label1->setStyleSheet(textStyle);
    Label1->setGeometry(150, 124, 230, 26);

    Label2 = new QLabel(QStringLiteral("Learn more information please visit"), this);
    Label2->setStyleSheet(textStyle);
    Label2->setGeometry(150, 160, 240, 18);

    auto* link = new ClickLabel(QString::fromUtf8(build_settings::HomePage), this);
    link->setStyleSheet(
        QStringLiteral("color: #1a5fd6; text-decoration: underline; background: transparent;"));
    link->setCursor(Qt::PointingHandCursor);
    link->setGeometry(150, 178, 240, 18);
    // Set through the local pointer, because Label3 is used as a plain label and QLabel has no
    // onClick.
    link->onClick = [this] { Label3Click(); };
    Label3 = link;

    // width() and height() are already 400 and 234 here; a later change of size would need a new
    // mask.
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
}

void Tabout_form::Image1MouseDown() {
    platform::StartWindowDrag(this);
}

void Tabout_form::ZUPButton2Click() {
    close();
}

void Tabout_form::Label3Click() {
    // Reads the address back from the label, so its text must stay a bare address without markup
    // or extra words.
    platform::OpenWebAddress(Label3->text());
}
