// Writes the program's icon as the files a desktop's icon theme reads: a PNG for each size asked
// for and one SVG, all painted by the same code as the windows' icon.
//   lumaflip_icon_files OUTPUT-FOLDER NAME SIZE...    writes NAME-SIZE.png ... and NAME.svg
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cstdio>
#include <string>

#include "skin/icons.h"
#include "skin/paint_kit.h"
#include "skin/skin.h"

namespace {

// The logo is paths, flat fills and one linear gradient, which SVG holds exactly; its grid is
// 16 units, so that is the drawing's size.
bool WriteSvg(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(16, 16));
    svg.setViewBox(QRectF(0, 0, 16, 16));
    svg.setTitle(QStringLiteral("Lumaflip"));
    {
        QPainter p(&svg);
        skin::kit::BeginPainter(p);
        skin::icons::Logo(p, QRectF(0, 0, 16, 16));
    }
    return file.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    // Painting needs no window system; the offscreen platform keeps this running on a build
    // machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("usage: lumaflip_icon_files OUTPUT-FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(folder.path())) return 1;
    for (int i = 3; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        const QString path = folder.filePath(QStringLiteral("%1-%2.png").arg(name).arg(size));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !skin::AppIcon(size).save(&file, "PNG") ||
            !file.commit()) {
            std::fprintf(stderr, "lumaflip_icon_files: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    if (!WriteSvg(folder.filePath(name + QStringLiteral(".svg")))) {
        std::fprintf(stderr, "lumaflip_icon_files: cannot write %s.svg\n", qPrintable(name));
        return 1;
    }
    return 0;
}
