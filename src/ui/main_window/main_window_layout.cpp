#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "controls/picture_box.h"
#include "controls/value_label.h"
#include "skin/skin.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_choices.h"

namespace {

// The right-hand column: every row starts at one left margin and ends at one right edge;
// captions end a steady gap before their controls.
constexpr int kColumnLeft = 514;
constexpr int kColumnRight = 770;
constexpr int kCaptionGap = 6;
constexpr int kControlLeft = 598; // beside the widest caption, "Output Size:" in bold

TZUPButton* imageButton(QWidget* parent, const QImage& strip, int left, int top, bool ani,
                        const QString& hint = {}) {
    auto* button = new TZUPButton(parent);
    button->setPicture(strip);
    button->setAni(ani);
    button->move(left, top);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold = false) {
    auto* result = new QLabel(text, parent);
    if (bold) {
        QFont font = result->font();
        font.setBold(true);
        result->setFont(font);
    }
    result->adjustSize();
    result->move(left, top);
    return result;
}

// A caption that ends kCaptionGap before the control it names, centred on the control's row.
QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control) {
    QLabel* caption = label(parent, text, 0, 0);
    const QRect at = control->geometry();
    caption->move(at.left() - kCaptionGap - caption->width(),
                  at.top() + (at.height() - caption->height()) / 2);
    return caption;
}

QLineEdit* timeEdit(QWidget* parent, int left, bool colonBefore) {
    auto* edit = new QLineEdit(QStringLiteral("00"), parent);
    edit->setMaxLength(2);
    edit->setGeometry(left, 443, 18, 17);
    edit->setAlignment(Qt::AlignCenter);
    // Two digits fill the 18-pixel edit; the skin's padding would hide one.
    edit->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    // The time edits offer no context menu.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    if (colonBefore) {
        auto* colon = new QLabel(QStringLiteral(":"), parent);
        colon->setAlignment(Qt::AlignCenter);
        colon->setGeometry(left - 7, 443, 7, 17);
    }
    return edit;
}

QSpinBox* spinEdit(QWidget* parent, QRect geometry, int minimum, int maximum, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setGeometry(geometry);
    return spin;
}

QToolButton* flatButton(QWidget* parent, const QString& text, const QString& hint, QRect at) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setGeometry(at);
    return button;
}

} // namespace

void MainWindow::buildLayout() {
    MAIN_IMAGE = new TPictureBox(this);
    // The art covers the whole frame, so no strip of the window's own colour shows at the edges.
    MAIN_IMAGE->setGeometry(0, 0, width(), height());
    MAIN_IMAGE->setPicture(skin::MainBackground());
    buildTitleBar();
    buildFileRowAndDisplay();
    buildPlayerRow();
    buildTimeline();
    buildInformationPanel();
    buildOutputSizePanel();
    buildSamplingPanel();
    buildEffectBox();
    buildBottomRow();
}

void MainWindow::buildTitleBar() {
    EXIT_BUTTON = imageButton(this, skin::ExitButtonStrip(), 730, 1, true, QStringLiteral("Close"));
    MIN_BUTTON =
        imageButton(this, skin::MinimizeButtonStrip(), 703, 1, true, QStringLiteral("Minimize"));
    menuButton = imageButton(this, skin::MenuButtonStrip(), 631, 2, true, QStringLiteral("Menu"));
    facebookButton =
        imageButton(this, skin::FacebookButtonStrip(), 599, 2, true, QStringLiteral("Facebook"));

    PopupMenu = new QMenu(this);
    emailLink = PopupMenu->addAction(QStringLiteral("Support via Email"));
    twitterLink = PopupMenu->addAction(QStringLiteral("Support Twitter"));
    twitterLink->setData(99);
    aboutItem = PopupMenu->addAction(QStringLiteral("About"));
}

void MainWindow::buildFileRowAndDisplay() {
    OPEN_BUTTON = imageButton(this, skin::OpenButtonStrip(), 369, 48, true,
                              QStringLiteral("Load a video file"));
    path = new QLineEdit(QStringLiteral("Please click \"Load Video\" to start."), this);
    path->setReadOnly(true);
    path->setFrame(false);
    // A failed open clears the name; the hint then shows again.
    path->setPlaceholderText(path->text());
    path->setGeometry(32, 53, 331, 21);
    QPalette silver = path->palette();
    silver.setColor(QPalette::Text, QColor(192, 192, 192));
    path->setPalette(silver);

    displayFrame = new QFrame(this);
    displayFrame->setGeometry(20, 86, 478, 318);
    displayFrame->setAutoFillBackground(true);
    displayFrame->setStyleSheet(QStringLiteral("background: black;"));
    display = new TPictureBox(displayFrame);
    display->setGeometry(0, 0, 478, 318);
    QPalette hint = display->palette();
    hint.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 156, 166));
    display->setPalette(hint);
    display->setEmptyText(QStringLiteral("Load a video to start"));
}

