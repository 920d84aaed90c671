#include "ui/app/startup.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/app/converter_windows.h"
#include "ui/app/screenshots.h"

int RunConverter(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Lumaflip"));
    // The program ends when the main window has closed and released everything, not when the
    // splash (the only window at first) goes away.
    app.setQuitOnLastWindowClosed(false);
    // The skin's palette is made for Fusion; a desktop theme would clash with the artwork.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(skin::WidgetPalette());
    ConverterWindows windows;
    QObject::connect(&windows.Main(), &MainWindow::closed, &app, &QCoreApplication::quit);

    const QString screenshotFolder = ScreenshotFolderRequested();
    if (!screenshotFolder.isEmpty()) return TakeScreenshots(windows, screenshotFolder);

    SplashScreen& splash = *windows.Splash();
    splash.move(platform::CentredOnScreen(splash.size()));
    splash.exec();
    windows.CloseSplash();

    windows.Main().show();
    return app.exec();
}
