/*
 * Builds the TIFF settings group, a four-row compression list above three colour-depth buttons,
 * and reads it back. The constructor parents the controls to one group box, and the getters ask
 * those controls for their present state, so the choice is stored nowhere else.
 */
#include "ui/output_window/tiff_options_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "ui/output_window/panel_layout.h"

using namespace output_layout;

TiffOptionsPanel::TiffOptionsPanel(QWidget* window) : QObject(window) {
    group_ = group(window, kGroupHeight);
    compressionList_ = withWindowFont(new QComboBox(group_));
    // CompressionIndex returns the bare row, LZW as 1 and ZIP as 3, so reordering these changes
    // its meaning.
    compressionList_->addItems({QStringLiteral("UNCOMPRESSED"), QStringLiteral("LZW"),
                                QStringLiteral("JPEG"), QStringLiteral("ZIP")});
    compressionList_->setGeometry(kColumn2, kRow1, 130, 20);
    compressionCaption_ = label(group_, QStringLiteral("Compression :"), kColumn1, 0);
    // Centres the caption on the 20-pixel list: a caption 14 high moves down 3.
    compressionCaption_->move(kColumn1, kRow1 + (20 - compressionCaption_->height()) / 2);
    monoOption_ = radio(group_, QStringLiteral("Monochrome"), QPoint(kColumn1, kRow2 + 2));
    colours256Option_ = radio(group_, QStringLiteral("256 Color"), QPoint(kColumn2, kRow2 + 2));
    trueColourOption_ =
        radio(group_, QStringLiteral("24-Bit True Color"), QPoint(kColumn3, kRow2 + 2), true);
}

StillDepth TiffOptionsPanel::Depth() const {
    if (monoOption_->isChecked()) return StillDepth::Mono;
    if (colours256Option_->isChecked()) return StillDepth::Colors256;
    // Also the answer when no button is checked.
    return StillDepth::TrueColor;
}

int TiffOptionsPanel::CompressionIndex() const {
    return compressionList_->currentIndex();
}
