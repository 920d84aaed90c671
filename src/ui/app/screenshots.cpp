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
#include "ui/main_window/converter_windows.h"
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
    mainWindow->show();
    mainWindow->Opening().OpenFile(video);
    mainWindow->Playback().timelineBarMouseDown(6 + 60);
    ok &= save(mainWindow, folder, QStringLiteral("main_window_video"));

    mainWindow->show();
    mainWindow->effectChooserButtonClick();
    ok &= saveScreen(mainWindow->geometry().united(effectChooser->geometry()), folder,
                     QStringLiteral("effect_chooser_open"));
    effectChooser->EffectButtonClick(3); // "Emboss"
    ok &= save(mainWindow, folder, QStringLiteral("main_window_effect"));
    mainWindow->show();

    platform::FileRequest request;
    request.parent = mainWindow;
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

    splashScreen->move(platform::CentredOnScreen(splashScreen->size()));
    ok &= save(splashScreen, folder, QStringLiteral("splash"));

    mainWindow->show();
    QApplication::processEvents();
    ok &= save(mainWindow, folder, QStringLiteral("main_window"));
    mainWindow->show();

    aboutBox->move(platform::CentredOver(mainWindow->geometry(), aboutBox->size()));
    ok &= save(aboutBox, folder, QStringLiteral("about"));

    const QString messages[] = {
        QStringLiteral("                 Generation process finish!\r         Do you want to "
                       "open destination folder?"),
        QStringLiteral("       Can not be recognize the video format!"),
        DialogFileName(QStringLiteral("a holiday by the sea, second day, evening.gif")) +
            QStringLiteral("\ralready exist,overwrite currently file?"),
    };
    for (int mode = 0; mode <= 2; ++mode) {
        messageDialog->SetMessage(static_cast<MessageKind>(mode), messages[mode]);
        messageDialog->CentreOver(mainWindow);
        ok &= save(messageDialog, folder, QStringLiteral("message_mode_%1").arg(mode));
    }

    // The output window once per format that has settings; its settings file lives in the
    // picture folder, so the program's own is left alone.
    outputWindow->ExeFolder = QDir(folder).absolutePath().toStdString() + "/";
    QFile::remove(QDir(folder).filePath(QStringLiteral("Setup.ini")));
    const std::pair<int, const char*> formats[] = {{0, "gif"}, {2, "jpeg"}, {3, "bmp"},
                                                   {4, "tga"}, {5, "tif"},  {8, "ico"}};
    for (auto [format, name] : formats) {
        outputWindow->show();
        outputWindow->formatList->setCurrentIndex(format);
        ok &=
            save(outputWindow, folder, QStringLiteral("output_window_%1").arg(QLatin1String(name)));
    }
    ok &= save(effectChooser, folder, QStringLiteral("effect_chooser"));
    ok &= save(progressWindow, folder, QStringLiteral("progress_window"));
    const QString video = qEnvironmentVariable("LUMAFLIP_SCREENSHOT_VIDEO");
    if (!video.isEmpty()) {
        ok &= videoScreenshots(video, folder);
        ok &= RunScreenshots(video, folder);
    }
    QFile::remove(QDir(folder).filePath(QStringLiteral("Setup.ini")));
    mainWindow->hide();
    return ok ? 0 : 1;
}
