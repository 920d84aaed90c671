#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/prompts.h"
#include "platform/window_frame.h"

namespace {

QStringList listed(QFileDialog& dialog, const QString& folder) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return {};
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(folder);
    const QModelIndex root = model->index(folder);
    // The model reads folders on a thread of its own; this one is done when it says so.
    auto done = [&] {
        for (const QList<QVariant>& signal : loaded)
            if (signal.value(0).toString() == folder) return true;
        return false;
    };
    for (int waits = 0; !done() && waits < 100; ++waits) loaded.wait(50);
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

// Linux names are case-sensitive, users' files are not consistent: clip.MP4 from a camera and
// clip.mp4 from an editor both belong under "*.MP4".
TEST(FileDialog, TypePatternsMatchWhateverTheCase) {
    QTemporaryDir folder;
    for (const char* name : {"clip.MP4", "clip.mp4", "Holiday.Mp4", "notes.txt"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    platform::FileRequest request;
    request.filters = {{"All Media", "*.AVI;*.MP4"}, {"Text", "*.txt"}};
    std::unique_ptr<QFileDialog> dialog = platform::NewFileDialog(request, false);
    EXPECT_EQ(listed(*dialog, folder.path()), (QStringList{"Holiday.Mp4", "clip.MP4", "clip.mp4"}));
}

// A window manager puts a dialog nobody placed in a corner of the screen: it is placed over the
// window that asks.
TEST(FileDialog, OpensCentredOverTheWindowThatAsks) {
    QWidget owner;
    owner.setGeometry(200, 150, 760, 520);
    platform::FileRequest request;
    request.parent = &owner;
    request.filters = {{"All Media", "*.MP4"}};
    for (const bool save : {false, true}) {
        std::unique_ptr<QFileDialog> dialog = platform::NewFileDialog(request, save);
        EXPECT_EQ(dialog->pos(), platform::CentredOver(owner.frameGeometry(), dialog->frameSize()))
            << save;
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_Moved)) << save;
    }
}

// The dialog shows descriptions only; the chosen type still maps back to its index, also when
// the description has parentheses of its own.
TEST(FileDialog, TheChosenTypeMapsBackToItsIndex) {
    platform::FileRequest request;
    request.filters = {{"JPEG Bitmap (JPG)", "*.jpg"},
                       {"TIFF Bitmap (TIF)", "*.tif"},
                       {"OS/2 Bitmap (BMP)", "*.bmp"}};
    request.filterIndex = 1;
    std::unique_ptr<QFileDialog> dialog = platform::NewFileDialog(request, true);
    EXPECT_EQ(platform::SelectedFilterIndex(*dialog, request), 1);
    dialog->selectNameFilter(platform::QtNameFilters(request.filters)[2]);
    EXPECT_EQ(platform::SelectedFilterIndex(*dialog, request), 2);
}

} // namespace

// A folder that is not there (a first start without ~/Videos, the last video's folder since
// removed): the dialog opens in the nearest folder that is, with no name typed for the user.
TEST(FileDialog, AMissingStartFolderOpensTheNearestOneThatIsThere) {
    QTemporaryDir folder;
    platform::FileRequest request;
    request.filters = {{"All Media", "*.MP4"}};
    request.folder = folder.filePath("Videos/gone");
    for (const bool save : {false, true}) {
        std::unique_ptr<QFileDialog> dialog = platform::NewFileDialog(request, save);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
    }
}
