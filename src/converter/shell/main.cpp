#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lumaflip");
    QWidget window;
    window.setWindowTitle("Lumaflip");
    window.resize(790, 530);
    window.show();
    return app.exec();
}
