#include "ui/app/screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/prompts.h"
#include "platform/running_loop.h"
#include "platform/window_frame.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/forms.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/playback.h"

namespace {

bool save(QWidget* window, const QString& folder, const QString& name) {
    window->show();
    window->raise();
    QApplication::processEvents();
    QApplication::processEvents();
    const bool saved = window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    window->hide();
    return saved;
}

// What the screen shows over the rectangle: windows side by side, as the user sees them.
bool saveScreen(const QRect& area, const QString& folder, const QString& name) {
    QApplication::processEvents();
    platform::PumpFor(100);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    return shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The main window with a video, the effect chooser pulled out beside it, and the capture
// dialog.
bool videoScreenshots(const QString& video, const QString& folder) {
    bool ok = true;
    Form1->show();
    Form1->Opening().OpenFile(video);
    Form1->Playback().PaintBox1MouseDown(6 + 60);
    ok &= save(Form1, folder, QStringLiteral("main_window_video"));

    Form1->show();
    Form1->ZUPButton1Click();
    ok &= saveScreen(Form1->geometry().united(Form3->geometry()), folder,
                     QStringLiteral("effect_chooser_open"));
    Form3->EffectButtonClick(3); // "Emboss"
    ok &= save(Form1, folder, QStringLiteral("main_window_effect"));
    Form1->show();

    platform::FileRequest request;
    request.parent = Form1;
    request.filters = TCaptureControls::Filters();
    request.filterIndex = 2;
    request.folder = QFileInfo(video).absolutePath();
    std::unique_ptr<QFileDialog> dialog = platform::NewFileDialog(request, true);
    dialog->resize(640, 420);
    ok &= save(dialog.get(), folder, QStringLiteral("capture_dialog"));
    return ok;
}

} // namespace

QString ScreenshotFolderRequested() {
    return qEnvironmentVariable("LUMAFLIP_SCREENSHOTS");
}

int TakeScreenshots(const QString& folder) {
    QDir().mkpath(folder);
    bool ok = true;

    logo_flash->move(platform::CentredOnScreen(logo_flash->size()));
    ok &= save(logo_flash, folder, QStringLiteral("splash"));

    Form1->show();
    QApplication::processEvents();
    ok &= save(Form1, folder, QStringLiteral("main_window"));
    Form1->show();

    about_form->move(platform::CentredOver(Form1->geometry(), about_form->size()));
    ok &= save(about_form, folder, QStringLiteral("about"));

    const QString messages[] = {
        QStringLiteral("                 Generation process finish!\r         Do you want to "
                       "open destination folder?"),
        QStringLiteral("       Can not be recognize the video format!"),
        DialogFileName(QStringLiteral("a holiday by the sea, second day, evening.gif")) +
            QStringLiteral("\ralready exist,overwrite currently file?"),
    };
    for (int mode = 0; mode <= 2; ++mode) {
        DialogMode = mode;
        DialogMessage = messages[mode];
        sure_Form->CentreOver(Form1);
        ok &= save(sure_Form, folder, QStringLiteral("message_mode_%1").arg(mode));
    }

    // The output window once per format that has settings; its settings file lives in the
    // picture folder, so the program's own is left alone.
    RUN_FORM->ExeFolder = QDir(folder).absolutePath().toStdString() + "/";
    QFile::remove(QDir(folder).filePath(QStringLiteral("Setup.ini")));
    const std::pair<int, const char*> formats[] = {{0, "gif"}, {2, "jpeg"}, {3, "bmp"},
                                                   {4, "tga"}, {5, "tif"},  {8, "ico"}};
    for (auto [format, name] : formats) {
        RUN_FORM->show();
        RUN_FORM->ComboBox1->setCurrentIndex(format);
        ok &= save(RUN_FORM, folder, QStringLiteral("output_window_%1").arg(QLatin1String(name)));
    }
    ok &= save(Form3, folder, QStringLiteral("effect_chooser"));
    ok &= save(Form_wait, folder, QStringLiteral("progress_window"));
    const QString video = qEnvironmentVariable("LUMAFLIP_SCREENSHOT_VIDEO");
    if (!video.isEmpty()) {
        ok &= videoScreenshots(video, folder);
        ok &= RunScreenshots(video, folder);
    }
    QFile::remove(QDir(folder).filePath(QStringLiteral("Setup.ini")));
    Form1->hide();
    return ok ? 0 : 1;
}
