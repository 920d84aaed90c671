/*
 * Creates the caption controls and carries their state to the preview. Edits of text, size or
 * position, and a new colour, end in captionChanged, which reads the controls afresh, scales the
 * text to the thumbnail and hands the style to framePreview. ReadCaption returns the size
 * unscaled, in output pixels. The preview has to exist before these controls are built, or the
 * first update is skipped.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

#include "platform/prompts.h"
#include "ui/output_window/frame_strip.h"
#include "ui/output_window/output_window.h"

namespace {

constexpr int kCaptionRow = 150; // between the preview and the strip, after the playback controls
constexpr int kCaptionRowHeight = 21;

} // namespace

// Under the preview that shows it: [text] [size] [Bottom|Top] [colour].
void OutputWindow::buildCaption() {
    captionEdit = new QLineEdit(this);
    captionEdit->setGeometry(136, kCaptionRow, 126, kCaptionRowHeight);
    captionEdit->setPlaceholderText(QStringLiteral("Caption text"));
    captionEdit->setToolTip(QStringLiteral("A caption drawn on every frame; long text wraps"));
    captionSize = new QSpinBox(this);
    // The lowest value, 0, is displayed as "Auto" and is passed on as SizePx 0.
    captionSize->setRange(0, kCaptionMaxSizePx);
    captionSize->setSpecialValueText(QStringLiteral("Auto"));
    captionSize->setSuffix(QStringLiteral(" px"));
    captionSize->setGeometry(266, kCaptionRow, 60, kCaptionRowHeight);
    captionSize->setToolTip(QStringLiteral("Text size in pixels of the output; Auto is a twelfth "
                                           "of its height"));
    captionPosition = new QComboBox(this);
    captionPosition->addItems({QStringLiteral("Bottom"), QStringLiteral("Top")});
    captionPosition->setGeometry(330, kCaptionRow, 70, kCaptionRowHeight);
    captionColourButton = new QPushButton(this);
    captionColourButton->setGeometry(404, kCaptionRow, 30, kCaptionRowHeight);
    captionColourButton->setToolTip(QStringLiteral("Text colour"));
    captionColourButton->setCursor(Qt::PointingHandCursor);
    // The button must exist by now, because its style sheet is set here. This runs before the
    // signals are connected and updates the preview by a direct call.
    SetCaptionColour(Qt::white);

    connect(captionEdit, &QLineEdit::textChanged, this, &OutputWindow::captionChanged);
    connect(captionSize, &QSpinBox::valueChanged, this, &OutputWindow::captionChanged);
    connect(captionPosition, &QComboBox::currentIndexChanged, this, &OutputWindow::captionChanged);
    connect(captionColourButton, &QPushButton::clicked, this,
            &OutputWindow::captionColourButtonClick);
}

CaptionStyle OutputWindow::ReadCaption() const {
    CaptionStyle style;
    style.Text = captionEdit->text().toStdString();
    style.SizePx = captionSize->value();
    // Row 1 is Top; another index, including -1 for no choice, gives Bottom.
    style.Position =
        captionPosition->currentIndex() == 1 ? CaptionPosition::Top : CaptionPosition::Bottom;
    style.Colour = RgbColor{static_cast<uint8_t>(captionColour_.red()),
                            static_cast<uint8_t>(captionColour_.green()),
                            static_cast<uint8_t>(captionColour_.blue())};
    return style;
}

void OutputWindow::SetCaptionColour(const QColor& colour) {
    captionColour_ = colour;
    // The window's style sheet would paint over a palette.
    captionColourButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid black; }")
            .arg(colour.name()));
    captionChanged();
}

void OutputWindow::captionColourButtonClick() {
    platform::ColourRequest request;
    request.parent = this;
    request.title = QStringLiteral("Text Color");
    request.initial = captionColour_;
    // An empty answer leaves the colour as it was.
    if (const auto colour = platform::Prompts().chooseColour(request)) SetCaptionColour(*colour);
}

void OutputWindow::captionChanged() {
    if (!captionEdit || !framePreview) return;
    CaptionStyle style = ReadCaption();
    // The thumbnail is the output made small: so is the text.
    if (style.SizePx > 0 && ReadJobSettings) {
        const JobSettings job = ReadJobSettings();
        // An OutputWidth of 0 falls back to the source's width.
        const int width = job.OutputWidth > 0 ? job.OutputWidth : job.SourceWidth;
        // Dividing by a width of 0 is avoided by leaving the size unscaled. With an output four
        // times kThumbnailWidth wide, 40 px becomes 10; at eight times, 3 px gives 0.375, rounds
        // to 0 and is raised to 1, because 0 would mean Auto.
        if (width > 0)
            style.SizePx = std::max(
                1, static_cast<int>(std::lround(style.SizePx * double(kThumbnailWidth) / width)));
    }
    framePreview->SetCaption(style);
}
