/*
 * Walks through the program's windows, shows each in turn and saves what it draws as a PNG in one
 * folder. The windows are globals that must exist before TakeScreenshots runs. Shared dialog state
 * is set just before each shot, and the main window serves as the anchor that other windows are
 * centred over.
 */
#include "converter/shell/screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "converter/shell/forms.h"
#include "platform/window_frame.h"

namespace {

// Hides the window once it is grabbed, so a caller that still needs it on screen has to show it
// again.
bool save(QWidget* window, const QString& folder, const QString& name) {
    window->show();
    window->raise();
    QApplication::processEvents();
    QApplication::processEvents();
    const bool saved = window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    window->hide();
    return saved;
}

} // namespace

QString ScreenshotFolderRequested() {
    return qEnvironmentVariable("LUMAFLIP_SCREENSHOTS");
}

int TakeScreenshots(const QString& folder) {
    QDir().mkpath(folder);
    // The &= below does not short-circuit: one failed save is remembered, yet the remaining
    // windows are still captured.
    bool ok = true;

    logo_flash->move(platform::CentredOnScreen(logo_flash->size()));
    ok &= save(logo_flash, folder, QStringLiteral("splash"));

    Form1->show();
    QApplication::processEvents();
    ok &= save(Form1, folder, QStringLiteral("main_window"));
    // save() has just hidden the main window.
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
        // The mode picks the matching text, and both globals are set before the dialog is shown.
        DialogMode = mode;
        DialogMessage = messages[mode];
        sure_Form->CentreOver(Form1);
        ok &= save(sure_Form, folder, QStringLiteral("message_mode_%1").arg(mode));
    }

    // The output window once per format that has settings.
    const std::pair<int, const char*> formats[] = {{0, "gif"}, {2, "jpeg"}, {3, "bmp"},
                                                   {4, "tga"}, {5, "tif"},  {8, "ico"}};
    for (auto [format, name] : formats) {
        RUN_FORM->ComboBox1->setCurrentIndex(format);
        ok &= save(RUN_FORM, folder, QStringLiteral("output_window_%1").arg(QLatin1String(name)));
    }
    // Puts the format back to the first entry after the loop left it at 8.
    RUN_FORM->ComboBox1->setCurrentIndex(0);
    ok &= save(Form3, folder, QStringLiteral("effect_chooser"));
    ok &= save(Form_wait, folder, QStringLiteral("progress_window"));
    Form1->hide();
    return ok ? 0 : 1;
}
