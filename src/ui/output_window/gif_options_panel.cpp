/*
 * Lays out the GIF controls at fixed places in one group and reads or sets them directly. The
 * widgets are the sole store of the settings, so a getter gives what is on show at that moment.
 * The list rows come from the tables in output_choices.h, whose conversion functions turn a row
 * into an engine value. A quality picked by the user goes out as QualityChosen, while one set by
 * code stays silent.
 */
#include "ui/output_window/gif_options_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>

#include "engine/job/output_settings.h"
#include "ui/output_window/output_choices.h"
#include "ui/output_window/panel_layout.h"

using namespace output_layout;

GifOptionsPanel::GifOptionsPanel(QWidget* window) : QObject(window) {
    group_ = group(window, kGroupHeight);
    qualityList_ = withWindowFont(new QComboBox(group_));
    for (const char* item : kGifQualityItems) qualityList_->addItem(QString::fromLatin1(item));
    qualityList_->setGeometry(64, kRow1, 150, 20);
    qualityCaption_ = captionBefore(group_, QStringLiteral("Quality :"), qualityList_);
    ditherBox_ = check(group_, QStringLiteral("Dither Color"), QPoint(64, kRow2), true);
    smallerFileList_ = withWindowFont(new QComboBox(group_));
    for (const char* item : kSmallerFileItems) smallerFileList_->addItem(QString::fromLatin1(item));
    smallerFileList_->setGeometry(234, kRow2, 80, 20);
    smallerFileList_->setToolTip(QStringLiteral("A smaller file: a pixel that changed a little "
                                                "between frames is left as it was shown"));
    smallerFileCaption_ = captionBefore(group_, QStringLiteral("Smaller file :"), smallerFileList_);

    maxSizeEdit_ = withWindowFont(new QDoubleSpinBox(group_));
    // The box clamps to this range and rounds to one decimal, so 2.34 becomes 2.3 and 0.04 becomes
    // 0, which means no limit. At the minimum, the special text "Off" replaces "0.0 MB".
    maxSizeEdit_->setRange(0, 1000);
    maxSizeEdit_->setDecimals(1);
    maxSizeEdit_->setSingleStep(0.5);
    maxSizeEdit_->setSuffix(QStringLiteral(" MB"));
    maxSizeEdit_->setSpecialValueText(QStringLiteral("Off"));
    maxSizeEdit_->setGeometry(260, kRow1, 58, 20);
    maxSizeEdit_->setToolTip(QStringLiteral("The largest file the animation may be: fewer "
                                            "colours, then fewer images per second, then a "
                                            "smaller size are tried until it fits"));
    maxSizeCaption_ = captionBefore(group_, QStringLiteral("At most"), maxSizeEdit_);

    // The activated signal comes from user picks alone, so SetQualityIndex can restore a stored
    // row without seeming to be a choice.
    connect(qualityList_, &QComboBox::activated, this, &GifOptionsPanel::QualityChosen);
}

int GifOptionsPanel::QualityIndex() const {
    return qualityList_->currentIndex();
}

// A row outside the list leaves the box with no selection, and QualityIndex then gives -1, which
// PaletteOfListIndex turns into Best.
void GifOptionsPanel::SetQualityIndex(int index) {
    qualityList_->setCurrentIndex(index);
}

bool GifOptionsPanel::Dither() const {
    return ditherBox_->isChecked();
}

int GifOptionsPanel::SmallerFileIndex() const {
    return smallerFileList_->currentIndex();
}

void GifOptionsPanel::SetSmallerFileIndex(int index) {
    smallerFileList_->setCurrentIndex(index);
}

double GifOptionsPanel::MaxSizeMegabytes() const {
    return maxSizeEdit_->value();
}

void GifOptionsPanel::SetMaxSizeMegabytes(double megabytes) {
    maxSizeEdit_->setValue(megabytes);
}
