/*
 * Builds the radio buttons for a BMP's colour depth in one group box and turns the checked one
 * into a StillDepth. Nothing is stored besides the buttons, so Depth always reflects the choice as
 * it stands.
 */
#include "ui/output_window/bmp_options_panel.h"

#include <QGroupBox>
#include <QRadioButton>

#include "ui/output_window/panel_layout.h"

using namespace output_layout;

BmpOptionsPanel::BmpOptionsPanel(QWidget* window) : QObject(window) {
    group_ = group(window, kGroupHeight);
    // The two black-and-white choices above each other, the colour depths beside them.
    monoOption_ = radio(group_, QStringLiteral("B/W"), QPoint(kColumn1, kRow1));
    monoDitherOption_ = radio(group_, QStringLiteral("B/W_Dithering"), QPoint(kColumn1, kRow2));
    colours16Option_ = radio(group_, QStringLiteral("16 Color"), QPoint(kColumn2 + 20, kRow1));
    colours256Option_ = radio(group_, QStringLiteral("256 Color"), QPoint(kColumn3 + 20, kRow1));
    trueColourOption_ =
        radio(group_, QStringLiteral("24-Bit True Color"), QPoint(kColumn2 + 20, kRow2), true);
}

// The buttons are asked in turn and the first checked one decides. True colour needs no test of
// its own: it is the answer when none of the other four is checked.
StillDepth BmpOptionsPanel::Depth() const {
    if (monoOption_->isChecked()) return StillDepth::Mono;
    if (monoDitherOption_->isChecked()) return StillDepth::MonoDither;
    if (colours16Option_->isChecked()) return StillDepth::Colors16;
    if (colours256Option_->isChecked()) return StillDepth::Colors256;
    return StillDepth::TrueColor;
}
