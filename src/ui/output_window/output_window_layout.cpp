/*
 * Creates the window's controls at fixed pixel positions, with small helpers that give a control
 * its font, size and place. buildLayout runs the steps in an order that matters: it sets the Tab
 * order, keeps the background beneath the rest, and makes the preview before the caption that
 * updates it. The format groups share one spot and start hidden, so that one can be shown at a
 * time. Captions are placed from the measured size of the text and of the control they name, so
 * geometry has to be set before it is read.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "engine/job/output_settings.h"
#include "skin/skin.h"
#include "ui/output_window/delay_presets.h"
#include "ui/output_window/frame_strip.h"
#include "ui/output_window/output_choices.h"
#include "ui/output_window/output_window.h"

namespace {

// The groups share this corner. The tallest one ends at 445 + 64 = 509, just above the progress
// caption at 518.
constexpr int kGroupLeft = 120;
constexpr int kGroupTop = 445;
// Wider than the layout's 281 so that three choices in this font fit on one row.
constexpr int kGroupWidth = 321;
constexpr int kGroupHeight = 57;
constexpr int kIconGroupHeight = 64;
// Rows and columns inside a group, below its caption.
constexpr int kRow1 = 14;
// A 20 pixel list on the first row ends at 34, two pixels above this row; one on this row ends at
// 56, inside the 57 pixel group.
constexpr int kRow2 = 36;
constexpr int kColumn1 = 10;
constexpr int kColumn2 = 110;
constexpr int kColumn3 = 194;
constexpr int kCaptionGap = 6;

// Group boxes under a style sheet do not hand the window's font on to what they hold, so every
// control takes it from the window itself.
template <typename T> T* withWindowFont(T* control) {
    // window() climbs the parent chain, so the control must already have its parent; without one
    // it would find only itself and keep its own font.
    control->setFont(control->window()->font());
    return control;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold = false) {
    auto* result = withWindowFont(new QLabel(text, parent));
    if (bold) {
        QFont font = result->font();
        font.setBold(true);
        result->setFont(font);
    }
    // The size is taken from the text in its final font, so this has to follow the font changes.
    // Callers rely on it when they read the label's width or height.
    result->adjustSize();
    result->move(left, top);
    return result;
}

// Radio buttons with the same parent exclude each other by default, so the parent decides which
// choices form one set. At most one button of a set should be passed as checked.
QRadioButton* radio(QWidget* parent, const QString& text, QPoint at, bool checked = false) {
    auto* button = withWindowFont(new QRadioButton(text, parent));
    button->adjustSize();
    button->move(at);
    button->setChecked(checked);
    return button;
}

QCheckBox* check(QWidget* parent, const QString& text, QPoint at, bool checked) {
    auto* box = withWindowFont(new QCheckBox(text, parent));
    box->adjustSize();
    box->move(at);
    box->setChecked(checked);
    return box;
}

// The advice runs beside the start button; a narrower face, smaller only when it must, keeps
// each line clear of it.
void fitToWidth(const std::initializer_list<QLabel*>& lines, int width) {
    // The first label supplies the starting font for all of them, so the list must not be empty.
    QFont font = (*lines.begin())->font();
    font.setStretch(QFont::SemiCondensed);
    // From 11 pixels the sizes tried are 11, 10 and 9. If 9 is still too wide it is used anyway. A
    // font sized in points reports -1 here, so the loop is skipped and only the narrower face
    // applies.
    for (int pixels = font.pixelSize(); pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (QLabel* line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line->text()));
        // The widest line decides, so that the lines share one size.
        if (widest <= width) break;
    }
    for (QLabel* line : lines) {
        line->setFont(font);
        line->adjustSize();
    }
}

// A caption that ends kCaptionGap before the control it names, centred on the control's row.
QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control) {
    QLabel* caption = label(parent, text, 0, 0);
    const QRect at = control->geometry();
    // Both widgets need the same parent, because geometry() is relative to it, and the control
    // must already be in place. For a control at left 260, top 14 and height 20, a caption 40 wide
    // and 14 high goes to 260 - 6 - 40 = 214 and 14 + 3 = 17.
    caption->move(at.left() - kCaptionGap - caption->width(),
                  at.top() + (at.height() - caption->height()) / 2);
    return caption;
}

QGroupBox* group(QWidget* parent, int height) {
    auto* box = new QGroupBox(QStringLiteral("Setup"), parent);
    box->setGeometry(kGroupLeft, kGroupTop, kGroupWidth, height);
    // An explicit hide keeps the box out of sight when the window itself is shown; it needs its
    // own show call.
    box->hide();
    return box;
}

TZUPButton* imageButton(QWidget* parent, const QImage& strip, QPoint at, bool ani,
                        const QString& hint) {
    auto* button = new TZUPButton(parent);
    button->setPicture(strip);
    button->setAni(ani);
    button->move(at);
    button->setToolTip(hint);
    return button;
}

} // namespace

void OutputWindow::buildLayout() {
    // Later siblings are stacked above earlier ones, so the background must be created first or it
    // would cover the controls.
    background = new TZUPImage(this);
    background->setGeometry(0, 0, width(), height());
    background->setPicture(skin::OutputBackground());
    // Top to bottom, the order Tab follows.
    buildStrip();
    buildSelectionButtons();
    buildPlaybackControls();
    buildCaption();
    buildAnimationRow();
    buildDestination();
    buildFormat();
    buildGifGroup();
    buildJpegGroup();
    buildBmpGroup();
    buildTgaGroup();
    buildTifGroup();
    buildIcoGroup();
    buildProgress();
}

void OutputWindow::buildDestination() {
    destinationLabel = label(this, QStringLiteral("Destination Folder :"), 24, 336, true);
    // These two options have the window as parent and so form a pair. The format options sit in
    // group boxes and do not disturb them.
    originalFolderOption =
        radio(this, QStringLiteral("Original Image Folder"), QPoint(32, 356), true);
    toFolderOption = radio(this, QStringLiteral("To Folder "), QPoint(32, 377));
    folderEdit = new QLineEdit(this);
    folderEdit->setGeometry(111, 376, 282, 19);
    openfolderbutton = imageButton(this, skin::FolderButtonStrip(), QPoint(400, 376), false,
                                   QStringLiteral("Choose the folder"));
    folderButtonFace = new TZUPImage(this);
    folderButtonFace->setGeometry(272, 336, 80, 20);
    folderButtonFace->setPicture(skin::FolderButtonStrip());
    folderButtonFace->hide();
}

void OutputWindow::buildFormat() {
    formatLabel = label(this, QStringLiteral("Output Format :"), 24, 404, true);
    fileFormatLabel = label(this, QStringLiteral("File Format "), 48, 425);
    formatList = new QComboBox(this);
    // Rows follow the array, so a row's index is the item's place in kOutputFormatItems. The first
    // item added to an empty list becomes the current one.
    for (const char* item : kOutputFormatItems) formatList->addItem(QString::fromLatin1(item));
    formatList->setMaxVisibleItems(8);
    // The top 422 and height 20 are repeated in the label's centring below, so change them
    // together.
    formatList->setGeometry(112, 422, 281, 20);
    // The label sits a little above its list's text; centre it on the list instead.
    fileFormatLabel->move(fileFormatLabel->x(), 422 + (20 - fileFormatLabel->height()) / 2);
}

void OutputWindow::buildGifGroup() {
    gif_setup = group(this, kGroupHeight);
    gifQualityList = withWindowFont(new QComboBox(gif_setup));
    for (const char* item : kGifQualityItems) gifQualityList->addItem(QString::fromLatin1(item));
    // This list ends at 214, which leaves the space up to the size limit's box at 260 for that
    // box's caption.
    gifQualityList->setGeometry(64, kRow1, 150, 20);
    gifQualityLabel = captionBefore(gif_setup, QStringLiteral("Quality :"), gifQualityList);
    DitherColor = check(gif_setup, QStringLiteral("Dither Color"), QPoint(64, kRow2), true);
    SmallerFile = withWindowFont(new QComboBox(gif_setup));
    for (const char* item : kSmallerFileItems) SmallerFile->addItem(QString::fromLatin1(item));
    SmallerFile->setGeometry(234, kRow2, 80, 20);
    SmallerFile->setToolTip(QStringLiteral("A smaller file: a pixel that changed a little "
                                           "between frames is left as it was shown"));
    SmallerFileCaption = captionBefore(gif_setup, QStringLiteral("Smaller file :"), SmallerFile);
    // Needs gif_setup, which becomes the parent of the size limit's controls.
    buildMaxSize();
}

void OutputWindow::buildMaxSize() {
    maxSizeEdit = withWindowFont(new QDoubleSpinBox(gif_setup));
    // The minimum, 0, is displayed as "Off" in place of a number and suffix.
    maxSizeEdit->setRange(0, 1000);
    // Values are rounded to one decimal, so 8.04 is held as 8.0.
    maxSizeEdit->setDecimals(1);
    maxSizeEdit->setSingleStep(0.5);
    maxSizeEdit->setSuffix(QStringLiteral(" MB"));
    maxSizeEdit->setSpecialValueText(QStringLiteral("Off"));
    maxSizeEdit->setGeometry(260, kRow1, 58, 20);
    maxSizeEdit->setToolTip(QStringLiteral("The largest file the animation may be: fewer colours, "
                                           "then fewer images per second, then a smaller size "
                                           "are tried until it fits"));
    maxSizeCaption = captionBefore(gif_setup, QStringLiteral("At most"), maxSizeEdit);
}

void OutputWindow::buildJpegGroup() {
    jpeg_setup = group(this, kGroupHeight);
    // The number in this text is written out separately and has to match the slider's starting
    // value below.
    jpegQualityLabel = label(jpeg_setup, QStringLiteral("Quality : 80"), kColumn1, kRow1 + 2);
    // Low 1 [track bar] 100 High
    jpegLowLabel = label(jpeg_setup, QStringLiteral("Low"), kColumn1, 0);
    jpegMinLabel = label(jpeg_setup, QStringLiteral("1"),
                         jpegLowLabel->geometry().right() + 1 + kCaptionGap, 0);
    jpeg_quality = new QSlider(Qt::Horizontal, jpeg_setup);
    jpeg_quality->setRange(1, 100);
    jpeg_quality->setValue(80);
    jpeg_quality->setPageStep(10);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. A label at left 10 and
    // 20 wide has right() 29, so the next piece starts at 29 + 1 + 6 = 36.
    const int sliderLeft = jpegMinLabel->geometry().right() + 1 + kCaptionGap;
    // Must come before the "100" label, whose position is read from the slider's right edge.
    jpeg_quality->setGeometry(sliderLeft, kRow2, 200, 18);
    jpegMaxLabel = label(jpeg_setup, QStringLiteral("100"),
                         jpeg_quality->geometry().right() + 1 + kCaptionGap, 0);
    jpegHighLabel = label(jpeg_setup, QStringLiteral("High"),
                          jpegMaxLabel->geometry().right() + 1 + kCaptionGap, 0);
    // A label 14 high lands at 36 + (18 - 14) / 2 = 38.
    for (QLabel* scale : {jpegLowLabel, jpegMinLabel, jpegMaxLabel, jpegHighLabel})
        scale->move(scale->x(), kRow2 + (18 - scale->height()) / 2);
}

void OutputWindow::buildBmpGroup() {
    bmp_setup = group(this, kGroupHeight);
    // The two black-and-white choices above each other, the colour depths beside them.
    bmp_bw = radio(bmp_setup, QStringLiteral("B/W"), QPoint(kColumn1, kRow1));
    bmp_bw1 = radio(bmp_setup, QStringLiteral("B/W_Dithering"), QPoint(kColumn1, kRow2));
    // Starting at 130 instead of 110 leaves 120 pixels for the black-and-white choices on the
    // left.
    bmp_16 = radio(bmp_setup, QStringLiteral("16 Color"), QPoint(kColumn2 + 20, kRow1));
    bmp_256 = radio(bmp_setup, QStringLiteral("256 Color"), QPoint(kColumn3 + 20, kRow1));
    bmp_24 =
        radio(bmp_setup, QStringLiteral("24-Bit True Color"), QPoint(kColumn2 + 20, kRow2), true);
}

void OutputWindow::buildTgaGroup() {
    tga_setup = group(this, kGroupHeight);
    tga_bw = radio(tga_setup, QStringLiteral("Monochrome"), QPoint(kColumn1, kRow1));
    tga_256 = radio(tga_setup, QStringLiteral("256 Color"), QPoint(kColumn2, kRow1));
    tga_24 = radio(tga_setup, QStringLiteral("24-Bit True Color"), QPoint(kColumn3, kRow1), true);
    // A check box stays outside the radio buttons' exclusion, so compression combines with any of
    // the three depths.
    tga_comession = check(tga_setup, QStringLiteral("Compression"), QPoint(kColumn1, kRow2), false);
}

void OutputWindow::buildTifGroup() {
    TIF_SETUP = group(this, kGroupHeight);
    TIF_COMPRESSION = withWindowFont(new QComboBox(TIF_SETUP));
    // The first entry becomes the current one, so the group starts with "UNCOMPRESSED".
    TIF_COMPRESSION->addItems({QStringLiteral("UNCOMPRESSED"), QStringLiteral("LZW"),
                               QStringLiteral("JPEG"), QStringLiteral("ZIP")});
    TIF_COMPRESSION->setGeometry(kColumn2, kRow1, 130, 20);
    tifCompressionLabel = label(TIF_SETUP, QStringLiteral("Compression :"), kColumn1, 0);
    // The label's height is known only once it is made, so it is created at top 0 and then centred
    // on the 20 pixel list. It keeps the left column, unlike the captions that captionBefore sets
    // against their control.
    tifCompressionLabel->move(kColumn1, kRow1 + (20 - tifCompressionLabel->height()) / 2);
    TIF_BW = radio(TIF_SETUP, QStringLiteral("Monochrome"), QPoint(kColumn1, kRow2 + 2));
    TIF_256 = radio(TIF_SETUP, QStringLiteral("256 Color"), QPoint(kColumn2, kRow2 + 2));
    TIF_24 =
        radio(TIF_SETUP, QStringLiteral("24-Bit True Color"), QPoint(kColumn3, kRow2 + 2), true);
}

void OutputWindow::buildIcoGroup() {
    // This group holds three rows, at 13, 30 and 46, and so takes the taller height.
    ICO_SETUP = group(this, kIconGroupHeight);
    ico_tc = check(ICO_SETUP, QStringLiteral("TranspColor "), QPoint(kColumn1, 13), false);
    auto* swatch = new QFrame(ICO_SETUP);
    swatch->setFrameShape(QFrame::Box); // a white swatch would vanish on the light panel
    transparentSwatch = swatch;
    transparentSwatch->setGeometry(ico_tc->geometry().right() + 1 + kCaptionGap, 14, 30, 15);
    transparentSwatch->setCursor(Qt::PointingHandCursor);
    transparentSwatch->setToolTip(QStringLiteral("Transparent colour"));
    transparentSwatch->setAutoFillBackground(true);
    SetTransparentColour(Qt::white);

    // Two choices share the group: each row is its own set of radio buttons, grouped before
    // anything is checked so that checking one row leaves the other alone.
    constexpr int kSizeRow = 30, kColourRow = 46;
    // Both rows use the same columns, so their choices line up. At 84 pixels apart, the last
    // column ends at 312, inside the group's 321.
    constexpr int kIcoColumns[] = {60, 144, 228};
    icoSizeLabel = label(ICO_SETUP, QStringLiteral("Size :"), kColumn1, kSizeRow + 1);
    ico_size_16 = radio(ICO_SETUP, QStringLiteral("16*16"), QPoint(kIcoColumns[0], kSizeRow));
    ico_size_32 = radio(ICO_SETUP, QStringLiteral("32*32"), QPoint(kIcoColumns[1], kSizeRow));
    ico_size_64 = radio(ICO_SETUP, QStringLiteral("64*64"), QPoint(kIcoColumns[2], kSizeRow));
    icoColourLabel = label(ICO_SETUP, QStringLiteral("Color :"), kColumn1, kColourRow + 1);
    ico_16 = radio(ICO_SETUP, QStringLiteral("16 Color"), QPoint(kIcoColumns[0], kColourRow));
    ico_256 = radio(ICO_SETUP, QStringLiteral("256 Color"), QPoint(kIcoColumns[1], kColourRow));
    ico_32 = radio(ICO_SETUP, QStringLiteral("16M Color"), QPoint(kIcoColumns[2], kColourRow));
    // Buttons are added without ids, so Qt hands out negative ones starting at -2. Find the choice
    // through the buttons themselves, not by expecting ids 0, 1 and 2.
    icoSizes = new QButtonGroup(ICO_SETUP);
    for (QRadioButton* b : {ico_size_16, ico_size_32, ico_size_64}) icoSizes->addButton(b);
    icoColours = new QButtonGroup(ICO_SETUP);
    for (QRadioButton* b : {ico_16, ico_256, ico_32}) icoColours->addButton(b);
    // With the sets now separate, both defaults hold: 32*32 and 256 colours.
    ico_size_32->setChecked(true);
    ico_256->setChecked(true);
}

void OutputWindow::buildProgress() {
    progressLabel = label(this, QStringLiteral("Current Progress :"), 14, 518, true);
    progressGauge = new QProgressBar(this);
    progressGauge->setGeometry(14, 538, 321, 15);
    // The gauge takes whole percentages, and its own text is off because the label above it
    // carries the wording.
    progressGauge->setRange(0, 100);
    progressGauge->setValue(0);
    progressGauge->setTextVisible(false);
    // One passage is split by hand over three labels 15 pixels apart. Nothing wraps, so longer
    // wording has to be divided again.
    adviceLabelTop = label(
        this,
        QStringLiteral("Output progress may take up to 100 seconds. If you want to get faster"), 14,
        556);
    adviceLabelMiddle =
        label(this,
              QStringLiteral("speed and smaller file size, you can select \"Windows 256 "
                             "Colors\" or "),
              14, 571);
    adviceLabelBottom =
        label(this,
              QStringLiteral("\"Netscape 216 Colors\", but the quality is lower than \"Best "
                             "Quality\"."),
              14, 586);
    // From left 14, a width of 336 ends at 350, four pixels short of the start button at 354.
    fitToWidth({adviceLabelTop, adviceLabelMiddle, adviceLabelBottom}, 336);
    startButton = imageButton(this, skin::StartButtonStrip(), QPoint(354, 522), true,
                              QStringLiteral("Start"));
    closeButton =
        imageButton(this, skin::CloseButtonStrip(), QPoint(398, 0), true, QStringLiteral("Close"));
}

void OutputWindow::buildStrip() {
    stripScroll = new QScrollArea(this);
    stripScroll->setGeometry(14, 178, 427, 95);
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->horizontalScrollBar()->setTracking(true);
    // Four arrow steps move the strip by about one thumbnail.
    stripScroll->horizontalScrollBar()->setSingleStep(kThumbnailWidth / 4);
    // The strip keeps its own width instead of being stretched to the view, so the scroll bar
    // appears once the frames need more room than there is.
    stripScroll->setWidgetResizable(false);
    stripScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette black = stripScroll->palette();
    black.setColor(QPalette::Window, Qt::black);
    stripScroll->setPalette(black);
    stripScroll->setAutoFillBackground(true);
    // The viewport is a separate widget lying over the scroll area, so it needs the black palette
    // and the fill as well.
    stripScroll->viewport()->setPalette(black);
    stripScroll->viewport()->setAutoFillBackground(true);
    frameStrip = new TFrameStrip;
    // The strip is created without a parent; the scroll area takes ownership here and deletes it.
    stripScroll->setWidget(frameStrip);

    // buildCaption depends on this preview, so the strip has to be built before the caption.
    framePreview = new TFramePreview(this);
    framePreview->setGeometry(178, 71, kThumbnailWidth, kStripHeight);
    frameCountLabel = label(this, QString::fromStdString(FrameCountText(0)), 190, 52);
}

void OutputWindow::buildSelectionButtons() {
    using skin::FrameEdit;
    // Each row holds the address of the member that receives the button, with its look, place and
    // hint. Row order is also creation order, and so Tab order: the front's four buttons on the
    // left, then the end's four on the right.
    const struct {
        TZUPButton** button;
        FrameEdit look;
        QPoint at;
        const char* hint;
    } edits[] = {
        {&addStartFrameButton, FrameEdit::AddOneFront, {40, 78}, "Add 1 frame at the front"},
        {&addTenStartFramesButton,
         FrameEdit::AddTenFront,
         {92, 78},
         "Add up to 10 frames at the front"},
        {&removeStartFrameButton,
         FrameEdit::RemoveOneFront,
         {40, 111},
         "Remove 1 frame at the front"},
        {&removeTenStartFramesButton,
         FrameEdit::RemoveTenFront,
         {92, 111},
         "Remove up to 10 frames at the front"},
        {&addEndFrameButton, FrameEdit::AddOneEnd, {324, 78}, "Add 1 frame at the end"},
        {&addTenEndFramesButton, FrameEdit::AddTenEnd, {376, 78}, "Add up to 10 frames at the end"},
        {&removeEndFrameButton, FrameEdit::RemoveOneEnd, {324, 111}, "Remove 1 frame at the end"},
        {&removeTenEndFramesButton,
         FrameEdit::RemoveTenEnd,
         {376, 111},
         "Remove up to 10 frames at the end"},
    };
    // Writes through the stored address, so the button members are unset until this loop has run.
    for (const auto& edit : edits)
        *edit.button = imageButton(this, skin::FrameEditButtonStrip(edit.look), edit.at, false,
                                   QString::fromLatin1(edit.hint));
}

void OutputWindow::buildAnimationRow() {
    // This position and the cycle label's are provisional; the loop below replaces them. With the
    // list at 104 and a caption 66 wide, the caption goes to 104 - 6 - 66 = 32.
    delayLabel = label(this, QStringLiteral("Speed (Sec.):"), 35, 294);
    delayList = new QComboBox(this);
    for (const char* item : kDelayPresetItems) delayList->addItem(QString::fromLatin1(item));
    // Selecting the preset does not fill the edit here; the edit's starting text is given
    // separately and should agree with it.
    delayList->setCurrentIndex(kDefaultDelayPreset);
    delayList->setGeometry(104, 291, 81, 21);
    // The edit covers the list's text, so the two read as one editable list.
    delayEdit = new QLineEdit(QStringLiteral("0.1"), this);
    delayEdit->setFrame(false);
    // The edit lies two pixels inside the list and ends at 165, leaving the list's last 20 pixels,
    // with its arrow, free to click.
    delayEdit->setGeometry(106, 293, 59, 17);
    delayEdit->raise();
    QWidget::setTabOrder(delayEdit, delayList); // the edit first, then its presets
    cycleLabel = label(this, QStringLiteral("Cycle:"), 196, 294);
    CycleTimes = new QComboBox(this);
    for (const char* item : kCycleItems) CycleTimes->addItem(QString::fromLatin1(item));
    CycleTimes->setGeometry(230, 291, 112, 19); // "Always cycling" whole in this font
    // Each caption ends just before the list it names: "Speed (Sec.):" is wider in this font
    // than the layout's room left of the delay list.
    for (auto [caption, list] :
         {std::pair<QLabel*, QWidget*>{delayLabel, delayList}, {cycleLabel, CycleTimes}})
        caption->move(list->x() - kCaptionGap - caption->width(),
                      291 + (21 - caption->height()) / 2);

    playPreviewButton = imageButton(this, skin::PreviewPlayButtonStrip(), QPoint(366, 287), true,
                                    QStringLiteral("Play the preview"));
    stopPreviewButton = imageButton(this, skin::PreviewStopButtonStrip(), QPoint(401, 287), true,
                                    QStringLiteral("Stop the preview"));
    // Only the interval is set, 50 ms or at most 20 ticks a second; the timer is not started here.
    previewTimer.setInterval(50);
}
