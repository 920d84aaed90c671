/*
 * Starts the converter; PreferX11 comes first because Qt picks its platform plugin while
 * constructing QApplication.
 */
#include <QApplication>

#include "converter/shell/startup.h"
#include "platform/window_frame.h"

int main(int argc, char* argv[]) {
    platform::PreferX11();
    QApplication app(argc, argv);
    return RunConverter(app);
}
