#include "ui/app/startup.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/app/screenshots.h"
#include "ui/main_window/converter_windows.h"

int RunConverter(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Lumaflip"));
    // The program ends when the main window has closed and released everything, not when the
    // splash (the only window at first) goes away.
    app.setQuitOnLastWindowClosed(false);
    // The skin's palette is made for Fusion; a desktop theme would clash with the artwork.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(skin::WidgetPalette());
    CreateWindows();
    QObject::connect(mainWindow, &MainWindow::closed, &app, &QCoreApplication::quit);

    const QString screenshotFolder = ScreenshotFolderRequested();
    if (!screenshotFolder.isEmpty()) {
        const int result = TakeScreenshots(screenshotFolder);
        DestroyWindows();
        return result;
    }

    splashScreen->move(platform::CentredOnScreen(splashScreen->size()));
    splashScreen->exec();
    delete splashScreen;
    splashScreen = nullptr;

    mainWindow->show();
    const int result = app.exec();
    DestroyWindows();
    return result;
}
