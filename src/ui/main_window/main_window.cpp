#include "ui/main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "build_settings.h"
#include "controls/picture_box.h"
#include "platform/exe_folder.h"
#include "platform/running_loop.h"
#include "platform/shell_open.h"
#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/forms.h"
#include "ui/main_window/marker_drag.h"
#include "ui/main_window/mouse_hook.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/output_size_controls.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"

namespace {
constexpr int kClientWidth = 790;
constexpr int kClientHeight = 530;
} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(64))));
    setFixedSize(kClientWidth, kClientHeight);
    // The layout's positions were made for a small dialog font.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(skin::WidgetStyleSheet());
    FAVProbe = std::make_unique<TVideoSource>();
    MouseHook = std::make_unique<TMouseHook>();
    buildLayout();
    createFeatures();
    connectShellHandlers();
    connectVideoHandlers();
    Timer1.setInterval(200);
    FormCreate();
    // The window previews every key before the control that has the focus.
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    if (MouseHook) MouseHook->remove();
}

void TForm1::connectShellHandlers() {
    connect(MAIN_IMAGE, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton) MAIN_IMAGEMouseDown();
    });
    connect(EXIT_BUTTON, &TZUPButton::OnClick, this, &TForm1::EXIT_BUTTONClick);
    connect(MIN_BUTTON, &TZUPButton::OnClick, this, &TForm1::MIN_BUTTONClick);
    connect(HELP_BUTTON, &TZUPButton::OnClick, this, &TForm1::HELP_BUTTONClick);
    connect(HOME_BUTTON, &TZUPButton::OnClick, this, &TForm1::HOME_BUTTONClick);
    connect(ZUPButton3, &TZUPButton::OnClick, this, &TForm1::ZUPButton3Click);
    connect(ZUPButton4, &TZUPButton::OnClick, this, &TForm1::ZUPButton4Click);
    connect(ZUPButton2, &TZUPButton::OnClick, this, &TForm1::ZUPButton2Click);
    connect(ProductInfo1, &QAction::triggered, this, &TForm1::ProductInfo1Click);
    connect(CheckUpdate1, &QAction::triggered, this, &TForm1::CheckUpdate1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
}

void TForm1::FormCreate() {
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
    MouseHook->install();
    ExeFolder = QString::fromStdString(platform::ExecutableFolder());
    open_->ExeFolder = ExeFolder;
    // Phone clips are stored turned; everything shows and writes them upright.
    FAVProbe->SetUpright(true);
    preview_->State = VideoState{};
    preview_->EditGuard = false;
    outputSize_->Size = TOutputSize{};
    TimelineBitmap = std::make_unique<QImage>(Image1);
    FrameList.Clear();
    LastOutputPath.clear();
    OpenDialog1 = platform::FileRequest();
    OpenDialog1.parent = this;
    for (TZUPButton* button :
         {PLAY_BUTTON, PAUSE_BUTTON, STOP_BUTTON, PREV_BUTTON, NEXT_BUTTON, CAP_BUTTON})
        button->setEnabled(false);
    FrameBitmap = std::make_unique<Bitmap>();
}

void TForm1::FormShow() {
    move(platform::CentredOnScreen(size()));
}

void TForm1::MAIN_IMAGEMouseDown() {
    platform::StartWindowDrag(this);
}

void TForm1::EXIT_BUTTONClick() {
    close();
}

void TForm1::MIN_BUTTONClick() {
    showMinimized();
}

namespace {

// Beside the program in a build or a wizard install; in the documents folder of a packaged one,
// reached from the program's own folder so that any prefix works.
QString HelpPagePath(const QString& exeFolder) {
    const QString name = QStringLiteral("Lumaflip Help.html");
    const QString beside = exeFolder + name;
    if (QFileInfo::exists(beside)) return beside;
    const QString installed =
        QDir::cleanPath(exeFolder + QStringLiteral(LUMAFLIP_DOC_FROM_BIN "/") + name);
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace

void TForm1::HELP_BUTTONClick() {
    platform::OpenPath(HelpPagePath(ExeFolder));
}

void TForm1::HOME_BUTTONClick() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::HomePage));
}

