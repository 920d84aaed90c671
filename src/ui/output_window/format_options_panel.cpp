/*
 * Holds the list of output formats and one settings panel per kind of file, and shows the group
 * that belongs to the chosen format. The list's index is the format: it is cast to and from
 * OutputFormat with no table between. Changing the list reports through FormatChanged, while the
 * visible group changes only when ShowChosenGroup is called.
 */
#include "ui/output_window/format_options_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "ui/output_window/bmp_options_panel.h"
#include "ui/output_window/gif_options_panel.h"
#include "ui/output_window/icon_options_panel.h"
#include "ui/output_window/jpeg_options_panel.h"
#include "ui/output_window/output_choices.h"
#include "ui/output_window/panel_layout.h"
#include "ui/output_window/tga_options_panel.h"
#include "ui/output_window/tiff_options_panel.h"

using namespace output_layout;

FormatOptionsPanel::FormatOptionsPanel(QWidget* window) : QObject(window) {
    caption_ = label(window, QStringLiteral("Output Format :"), 24, 404, true);
    formatListCaption_ = label(window, QStringLiteral("File Format "), 48, 425);
    formatList_ = new QComboBox(window);
    // The items must keep the order of the OutputFormat values, because ChooseFormat and
    // groupOfFormat cast between index and format.
    for (const char* item : kOutputFormatItems) formatList_->addItem(QString::fromLatin1(item));
    formatList_->setMaxVisibleItems(8);
    formatList_->setGeometry(112, 422, 281, 20);
    // The label sits a little above its list's text; centre it on the list instead.
    formatListCaption_->move(formatListCaption_->x(),
                             422 + (20 - formatListCaption_->height()) / 2);

    gif_ = new GifOptionsPanel(window);
    jpeg_ = new JpegOptionsPanel(window);
    bmp_ = new BmpOptionsPanel(window);
    tga_ = new TgaOptionsPanel(window);
    tiff_ = new TiffOptionsPanel(window);
    icon_ = new IconOptionsPanel(window);

    // Connected after the list is filled: the first item added moves the index from -1 to 0, which
    // would otherwise reach FormatChanged before the panels exist.
    connect(formatList_, &QComboBox::currentIndexChanged, this, &FormatOptionsPanel::FormatChanged);
}

int FormatOptionsPanel::FormatIndex() const {
    return formatList_->currentIndex();
}

void FormatOptionsPanel::SetFormatIndex(int index) {
    // Setting the index already chosen sends no signal, so FormatChanged does not run then.
    formatList_->setCurrentIndex(index);
}

void FormatOptionsPanel::ChooseFormat(OutputFormat format) {
    formatList_->setCurrentIndex(static_cast<int>(format));
}

QGroupBox* FormatOptionsPanel::groupOfFormat(int format) const {
    switch (static_cast<OutputFormat>(format)) {
    case OutputFormat::AnimatedGif: return gif_->Group();
    case OutputFormat::Jpeg: return jpeg_->Group();
    case OutputFormat::Bmp: return bmp_->Group();
    case OutputFormat::Tga: return tga_->Group();
    case OutputFormat::Tiff: return tiff_->Group();
    case OutputFormat::Ico: return icon_->Group();
    // Covers -1, the index of a list with nothing chosen, as well as a format without a case
    // above.
    default: return nullptr;
    }
}

void FormatOptionsPanel::ShowChosenGroup() {
    // The groups share one place in the window, so all are hidden before one is shown. With no
    // group for the format the place stays empty.
    for (QGroupBox* box : {gif_->Group(), jpeg_->Group(), bmp_->Group(), tga_->Group(),
                           tiff_->Group(), icon_->Group()})
        box->hide();
    if (QGroupBox* box = groupOfFormat(formatList_->currentIndex())) {
        box->move(kGroupLeft, kGroupTop);
        box->show();
    }
}
