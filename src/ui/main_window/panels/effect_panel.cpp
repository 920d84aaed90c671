/*
 * Builds the effect box at fixed window coordinates and shows one effect in it by icon and name.
 * The chooser's tag doubles as the index into thumbnails_, so both have to keep the same order.
 */
#include "ui/main_window/panels/effect_panel.h"

#include <QFrame>
#include <QLabel>

#include "controls/picture_box.h"
#include "controls/zup_button.h"
#include "engine/effects/frame_effects.h"
#include "skin/skin.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/panels/panel_layout.h"

using namespace panel_layout;

EffectPanel::EffectPanel(QWidget& window) {
    QWidget* const parent = &window;
    frame_ = new QFrame(parent);
    frame_->setFrameShape(QFrame::StyledPanel);
    frame_->setFrameShadow(QFrame::Sunken);
    frame_->setGeometry(kColumnLeft, 421, 146, 26);
    icon_ = new TPictureBox(parent);
    icon_->setGeometry(kColumnLeft + 8, 424, 20, 20);
    // Loaded once, in index order. At least one icon must exist, because the first is shown right
    // away.
    for (int i = 0; i < skin::kEffectCount; ++i) thumbnails_.push_back(skin::EffectIcon(i, 32));
    icon_->setPicture(thumbnails_[0]);
    icon_->setToolTip(QStringLiteral("Current effect"));
    name_ = new QLabel(QStringLiteral("None"), parent);
    // The label starts 36 pixels in and is 106 wide, so it ends at 142, 4 pixels inside the
    // frame's 146.
    name_->setGeometry(kColumnLeft + 36, 421, 146 - 40, 26);
    chooserButton_ = imageButton(parent, skin::EffectsButtonStrip(), QPoint(kColumnRight - 66, 421),
                                 true, QStringLiteral("Choose an effect"));
}

QString EffectPanel::EffectName() const {
    return name_->text();
}

void EffectPanel::ShowEffect(int tag) {
    const std::optional<Effect> effect = EffectOfTag(tag);
    // The size test covers only the upper end; a negative tag has to be turned away by
    // EffectOfTag.
    if (!effect || tag >= static_cast<int>(thumbnails_.size())) return;
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    name_->setText(QString::fromLatin1(::EffectName(*effect)));
    icon_->setPicture(thumbnails_[tag]);
}
