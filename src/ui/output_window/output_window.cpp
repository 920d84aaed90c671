#include "ui/output_window/output_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <random>

#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "platform/exe_folder.h"
#include "platform/prompts.h"
#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/output_window/frame_strip.h"

namespace {

constexpr int kClientWidth = 457;
constexpr int kClientHeight = 619;
const QColor kGreyCaption(158, 158, 158);

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace

OutputWindow::OutputWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), noise_(std::random_device{}()) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(32))));
    setFixedSize(kClientWidth, kClientHeight);
    // The layout's positions were made for a small dialog font.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(skin::WidgetStyleSheet());
    buildLayout();
    SetFrameList(nullptr);
    connectHandlers();
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
    ExeFolder = platform::ExecutableFolder();
    GenerationBusy = 0;
    // The destination choice as the settings left it, without taking the focus.
    if (originalFolderOption->isChecked())
        originalFolderOptionClick();
    else
        toFolderOptionClick();
    folderEdit->clearFocus();
    formatListChange();
}

OutputWindow::~OutputWindow() = default;

void OutputWindow::SetFrameList(TFrameList* list) {
    frameList_ = list ? list : &emptyList_;
    frameStrip->SetFrameList(frameList_);
    frameStrip->FitToSelection();
}

void OutputWindow::connectHandlers() {
    connect(background, &TZUPImage::OnMouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) platform::StartWindowDrag(this);
    });
    connect(formatList, &QComboBox::currentIndexChanged, this, &OutputWindow::formatListChange);
    connect(originalFolderOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on) originalFolderOptionClick();
    });
    connect(toFolderOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on) toFolderOptionClick();
    });
    folderEdit->installEventFilter(this);
    transparentSwatch->installEventFilter(this);
    delayEdit->installEventFilter(this);
    connect(openfolderbutton, &TZUPButton::OnClick, this, &OutputWindow::openfolderbuttonClick);
    connect(jpeg_quality, &QSlider::valueChanged, this, &OutputWindow::jpeg_qualityChange);
    connect(gifQualityList, &QComboBox::activated, this, &OutputWindow::delayListSelect);
    connect(startButton, &TZUPButton::OnClick, this, &OutputWindow::startButtonClick);
    connect(closeButton, &TZUPButton::OnClick, this, &OutputWindow::closeButtonClick);

    connect(&previewTimer, &QTimer::timeout, this, &OutputWindow::previewTimerTick);
    connect(playPreviewButton, &TZUPButton::OnClick, this, &OutputWindow::playPreviewButtonClick);
    connect(stopPreviewButton, &TZUPButton::OnClick, this, &OutputWindow::stopPreviewButtonClick);
    connect(delayList, &QComboBox::activated, this, &OutputWindow::delayListSelect);
    connect(delayEdit, &QLineEdit::textChanged, this, &OutputWindow::delayEditChange);
    connect(CycleTimes, &QComboBox::activated, this, &OutputWindow::CycleTimesSelect);
    connectPlaybackControls();
    const std::pair<TZUPButton*, void (OutputWindow::*)()> edits[] = {
        {addStartFrameButton, &OutputWindow::addStartFrameButtonClick},
        {addTenStartFramesButton, &OutputWindow::addTenStartFramesButtonClick},
        {removeStartFrameButton, &OutputWindow::removeStartFrameButtonClick},
        {removeTenStartFramesButton, &OutputWindow::removeTenStartFramesButtonClick},
        {addEndFrameButton, &OutputWindow::addEndFrameButtonClick},
        {addTenEndFramesButton, &OutputWindow::addTenEndFramesButtonClick},
        {removeEndFrameButton, &OutputWindow::removeEndFrameButtonClick},
        {removeTenEndFramesButton, &OutputWindow::removeTenEndFramesButtonClick},
    };
    for (auto [button, handler] : edits) connect(button, &TZUPButton::OnClick, this, handler);
}

void OutputWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    FormActivate();
}

void OutputWindow::FormShow() {
    LoadSettingsFile();
}

void OutputWindow::FormActivate() {
    jpeg_qualityChange();
    progressGauge->setValue(0);
    progressLabel->setText(QStringLiteral("Current Progress :"));
    formatListChange();
}

