#include <QApplication>

#include "converter/shell/startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return RunConverter(app);
}
