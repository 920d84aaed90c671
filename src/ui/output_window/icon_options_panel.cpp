/*
 * Builds the icon settings and keeps their state in the widgets themselves: the checked radio
 * buttons, the box, and the swatch's palette for the colour. A press on the swatch reaches
 * eventFilter, which calls chooseTransparentColour, and a colour picked in the dialog goes back
 * through SetTransparentColour. The window passed in is both the QObject parent and the parent
 * handed to that dialog.
 */
#include "ui/output_window/icon_options_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "platform/prompts.h"
#include "ui/output_window/panel_layout.h"

using namespace output_layout;

IconOptionsPanel::IconOptionsPanel(QWidget* window) : QObject(window), window_(window) {
    group_ = group(window, kIconGroupHeight);
    transparentBox_ = check(group_, QStringLiteral("TranspColor "), QPoint(kColumn1, 13), false);
    auto* swatch = new QFrame(group_);
    swatch->setFrameShape(QFrame::Box); // a white swatch would vanish on the light panel
    transparentSwatch_ = swatch;
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: a box at x 10 that is
    // 90 wide has right() 99, and the gap starts at 100.
    transparentSwatch_->setGeometry(transparentBox_->geometry().right() + 1 + kCaptionGap, 14, 30,
                                    15);
    transparentSwatch_->setCursor(Qt::PointingHandCursor);
    transparentSwatch_->setToolTip(QStringLiteral("Transparent colour"));
    // The colour is held as the palette's Window role, which the frame paints over its area only
    // with this on.
    transparentSwatch_->setAutoFillBackground(true);
    SetTransparentColour(Qt::white);

    // Two choices share the group: each row is its own set of radio buttons, grouped before
    // anything is checked so that checking one row leaves the other alone.
    constexpr int kSizeRow = 30, kColourRow = 46;
    constexpr int kIconColumns[] = {60, 144, 228};
    sizeCaption_ = label(group_, QStringLiteral("Size :"), kColumn1, kSizeRow + 1);
    size16Option_ = radio(group_, QStringLiteral("16*16"), QPoint(kIconColumns[0], kSizeRow));
    size32Option_ = radio(group_, QStringLiteral("32*32"), QPoint(kIconColumns[1], kSizeRow));
    size64Option_ = radio(group_, QStringLiteral("64*64"), QPoint(kIconColumns[2], kSizeRow));
    colourCaption_ = label(group_, QStringLiteral("Color :"), kColumn1, kColourRow + 1);
    colours16Option_ =
        radio(group_, QStringLiteral("16 Color"), QPoint(kIconColumns[0], kColourRow));
    colours256Option_ =
        radio(group_, QStringLiteral("256 Color"), QPoint(kIconColumns[1], kColourRow));
    colours16MOption_ =
        radio(group_, QStringLiteral("16M Color"), QPoint(kIconColumns[2], kColourRow));
    // Radio buttons with the same parent exclude one another by default, so without these two sets
    // checking 256 Color would uncheck 32*32.
    sizes_ = new QButtonGroup(group_);
    for (QRadioButton* b : {size16Option_, size32Option_, size64Option_}) sizes_->addButton(b);
    colours_ = new QButtonGroup(group_);
    for (QRadioButton* b : {colours16Option_, colours256Option_, colours16MOption_})
        colours_->addButton(b);
    size32Option_->setChecked(true);
    colours256Option_->setChecked(true);

    // A QFrame has no clicked signal, so its mouse presses are caught through the filter.
    transparentSwatch_->installEventFilter(this);
}

// The 32 button is not asked: it is the default, and also the answer if no size were checked.
int IconOptionsPanel::Size() const {
    return size16Option_->isChecked() ? 16 : size64Option_->isChecked() ? 64 : 32;
}

// As with Size, the middle choice, 256 colours, is what remains when neither of the others is
// checked.
IconColors IconOptionsPanel::Depth() const {
    return colours16Option_->isChecked()    ? IconColors::Colors16
           : colours16MOption_->isChecked() ? IconColors::Colors16M
                                            : IconColors::Colors256;
}

bool IconOptionsPanel::TransparentOn() const {
    return transparentBox_->isChecked();
}

void IconOptionsPanel::SetTransparentOn(bool on) {
    transparentBox_->setChecked(on);
}

QColor IconOptionsPanel::TransparentColour() const {
    return transparentSwatch_->palette().color(QPalette::Window);
}

// The palette is changed in a copy and set back, so its other roles keep their colours.
// TransparentColour reads the same role, which makes the swatch the one place the colour lives.
void IconOptionsPanel::SetTransparentColour(const QColor& colour) {
    QPalette palette = transparentSwatch_->palette();
    palette.setColor(QPalette::Window, colour);
    transparentSwatch_->setPalette(palette);
    transparentSwatch_->update();
}

// The dialog opens on the present colour. When it gives none back, the swatch keeps what it had.
void IconOptionsPanel::chooseTransparentColour() {
    if (!transparentBox_->isChecked()) return;
    platform::ColourRequest request;
    request.parent = window_;
    request.title = QStringLiteral("Transparent Color");
    request.initial = TransparentColour();
    if (const auto colour = platform::Prompts().chooseColour(request))
        SetTransparentColour(*colour);
}

bool IconOptionsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == transparentSwatch_ && event->type() == QEvent::MouseButtonPress) {
        chooseTransparentColour();
        // The press counts as handled even if the box was off and no dialog opened. Other events
        // go on to the base class and reach the swatch as usual.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