QGroupBox* OutputWindow::groupOfFormat(int format) const {
    switch (format) {
    case 0: return gif_setup;
    case 2: return jpeg_setup;
    case 3: return bmp_setup;
    case 4: return tga_setup;
    case 5: return TIF_SETUP;
    case 8: return ICO_SETUP;
    default: return nullptr;
    }
}

void OutputWindow::formatListChange() {
    for (QGroupBox* box : {gif_setup, jpeg_setup, bmp_setup, tga_setup, TIF_SETUP, ICO_SETUP})
        box->hide();
    const int format = formatList->currentIndex();
    if (QGroupBox* box = groupOfFormat(format)) {
        box->move(120, 445);
        box->show();
    }
    for (QLabel* advice : {adviceLabelTop, adviceLabelMiddle, adviceLabelBottom})
        advice->setVisible(format == 0);
}

void OutputWindow::originalFolderOptionClick() {
    if (!originalFolderOption->isChecked()) return;
    setTextColour(toFolderOption, kGreyCaption);
    setTextColour(originalFolderOption, Qt::black);
    folderEdit->setEnabled(false);
    openfolderbutton->setEnabled(false);
}

void OutputWindow::toFolderOptionClick() {
    if (!toFolderOption->isChecked()) return;
    setTextColour(originalFolderOption, kGreyCaption);
    setTextColour(toFolderOption, Qt::black);
    folderEdit->setEnabled(true);
    folderEdit->setFocus();
    openfolderbutton->setEnabled(true);
}

void OutputWindow::folderEditClick() {
    if (!toFolderOption->isChecked()) return;
    toFolderOptionClick();
    QImage& face = openfolderbutton->pictureCanvas();
    QPainter painter(&face);
    painter.drawImage(QPoint(0, 0), folderButtonFace->Picture().toImage(), QRect(0, 0, 20, 20));
    painter.end();
    openfolderbutton->update();
}

void OutputWindow::openfolderbuttonClick() {
    platform::FolderRequest request;
    request.parent = this;
    request.title = QStringLiteral("Destination Folder");
    // Start where the edit points when that folder exists, else in the home folder.
    const QString typed = folderEdit->text().trimmed();
    request.folder = !typed.isEmpty() && QDir(typed).exists() ? typed : QDir::homePath();
    if (const auto chosen = platform::Prompts().chooseFolder(request))
        folderEdit->setText(QDir::toNativeSeparators(*chosen));
}

void OutputWindow::jpeg_qualityChange() {
    jpegQualityLabel->setText(QStringLiteral("Quality : ") +
                              QString::number(jpeg_quality->value()));
    jpegQualityLabel->adjustSize();
}

QColor OutputWindow::TransparentColour() const {
    return transparentSwatch->palette().color(QPalette::Window);
}

void OutputWindow::SetTransparentColour(const QColor& colour) {
    QPalette palette = transparentSwatch->palette();
    palette.setColor(QPalette::Window, colour);
    transparentSwatch->setPalette(palette);
    transparentSwatch->update();
}

void OutputWindow::transparentSwatchMouseDown() {
    if (!ico_tc->isChecked()) return;
    platform::ColourRequest request;
    request.parent = this;
    request.title = QStringLiteral("Transparent Color");
    request.initial = TransparentColour();
    if (const auto colour = platform::Prompts().chooseColour(request))
        SetTransparentColour(*colour);
}

bool OutputWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == folderEdit && event->type() == QEvent::MouseButtonPress) {
        folderEditClick();
    } else if (watched == transparentSwatch && event->type() == QEvent::MouseButtonPress) {
        transparentSwatchMouseDown();
        return true;
    } else if (watched == delayEdit && event->type() == QEvent::KeyPress) {
        // Only digits, "." and backspace type into the delay; keys that type nothing (arrows,
        // Delete, shortcuts) keep their usual work.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
            return false;
        const QChar c = text.at(0);
        return !(text.size() == 1 &&
                 ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')));
    }
    return QDialog::eventFilter(watched, event);
}
