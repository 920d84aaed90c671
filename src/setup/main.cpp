/*
 * Runs the wizard on the embedded payload, opening missing standard streams before Qt starts.
 */
#include <QApplication>

#include "core/standard_streams.h"
#include "setup/payload.h"
#include "setup/setup_main.h"

int main(int argc, char* argv[]) {
    OpenMissingStandardStreams();
    QApplication app(argc, argv);
    return setup::RunSetup(app, setup::EmbeddedPayload());
}
