/*
 * Prepares the standard streams and platform choice before QApplication exists, then hands over to
 * RunConverter.
 */
#include <QApplication>

#include "core/standard_streams.h"
#include "platform/window_frame.h"
#include "ui/app/startup.h"

int main(int argc, char* argv[]) {
    OpenMissingStandardStreams();
    platform::PreferX11();
    QApplication app(argc, argv);
    return RunConverter(app);
}
