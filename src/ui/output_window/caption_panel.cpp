/*
 * Lets the user set a caption's text, size, position and colour, and keeps the preview in step.
 * Changes in the edits arrive by signal and a new colour through SetColour; both end in
 * ShowOnPreview, which reads the whole style afresh. Read gives the size in output pixels, while
 * ShowOnPreview scales its own copy down for the thumbnail.
 */
#include "ui/output_window/caption_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "platform/prompts.h"
#include "ui/output_window/frame_strip.h"

namespace {

constexpr int kCaptionRow = 150; // between the preview and the strip, after the playback controls
constexpr int kCaptionRowHeight = 21;

} // namespace

CaptionPanel::CaptionPanel(QWidget* window, TFramePreview& preview)
    : QObject(window), window_(window), preview_(preview) {
    textEdit_ = new QLineEdit(window);
    textEdit_->setGeometry(136, kCaptionRow, 126, kCaptionRowHeight);
    textEdit_->setPlaceholderText(QStringLiteral("Caption text"));
    textEdit_->setToolTip(QStringLiteral("A caption drawn on every frame; long text wraps"));
    sizeEdit_ = new QSpinBox(window);
    sizeEdit_->setRange(0, kCaptionMaxSizePx);
    // Qt shows the special text in place of the range's minimum, so "Auto" stands for 0 only while
    // the range starts at 0.
    sizeEdit_->setSpecialValueText(QStringLiteral("Auto"));
    sizeEdit_->setSuffix(QStringLiteral(" px"));
    sizeEdit_->setGeometry(266, kCaptionRow, 60, kCaptionRowHeight);
    sizeEdit_->setToolTip(QStringLiteral("Text size in pixels of the output; Auto is a twelfth "
                                         "of its height"));
    positionList_ = new QComboBox(window);
    positionList_->addItems({QStringLiteral("Bottom"), QStringLiteral("Top")});
    positionList_->setGeometry(330, kCaptionRow, 70, kCaptionRowHeight);
    colourButton_ = new QPushButton(window);
    colourButton_->setGeometry(404, kCaptionRow, 30, kCaptionRowHeight);
    colourButton_->setToolTip(QStringLiteral("Text colour"));
    colourButton_->setCursor(Qt::PointingHandCursor);
    // This ends in ShowOnPreview, which reads the text, size and position edits, so it has to
    // follow the creation of all three.
    SetColour(Qt::white);

    connect(textEdit_, &QLineEdit::textChanged, this, &CaptionPanel::ShowOnPreview);
    connect(sizeEdit_, &QSpinBox::valueChanged, this, &CaptionPanel::ShowOnPreview);
    connect(positionList_, &QComboBox::currentIndexChanged, this, &CaptionPanel::ShowOnPreview);
    connect(colourButton_, &QPushButton::clicked, this, &CaptionPanel::chooseColour);
}

CaptionStyle CaptionPanel::Read() const {
    CaptionStyle style;
    style.Text = textEdit_->text().toStdString();
    style.SizePx = sizeEdit_->value();
    // Index 1 is "Top", as in the order of addItems above and in SetPosition; any other index
    // gives Bottom.
    style.Position =
        positionList_->currentIndex() == 1 ? CaptionPosition::Top : CaptionPosition::Bottom;
    // QColor's components lie in 0 to 255, so the casts lose nothing. Alpha is not passed on.
    style.Colour =
        RgbColor{static_cast<uint8_t>(colour_.red()), static_cast<uint8_t>(colour_.green()),
                 static_cast<uint8_t>(colour_.blue())};
    return style;
}

void CaptionPanel::SetText(const QString& text) {
    textEdit_->setText(text);
}

void CaptionPanel::SetSizePx(int pixels) {
    // The spin box clamps the value to 0..kCaptionMaxSizePx. The preview follows through
    // valueChanged, which is sent only when the value really changes.
    sizeEdit_->setValue(pixels);
}

void CaptionPanel::SetPosition(CaptionPosition position) {
    positionList_->setCurrentIndex(position == CaptionPosition::Top ? 1 : 0);
}

void CaptionPanel::SetColour(const QColor& colour) {
    colour_ = colour;
    // The window's style sheet would paint over a palette.
    colourButton_->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid black; }")
            .arg(colour.name()));
    ShowOnPreview();
}

void CaptionPanel::chooseColour() {
    platform::ColourRequest request;
    request.parent = window_;
    request.title = QStringLiteral("Text Color");
    request.initial = colour_;
    // When the dialog hands back no colour, the current one stays.
    if (const auto colour = platform::Prompts().chooseColour(request)) SetColour(*colour);
}

void CaptionPanel::ShowOnPreview() {
    CaptionStyle style = Read();
    // The thumbnail is the output made small: so is the text.
    const int width = style.SizePx > 0 && OutputWidth ? OutputWidth() : 0;
    // Width is 0 for an "Auto" size, a missing callback or an unknown output width, and the size
    // then passes unscaled. Otherwise, with a thumbnail a quarter as wide as the output, 48 px
    // becomes 12. A size of 1 would give 0.25 and round to 0, which means "Auto", hence the
    // minimum of 1.
    if (width > 0)
        style.SizePx = std::max(
            1, static_cast<int>(std::lround(style.SizePx * double(kThumbnailWidth) / width)));
    preview_.SetCaption(style);
}
