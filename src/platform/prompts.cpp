#include "platform/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>

namespace platform {

namespace {
PromptHandler realPrompts;
PromptHandler* current = &realPrompts;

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
    QFileDialog dialog(request.parent, request.title, request.folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::optional<QColor> PromptHandler::chooseColour(const ColourRequest& request) {
    const QColor colour = QColorDialog::getColor(request.initial, request.parent, request.title);
    if (!colour.isValid()) return {};
    return colour;
}

PromptHandler& Prompts() {
    return *current;
}

void SetPromptHandler(PromptHandler* handler) {
    current = handler ? handler : &realPrompts;
}

std::unique_ptr<QFileDialog> NewFileDialog(const FileRequest& request, bool save) {
    auto dialog = std::make_unique<QFileDialog>(request.parent, request.title, request.folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(request.filters);
    dialog->setNameFilters(filters);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog->selectNameFilter(filters[request.filterIndex]);
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    return dialog;
}

int SelectedFilterIndex(const QFileDialog& dialog, const FileRequest& request) {
    const QString selected = dialog.selectedNameFilter();
    const QStringList full = QtNameFilters(request.filters);
    for (int i = 0; i < full.size(); ++i)
        if (selected == full[i] || selected == request.filters[i].description) return i;
    return request.filterIndex;
}

void ShowMessage(QWidget* parent, const QString& text) {
    MessageRequest request;
    request.parent = parent;
    request.title = QApplication::applicationName();
    request.text = text;
    Prompts().message(request);
}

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
