/*
 * Slides a tool window out from the right edge of Host and back by moving it and masking off the
 * part that would cover Host. The slides are loops that let events run between steps, so sliding_
 * turns away clicks and closes until they end. A picked effect is announced first, then the drawer
 * slides in, the redraw is requested and the window closes. Once out, moving the drawer moves Host
 * with it.
 */
#include "ui/effect_chooser/effect_chooser_form.h"

#include <QCloseEvent>
#include <algorithm>

#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "platform/running_loop.h"
#include "platform/window_frame.h"
#include "skin/skin.h"

namespace {
constexpr int kStep = 20;
constexpr int kStepMs = 10;
} // namespace

EffectChooser::EffectChooser(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Effects"));
    setFixedSize(202, 529);
    background = new TZUPImage(this);
    background->setGeometry(0, 0, 202, 529);
    background->setPicture(skin::EffectChooserBackground());
    connect(background, &TZUPImage::OnMouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) platform::StartWindowDrag(this);
    });

    for (int tag = 0; tag < static_cast<int>(EffectButtons.size()); ++tag) {
        auto* button = new TZUPButton(this);
        button->setPicture(skin::EffectStrip(tag));
        button->setAni(true);
        button->move(4, 28 + 40 * tag);
        // The tag is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(button, &TZUPButton::OnClick, this, [this, tag] { EffectButtonClick(tag); });
        EffectButtons[tag] = button;
    }
    closeButton = new TZUPButton(this);
    closeButton->setPicture(skin::CloseButtonStrip());
    closeButton->setAni(true);
    closeButton->move(144, 0);
    closeButton->setToolTip(QStringLiteral("Close"));
    connect(closeButton, &TZUPButton::OnClick, this, &EffectChooser::closeButtonClick);

    setMask(platform::RoundedRegion(0, 0, width(), height(), 9, 9));
}

void EffectChooser::placeDrawer(int hidden) {
    // An empty region would mean no mask at all, the whole chooser: nothing shows until the
    // drawer is out by a step.
    if (hidden >= width()) {
        hide();
        return;
    }
    const QRect main = Host ? Host->geometry() : QRect();
    // Moving left by the hidden width keeps the visible part at Host's right edge. With Host from
    // 100 to 900 and 182 hidden, the chooser stands at 718 and shows 20 pixels from 900 on.
    move(main.left() + main.width() - hidden, main.top());
    setMask(platform::RoundedRegion(hidden, 0, width(), height(), 9, 9));
    if (!isVisible()) {
        show();
        raise();
    }
}

// From a width of 202 the placements run 202, 182 and so on to 2, where the loop ends, so the
// drawer rests with 2 pixels over Host.
void EffectChooser::SlideOut() {
    platform::RunningLoop running;
    sliding_ = true;
    Attached = false;
    int hidden = width();
    while (hidden > 0) {
        placeDrawer(hidden);
        platform::PumpFor(kStepMs);
        hidden = std::max(hidden - kStep, 0);
    }
    Attached = true;
    sliding_ = false;
}

void EffectChooser::SlideIn() {
    platform::RunningLoop running;
    sliding_ = true;
    Attached = false;
    int hidden = 0;
    while (hidden < width()) {
        placeDrawer(hidden);
        platform::PumpFor(kStepMs);
        hidden = std::min(hidden + kStep, width());
    }
    Attached = true;
    sliding_ = false;
}

void EffectChooser::EffectButtonClick(int tag) {
    if (sliding_ || !isVisible()) return;
    emit EffectChosen(tag);
    SlideIn();
    emit RedrawRequested();
    close();
}

void EffectChooser::closeButtonClick() {
    if (sliding_ || !isVisible()) return;
    SlideIn();
    // This must follow SlideIn, which clears sliding_; closeEvent refuses a close while it is set.
    close();
}

void EffectChooser::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!Attached || !Host) return;
    Attached = false;
    // The 2 matches the overlap left by SlideOut: for Host at 100 and 800 wide the drawer rests at
    // 898, and 898 - 800 + 2 is 100 again.
    Host->move(x() - Host->width() + 2, y());
    Attached = true;
}

void EffectChooser::closeEvent(QCloseEvent* event) {
    // A close from the window manager during a slide waits for the slide to end.
    if (sliding_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit Closed();
}
