#include <QApplication>

#include "setup/payload.h"
#include "setup/setup_main.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return setup::RunSetup(app, setup::EmbeddedPayload());
}
