#include <QApplication>

#include "platform/window_frame.h"
#include "ui/app/startup.h"

int main(int argc, char* argv[]) {
    platform::PreferX11();
    QApplication app(argc, argv);
    return RunConverter(app);
}