void TForm1::ZUPButton3Click() {
    PopupMenu->popup(ZUPButton3->mapToGlobal(QPoint(0, 20)));
}

void TForm1::ProductInfo1Click() {
    platform::OpenMailAddress(QString::fromUtf8(build_settings::SupportMail));
}

void TForm1::CheckUpdate1Click() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::TwitterPage));
}

void TForm1::About1Click() {
    if (!about_form) return;
    about_form->move(platform::CentredOver(geometry(), about_form->size()));
    platform::Prompts().execModal(*about_form);
}

void TForm1::ZUPButton4Click() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::FacebookPage));
}

void TForm1::ZUPButton2Click() {
    if (LastOutputPath.isEmpty() || !QFileInfo::exists(LastOutputPath)) return;
    platform::ShowFileSelected(LastOutputPath);
}

void TForm1::SetLastOutputPath(const QString& fileName) {
    LastOutputPath = fileName;
    ZUPButton2->setEnabled(true);
}

void TForm1::FormKeyDown(int key) {
    if (key == Qt::Key_Space) {
        if (!preview_->Loaded()) return;
        if (preview_->StopFlag)
            PLAY_BUTTONClick();
        else
            PAUSE_BUTTONClick();
    } else if (key == Qt::Key_Escape) {
        preview_->EscapeHeld = true;
    }
}

void TForm1::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) preview_->EscapeHeld = false;
}

void TForm1::PLAY_BUTTONClick() {
    playback_->PLAY_BUTTONClick();
}

void TForm1::PAUSE_BUTTONClick() {
    playback_->PAUSE_BUTTONClick();
}

void TForm1::FormCloseQuery() {
    preview_->StopFlag = true;
    Timer1.stop();
    FAVProbe.reset();
    FrameBitmap.reset();
    MouseHook->remove();
    TimelineBitmap.reset();
    FrameList.Clear();
    released_ = true;
}

void TForm1::showEvent(QShowEvent* event) {
    // Restoring from the task bar is a spontaneous show and keeps the user's position.
    if (!event->spontaneous()) FormShow();
    QWidget::showEvent(event);
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (chooser_ && chooser_->Attached) {
        chooser_->Attached = false;
        chooser_->move(x() + width() - 2, y());
        chooser_->Attached = true;
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (released_) {
        event->accept();
        return;
    }
    // A loop that pumps events may be running under this close: it ends at its next check of
    // StopFlag, and the release waits until it has returned.
    preview_->StopFlag = true;
    if (platform::RunningLoop::depth() > 0) {
        event->ignore();
        if (!closeDeferred_) {
            closeDeferred_ = true;
            platform::RunningLoop::afterLoops([window = QPointer<TForm1>(this)] {
                if (window) window->close();
            });
        }
        return;
    }
    FormCloseQuery();
    event->accept();
    emit closed();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    // A key the focused control ignores travels on to its parents; preview it only once, at
    // the control it was sent to first.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (widget != first) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // While a video is open Space plays and pauses; a button, box, list or number field with
    // the focus must not take it as its own press too. Text fields still get it; the path field
    // shows no text of its own, so there it is the player's alone.
    const bool space = key->key() == Qt::Key_Space && preview_->Loaded();
    const bool playerKey = space && (widget == path || !qobject_cast<QLineEdit*>(widget));
    if (type == QEvent::KeyPress) {
        FormKeyDown(key->key());
        if (widget == path && !space && !key->text().isEmpty() && key->text().at(0).isPrint())
            open_->pathKeyPress();
    } else if (!key->isAutoRepeat()) {
        FormKeyUp(key->key());
    }
    return playerKey;
}