void MainWindow::buildPlayerRow() {
    const struct {
        TZUPButton** button;
        skin::PlayerButton look;
        const char* hint;
    } players[] = {
        {&PLAY_BUTTON, skin::PlayerButton::Play, "Play"},
        {&PAUSE_BUTTON, skin::PlayerButton::Pause, "Pause"},
        {&STOP_BUTTON, skin::PlayerButton::Stop, "Stop"},
        {&PREV_BUTTON, skin::PlayerButton::Previous, "Previous frame"},
        {&NEXT_BUTTON, skin::PlayerButton::Next, "Next frame"},
        {&CAP_BUTTON, skin::PlayerButton::Capture, "Capture"},
    };
    int left = 25;
    for (const auto& player : players) {
        *player.button = imageButton(this, skin::PlayerButtonStrip(player.look), left, 418, false,
                                     QString::fromLatin1(player.hint));
        left += 40;
    }
}

void MainWindow::buildTimeline() {
    timelineBackground = skin::Timeline();
    timelineFill = skin::TimelineFill();
    timelineBar = new TPictureBox(this);
    timelineBar->setGeometry(273, 426, 219, 15);
    timelineBar->setPicture(timelineBackground);

    startMarker = new QFrame(this);
    startMarker->setGeometry(273, 407, 11, 18);
    startMarker->setToolTip(QStringLiteral("Start"));
    startMarkerImage = new TPictureBox(startMarker);
    startMarkerImage->setGeometry(0, 0, 11, 18);
    startMarkerImage->setPicture(skin::StartMarker());
    startMarkerImage->setToolTip(QStringLiteral("Start"));
    endMarker = new QFrame(this);
    endMarker->setGeometry(480, 407, 11, 18);
    endMarker->setToolTip(QStringLiteral("End"));
    endMarkerImage = new TPictureBox(endMarker);
    endMarkerImage->setGeometry(0, 0, 11, 18);
    endMarkerImage->setPicture(skin::EndMarker());
    endMarkerImage->setToolTip(QStringLiteral("End"));
    work_image = new TPictureBox(this);
    work_image->setGeometry(284, 414, 195, 4);
    work_image->setPicture(skin::RangeBar());
    // The bar runs to the end marker's right edge; the markers stay on top of it.
    startMarker->raise();
    endMarker->raise();

    // Made in reading order, which Tab follows: each button before its trio.
    startFrameButton = flatButton(this, QStringLiteral("Start"), QStringLiteral("Set Start"),
                                  QRect(273, 443, 30, 16));
    SH_EDIT = timeEdit(this, 304, false);
    SM_EDIT = timeEdit(this, 329, true);
    SS_EDIT = timeEdit(this, 354, true);
    endFrameButton =
        flatButton(this, QStringLiteral("End"), QStringLiteral("Set End"), QRect(391, 443, 30, 16));
    EH_EDIT = timeEdit(this, 422, false);
    EM_EDIT = timeEdit(this, 447, true);
    ES_EDIT = timeEdit(this, 472, true);
}

void MainWindow::buildInformationPanel() {
    // Three columns of a caption over its value: two times side by side do not fit beside their
    // captions in the column's width.
    const struct {
        QLabel** value;
        const char* caption;
        int column, row;
    } infos[] = {
        {&duration_info, "Duration:", 0, 0}, {&frame_info, "Total frames:", 1, 0},
        {&fps_info, "Frame Rate:", 2, 0},    {&size_info, "Size:", 0, 1},
        {&aspect_info, "Aspect:", 1, 1},     {&work_info, "Work Area:", 2, 1},
    };
    constexpr int kCellWidth = (kColumnRight - kColumnLeft) / 3;
    for (const auto& info : infos) {
        const int left = kColumnLeft + info.column * kCellWidth;
        const int top = 70 + info.row * 31;
        QLabel* caption = new QLabel(QString::fromLatin1(info.caption), this);
        caption->setGeometry(left, top, kCellWidth - 4, 13);
        QFont small = caption->font();
        small.setPixelSize(10);
        caption->setFont(small);
        QPalette muted = caption->palette();
        muted.setColor(QPalette::WindowText, QColor(108, 116, 128));
        caption->setPalette(muted);
        *info.value = new TValueLabel(this);
        (*info.value)->setGeometry(left, top + 13, kCellWidth - 4, 16);
    }
}

