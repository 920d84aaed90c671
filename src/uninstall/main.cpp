#include <QApplication>

#include "core/standard_streams.h"
#include "platform/exe_folder.h"
#include "uninstall/erasel_main.h"

int main(int argc, char* argv[]) {
    OpenMissingStandardStreams();
    QApplication app(argc, argv);
    // The image is read through /proc, so it is the program running even if its file was
    // replaced since it started.
    return erasel::RunErasel(platform::ExecutablePath(), "/proc/self/exe");
}
