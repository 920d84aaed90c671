/*
 * Takes a fixed tour of the program's windows and saves a PNG at each stop, in place of a normal
 * run. TakeScreenshots puts each window into a known state and passes it to save, which shows,
 * grabs and hides it; that is why windows are shown again between pictures. With a video named in
 * the environment, videoScreenshots loads it and RunScreenshots then converts from it. Results are
 * gathered into one flag that becomes the exit code.
 */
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
#include "ui/app/converter_windows.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/crop_controls.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/playback.h"
#include "ui/output_window/format_options_panel.h"

namespace {

// Draws the widget itself rather than reading the screen, so windows lying over it do not matter.
// The window is left hidden, and a caller that still needs it must show it again.
bool save(QWidget* window, const QString& folder, const QString& name) {
    window->show();
    window->raise();
    QApplication::processEvents();
    // A second round handles events that were posted while the first was running.
    QApplication::processEvents();
    const bool saved = window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    window->hide();
    return saved;
}

// What the screen shows over the rectangle: windows side by side, as the user sees them.
bool saveScreen(const QRect& area, const QString& folder, const QString& name) {
    // The picture is read from the real screen, so the windows need time to appear there first.
    QApplication::processEvents();
    platform::PumpFor(100);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    return shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The main window with a video, the effect chooser pulled out beside it, and the capture
// dialog.
bool videoScreenshots(ConverterWindows& windows, const QString& video, const QString& folder) {
    bool ok = true;
    windows.Main().show();
    windows.Main().Opening().OpenFile(video);
    windows.Main().Playback().TimelineClick(6 + 60);
    ok &= save(&windows.Main(), folder, QStringLiteral("main_window_video"));
    // A crop drawn on the display, with the output size following it; cleared for the rest.
    windows.Main().Cropping().SetCrop({400, 120, 480, 360});
    ok &= save(&windows.Main(), folder, QStringLiteral("main_window_crop"));
    windows.Main().Cropping().ClearCrop();

    // save has just hidden the main window; both windows must be visible now, as the next picture
    // is read from the screen.
    windows.Main().show();
    windows.Main().effectChooserButtonClick();
    // united gives the smallest rectangle that covers both windows.
    ok &= saveScreen(windows.Main().geometry().united(windows.Chooser().geometry()), folder,
                     QStringLiteral("effect_chooser_open"));
    windows.Chooser().EffectButtonClick(3); // "Emboss"
    ok &= save(&windows.Main(), folder, QStringLiteral("main_window_effect"));
    windows.Main().show();

    platform::FileRequest request;
    request.parent = &windows.Main();
    request.filters = TCaptureControls::Filters();
    request.filterIndex = 2;
    request.folder = QFileInfo(video).absolutePath();
    // The pointer destroys the dialog on return, ahead of its parent. save only calls show, so
    // nothing waits for an answer.
    std::unique_ptr<QFileDialog> dialog = platform::NewFileDialog(request, true);
    dialog->resize(640, 420);
    ok &= save(dialog.get(), folder, QStringLiteral("capture_dialog"));
    return ok;
}

} // namespace

QString ScreenshotFolderRequested() {
    // Empty when the variable is unset, which RunConverter takes as a normal start.
    return qEnvironmentVariable("LUMAFLIP_SCREENSHOTS");
}

int TakeScreenshots(ConverterWindows& windows, const QString& folder) {
    // Creates missing parent folders too. The result is not checked here; if the folder cannot be
    // made, the saves fail and the exit code becomes 1.
    QDir().mkpath(folder);
    // With &= the save on the right still runs after an earlier failure, so one bad picture does
    // not stop the tour.
    bool ok = true;

    // The splash must still exist: RunConverter calls this before CloseSplash, after which
    // Splash() returns null.
    windows.Splash()->move(platform::CentredOnScreen(windows.Splash()->size()));
    ok &= save(windows.Splash(), folder, QStringLiteral("splash"));

    windows.Main().show();
    QApplication::processEvents();
    ok &= save(&windows.Main(), folder, QStringLiteral("main_window"));
    windows.Main().show();

    windows.About().move(platform::CentredOver(windows.Main().geometry(), windows.About().size()));
    ok &= save(&windows.About(), folder, QStringLiteral("about"));

    const QString messages[] = {
        QStringLiteral("                 Generation process finish!\r         Do you want to "
                       "open destination folder?"),
        QStringLiteral("       Can not be recognize the video format!"),
        DialogFileName(QStringLiteral("a holiday by the sea, second day, evening.gif")) +
            QStringLiteral("\ralready exist,overwrite currently file?"),
    };
    // The mode is both the index into the texts and the MessageKind, so the array must keep the
    // order of the enum's values 0 to 2.
    for (int mode = 0; mode <= 2; ++mode) {
        windows.Message().SetMessage(static_cast<MessageKind>(mode), messages[mode]);
        windows.Message().CentreOver(&windows.Main());
        ok &= save(&windows.Message(), folder, QStringLiteral("message_mode_%1").arg(mode));
    }

    // The output window once per format that has settings; its settings file lives in the
    // picture folder, so the program's own is left alone.
    windows.Output().SetSettingsFolder(QDir(folder).absolutePath().toStdString() + "/");
    // A file left by an earlier run could change what the pictures show; it is removed again at
    // the end.
    QFile::remove(QDir(folder).filePath(QStringLiteral("Setup.ini")));
    // Format index and the name used in the file: {2, "jpeg"} gives output_window_jpeg.png.
    const std::pair<int, const char*> formats[] = {{0, "gif"}, {2, "jpeg"}, {3, "bmp"},
                                                   {4, "tga"}, {5, "tif"},  {8, "ico"}};
    for (auto [format, name] : formats) {
        windows.Output().show();
        windows.Output().FormatOptions().SetFormatIndex(format);
        ok &= save(&windows.Output(), folder,
                   QStringLiteral("output_window_%1").arg(QLatin1String(name)));
    }
    ok &= save(&windows.Chooser(), folder, QStringLiteral("effect_chooser"));
    ok &= save(&windows.Progress(), folder, QStringLiteral("progress_window"));
    const QString video = qEnvironmentVariable("LUMAFLIP_SCREENSHOT_VIDEO");
    if (!video.isEmpty()) {
        // This call opens the video that RunScreenshots needs loaded, so the order matters.
        ok &= videoScreenshots(windows, video, folder);
        ok &= RunScreenshots(windows, video, folder);
    }
    QFile::remove(QDir(folder).filePath(QStringLiteral("Setup.ini")));
    windows.Main().hide();
    return ok ? 0 : 1;
}
