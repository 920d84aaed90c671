/*
 * Builds the TGA options group and turns its controls into a StillDepth and a compression flag,
 * read from the buttons on each call so that no separate copy can fall out of step.
 */
#include "ui/output_window/tga_options_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "ui/output_window/panel_layout.h"

using namespace output_layout;

TgaOptionsPanel::TgaOptionsPanel(QWidget* window) : QObject(window) {
    group_ = group(window, kGroupHeight);
    monoOption_ = radio(group_, QStringLiteral("Monochrome"), QPoint(kColumn1, kRow1));
    colours256Option_ = radio(group_, QStringLiteral("256 Color"), QPoint(kColumn2, kRow1));
    trueColourOption_ =
        radio(group_, QStringLiteral("24-Bit True Color"), QPoint(kColumn3, kRow1), true);
    rleBox_ = check(group_, QStringLiteral("Compression"), QPoint(kColumn1, kRow2), false);
}

// True colour is the fallback: it is returned whenever neither of the other two buttons is
// checked.
StillDepth TgaOptionsPanel::Depth() const {
    if (monoOption_->isChecked()) return StillDepth::Mono;
    if (colours256Option_->isChecked()) return StillDepth::Colors256;
    return StillDepth::TrueColor;
}

bool TgaOptionsPanel::Rle() const {
    return rleBox_->isChecked();
}