void MainWindow::buildOutputSizePanel() {
    sizeModeList = new QComboBox(this);
    sizeModeList->addItems({QStringLiteral("Original Size"), QStringLiteral("User-defined")});
    sizeModeList->setGeometry(kControlLeft, 158, kColumnRight - kControlLeft, 20);
    QLabel* sizeCaption = captionBefore(this, QStringLiteral("Output Size:"), sizeModeList);
    QFont bold = sizeCaption->font();
    bold.setBold(true);
    sizeCaption->setFont(bold);
    sizeCaption->adjustSize();
    sizeCaption->move(kColumnLeft, sizeCaption->y());

    pic_width = spinEdit(this, QRect(kControlLeft, 190, 60, 20), 0, 10000, 0);
    QLabel* widthCaption = captionBefore(this, QStringLiteral("Width:"), pic_width);
    widthCaption->move(kColumnLeft, widthCaption->y());
    pic_height = spinEdit(this, QRect(kColumnRight - 60, 190, 60, 20), 0, 10000, 0);
    captionBefore(this, QStringLiteral("Height:"), pic_height);

    // Wide enough for the caption with its ratio, "  Constrain Proportion  1.78 : 1".
    constrainProportions = new QCheckBox(QStringLiteral("Constrain Proportion"), this);
    constrainProportions->setChecked(true);
    constrainProportions->setGeometry(kColumnLeft, 223, kColumnRight - kColumnLeft, 18);

    resampleFilterList = new QComboBox(this);
    for (const char* item : kFilterItems) resampleFilterList->addItem(QString::fromLatin1(item));
    resampleFilterList->setCurrentIndex(kDefaultFilterIndex);
    resampleFilterList->setGeometry(kColumnRight - 105, 252, 105, 20);
    QLabel* filterCaption = new QLabel(QStringLiteral("Interpolation Option for resize:"), this);
    filterCaption->setWordWrap(true);
    filterCaption->setGeometry(kColumnLeft, 248,
                               resampleFilterList->x() - kCaptionGap - kColumnLeft, 28);
}

void MainWindow::buildSamplingPanel() {
    IPS = new QDoubleSpinBox(this);
    IPS->setRange(0, 30);
    IPS->setSingleStep(0.5);
    IPS->setDecimals(1);
    IPS->setValue(1);
    IPS->setGeometry(kColumnLeft, 293, 52, 20);
    QLabel* ipsCaption = captionBefore(this, QStringLiteral("Images per sec."), IPS);
    ipsCaption->move(IPS->geometry().right() + 1 + kCaptionGap, ipsCaption->y());
    // Its own row: "Total about:18001 frames." is wider than what is left beside the spin edit.
    total_info = new TValueLabel(this);
    total_info->setGeometry(kColumnLeft, 319, kColumnRight - kColumnLeft, 16);

    generalMode = new QRadioButton(QStringLiteral("General"), this);
    generalMode->setChecked(true);
    generalMode->adjustSize();
    generalMode->move(kColumnLeft, 357);
    tvWallMode = new QRadioButton(QStringLiteral("TV Wall"), this);
    tvWallMode->adjustSize();
    tvWallMode->move(kColumnLeft, 380);
    const struct {
        QSpinBox** spin;
        const char* caption;
        int left, minimum, value;
    } walls[] = {{&row_info, "Row:", kControlLeft, 1, 5},
                 {&col_info, "Col:", kControlLeft + 59, 1, 5},
                 {&space_info, "Space:", kColumnRight - 54, 0, 8}};
    // The spin edits sit close together, so their captions go above them.
    for (const auto& wall : walls) {
        label(this, QString::fromLatin1(wall.caption), wall.left, 360);
        *wall.spin = spinEdit(this, QRect(wall.left, 377, 54, 20), wall.minimum, 10000, wall.value);
    }
}

void MainWindow::buildEffectBox() {
    effectFrame = new QFrame(this);
    effectFrame->setFrameShape(QFrame::StyledPanel);
    effectFrame->setFrameShadow(QFrame::Sunken);
    effectFrame->setGeometry(kColumnLeft, 421, 146, 26);
    effects_Image = new TPictureBox(this);
    effects_Image->setGeometry(kColumnLeft + 8, 424, 20, 20);
    for (int i = 0; i < skin::kEffectCount; ++i)
        effectThumbnails.push_back(skin::EffectIcon(i, 32));
    effects_Image->setPicture(effectThumbnails[0]);
    effects_Image->setToolTip(QStringLiteral("Current effect"));
    effectNameLabel = new QLabel(QStringLiteral("None"), this);
    effectNameLabel->setGeometry(kColumnLeft + 36, 421, 146 - 40, 26);
    effectChooserButton = imageButton(this, skin::EffectsButtonStrip(), kColumnRight - 66, 421,
                                      true, QStringLiteral("Choose an effect"));
}

void MainWindow::buildBottomRow() {
    RUN_BUTTON = imageButton(this, skin::RunButtonStrip(), 641, 473, true);
    HELP_BUTTON = imageButton(this, skin::HelpButtonStrip(), 6, 495, false);
    HOME_BUTTON = imageButton(this, skin::HomeButtonStrip(), 91, 495, false);
    outputFolderButton = imageButton(this, skin::OutputFolderButtonStrip(), 299, 495, true,
                                     QStringLiteral("Show the last output file"));
    outputFolderButton->setEnabled(false);
}
