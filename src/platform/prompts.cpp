/*
 * Shows the program's modal prompts through one replaceable handler and turns their results into
 * optional answers. Callers reach the handler with Prompts, and the base class builds Qt dialogs
 * from the request structures. Open and save requests share NewFileDialog, which sets up the
 * dialog without running it. The order of a request's filters is kept all the way through, so that
 * an index means the same type in the request, the dialog and the answer.
 */
#include "platform/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/window_frame.h"

namespace platform {

namespace {
PromptHandler realPrompts;
// Never null: SetPromptHandler falls back to realPrompts, so Prompts needs no check.
PromptHandler* current = &realPrompts;

// Where a dialog starts: the folder asked for, or the nearest one above it that is there, else
// the home folder. Qt would take a missing folder's name for a file name the user typed.
QString ExistingFolder(const QString& folder) {
    QString path = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    // Climbs one level at a time: if just /a exists, /a/b/c leads to /a/b and then /a. The root is
    // its own parent, which is the sign to give up and use the home folder.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        path = parent == path ? QString() : parent;
    }
    return path.isEmpty() ? QDir::homePath() : path;
}

// A window manager puts a dialog that was never moved where it likes (a corner of the screen):
// it opens centred over the window that asks.
void PlaceOver(QDialog& dialog, const QWidget* parent) {
    if (!parent) return;
    // A dialog not yet shown may not have its final size, so it is grown to its size hint first or
    // the centring would be off. expandedTo never makes it smaller.
    dialog.resize(dialog.size().expandedTo(dialog.sizeHint()));
    dialog.move(CentredOver(parent->window()->frameGeometry(), dialog.frameSize()));
}

std::optional<FileAnswer> runFileDialog(const FileRequest& request, bool save) {
    std::unique_ptr<QFileDialog> dialog = NewFileDialog(request, save);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return FileAnswer{
        dialog->selectedFiles().first(),
        static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter()))};
}
} // namespace

QMessageBox::StandardButton PromptHandler::message(const MessageRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    // With NoButton the message box picks its default button itself.
    if (request.defaultButton != QMessageBox::NoButton) box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int PromptHandler::execModal(QDialog& dialog) {
    return dialog.exec();
}

std::optional<FileAnswer> PromptHandler::openFile(const FileRequest& request) {
    return runFileDialog(request, false);
}

std::optional<FileAnswer> PromptHandler::saveFile(const FileRequest& request) {
    return runFileDialog(request, true);
}

std::optional<QString> PromptHandler::chooseFolder(const FolderRequest& request) {
    QFileDialog dialog(request.parent, request.title, ExistingFolder(request.folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Hidden folders are listed as well, while "." and ".." are left out.
    dialog.setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    PlaceOver(dialog, request.parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::optional<QColor> PromptHandler::chooseColour(const ColourRequest& request) {
    const QColor colour = QColorDialog::getColor(request.initial, request.parent, request.title);
    // QColorDialog returns an invalid colour when the user cancels.
    if (!colour.isValid()) return {};
    return colour;
}

PromptHandler& Prompts() {
    return *current;
}

// The handler is not copied, so it must outlive its time as the current one; ScopedPromptHandler
// puts the real dialogs back at the end of its scope.
void SetPromptHandler(PromptHandler* handler) {
    current = handler ? handler : &realPrompts;
}

std::unique_ptr<QFileDialog> NewFileDialog(const FileRequest& request, bool save) {
    auto dialog = std::make_unique<QFileDialog>(request.parent, request.title,
                                                ExistingFolder(request.folder));
    // Set before the other properties, because Qt wants the choice between its own and the native
    // dialog made first.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt asks before overwriting unless told not to, so the request's flag is passed on inverted.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(request.filters);
    dialog->setNameFilters(filters);
    // The filters must be in the dialog before one can be selected. An index out of range leaves
    // the dialog's own choice.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog->selectNameFilter(filters[request.filterIndex]);
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    PlaceOver(*dialog, request.parent);
    return dialog;
}

int SelectedFilterIndex(const QFileDialog& dialog, const FileRequest& request) {
    const QString selected = dialog.selectedNameFilter();
    const QStringList full = QtNameFilters(request.filters);
    // With the details hidden a dialog may report "AVI" instead of "AVI (*.avi)", so both forms
    // are accepted. Of two types with the same description the first is returned if that is all
    // the dialog reports; with no match the index from the request stands.
    for (int i = 0; i < full.size(); ++i)
        if (selected == full[i] || selected == request.filters[i].description) return i;
    return request.filterIndex;
}

void ShowMessage(QWidget* parent, const QString& text) {
    MessageRequest request;
    request.parent = parent;
    request.title = QApplication::applicationName();
    request.text = text;
    // Goes through the current handler and not straight to QMessageBox, so an installed handler
    // receives these messages too.
    Prompts().message(request);
}

// Gives one string per filter in the same order, which the filter indexes rely on. Qt separates
// patterns by spaces, so "*.avi;*.avm" described as "AVI" becomes "AVI (*.avi *.avm)".
QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
    QStringList result;
    for (const FileFilter& filter : filters) {
        QString patterns = filter.patterns;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << filter.description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

} // namespace platform
