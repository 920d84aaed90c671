#include <QApplication>

#include <gtest/gtest.h>

// Windows under test need an application object; the offscreen platform needs no display,
// also when ctest lists the cases at build time.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
