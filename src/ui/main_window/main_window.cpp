#include "ui/main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "build_settings.h"
#include "controls/picture_box.h"
#include "platform/exe_folder.h"
#include "platform/running_loop.h"
#include "platform/shell_open.h"
#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/dialogs/about_box.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/crop_controls.h"
#include "ui/main_window/marker_drag.h"
#include "ui/main_window/mouse_hook.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/output_size_controls.h"
#include "ui/main_window/panels/effect_panel.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/information_panel.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/panels/player_row_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"

namespace {
constexpr int kClientWidth = 790;
constexpr int kClientHeight = 530;
} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(64))));
    setFixedSize(kClientWidth, kClientHeight);
    // The layout's positions were made for a small dialog font.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(skin::WidgetStyleSheet());
    setAcceptDrops(true);
    MouseHook = std::make_unique<TMouseHook>();
    buildLayout();
    createFeatures();
    connectShellHandlers();
    connectVideoHandlers();
    FormCreate();
    // The window previews every key before the control that has the focus.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    if (MouseHook) MouseHook->remove();
}

void MainWindow::connectShellHandlers() {
    connect(background_, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton) backgroundMouseDown();
    });
    connect(closeButton_, &TZUPButton::OnClick, this, &MainWindow::closeButtonClick);
    connect(minimizeButton_, &TZUPButton::OnClick, this, &MainWindow::minimizeButtonClick);
    connect(helpButton_, &TZUPButton::OnClick, this, &MainWindow::helpButtonClick);
    connect(homeButton_, &TZUPButton::OnClick, this, &MainWindow::homeButtonClick);
    connect(menuButton_, &TZUPButton::OnClick, this, &MainWindow::menuButtonClick);
    connect(facebookButton_, &TZUPButton::OnClick, this, &MainWindow::facebookButtonClick);
    connect(outputFolderButton_, &TZUPButton::OnClick, this, &MainWindow::outputFolderButtonClick);
    connect(emailLink_, &QAction::triggered, this, &MainWindow::emailLinkClick);
    connect(twitterLink_, &QAction::triggered, this, &MainWindow::twitterLinkClick);
    connect(aboutItem_, &QAction::triggered, this, &MainWindow::aboutItemClick);
}

void MainWindow::FormCreate() {
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
    MouseHook->install();
    ExeFolder = QString::fromStdString(platform::ExecutableFolder());
    open_->ExeFolder = ExeFolder;
    // Phone clips are stored turned; everything shows and writes them upright.
    preview_->Source()->SetUpright(true);
    preview_->State = VideoState{};
    preview_->EditGuard = false;
    outputSize_->Size = TOutputSize{};
    FrameList.Clear();
    LastOutputPath.clear();
    player_->SetEnabled({false, false, false, false, false, false});
}

void MainWindow::FormShow() {
    move(platform::CentredOnScreen(size()));
}

void MainWindow::backgroundMouseDown() {
    platform::StartWindowDrag(this);
}

void MainWindow::closeButtonClick() {
    close();
}

void MainWindow::minimizeButtonClick() {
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

void MainWindow::helpButtonClick() {
    platform::OpenPath(HelpPagePath(ExeFolder));
}

void MainWindow::homeButtonClick() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::HomePage));
}

void MainWindow::menuButtonClick() {
    menu_->popup(menuButton_->mapToGlobal(QPoint(0, 20)));
}

void MainWindow::emailLinkClick() {
    platform::OpenMailAddress(QString::fromUtf8(build_settings::SupportMail));
}

void MainWindow::twitterLinkClick() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::TwitterPage));
}

void MainWindow::AttachAboutBox(AboutBox& about) {
    about_ = &about;
}

void MainWindow::aboutItemClick() {
    if (!about_) return;
    about_->move(platform::CentredOver(geometry(), about_->size()));
    platform::Prompts().execModal(*about_);
}

void MainWindow::facebookButtonClick() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::FacebookPage));
}

void MainWindow::outputFolderButtonClick() {
    if (LastOutputPath.isEmpty() || !QFileInfo::exists(LastOutputPath)) return;
    platform::ShowFileSelected(LastOutputPath);
}

void MainWindow::SetLastOutputPath(const QString& fileName) {
    LastOutputPath = fileName;
    outputFolderButton_->setEnabled(true);
}

void MainWindow::FormKeyDown(int key) {
    if (key == Qt::Key_Space) {
        if (!preview_->Loaded()) return;
        if (preview_->StopFlag)
            PlayButtonClick();
        else
            PauseButtonClick();
    } else if (key == Qt::Key_Escape) {
        preview_->EscapeHeld = true;
    }
}

void MainWindow::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) preview_->EscapeHeld = false;
}

void MainWindow::PlayButtonClick() {
    playback_->Play();
}

void MainWindow::PauseButtonClick() {
    playback_->Pause();
}

void MainWindow::FormCloseQuery() {
    preview_->StopFlag = true;
    playback_->RefreshTimer().stop();
    preview_->Release();
    MouseHook->remove();
    timeline_->ReleasePicture();
    FrameList.Clear();
    released_ = true;
}

void MainWindow::showEvent(QShowEvent* event) {
    // Restoring from the task bar is a spontaneous show and keeps the user's position.
    if (!event->spontaneous()) FormShow();
    QWidget::showEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (chooser_ && chooser_->Attached) {
        chooser_->Attached = false;
        chooser_->move(x() + width() - 2, y());
        chooser_->Attached = true;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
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
            platform::RunningLoop::afterLoops([window = QPointer<MainWindow>(this)] {
                if (window) window->close();
            });
        }
        return;
    }
    FormCloseQuery();
    event->accept();
    emit closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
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
    QLineEdit* const path = fileRow_->PathField();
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
