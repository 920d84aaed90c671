#include "ui/app/startup.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/app/screenshots.h"
#include "ui/main_window/forms.h"

int RunConverter(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Lumaflip"));
    // The program ends when the main window has closed and released everything, not when the
    // splash (the only window at first) goes away.
    app.setQuitOnLastWindowClosed(false);
    // The skin's palette is made for Fusion; a desktop theme would clash with the artwork.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(skin::WidgetPalette());
    CreateForms();
    QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit);

    const QString screenshotFolder = ScreenshotFolderRequested();
    if (!screenshotFolder.isEmpty()) {
        const int result = TakeScreenshots(screenshotFolder);
        DestroyForms();
        return result;
    }

    logo_flash->move(platform::CentredOnScreen(logo_flash->size()));
    logo_flash->exec();
    delete logo_flash;
    logo_flash = nullptr;

    Form1->show();
    const int result = app.exec();
    DestroyForms();
    return result;
}
