#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QFileDialog;
class QWidget;

namespace platform {

// Every modal prompt of the program goes through the current PromptHandler, so that tests can
// answer prompts without a user. The base class shows the real dialogs; a test derives from it
// and overrides what it needs to answer.

struct MessageRequest {
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// One line of a file dialog's type list; patterns are separated by ";" ("*.avi;*.avm").
struct FileFilter {
    QString description;
    QString patterns;
};

struct FileRequest {
    QWidget* parent = nullptr;
    QString title;
    QString folder;
    QString fileName;
    std::vector<FileFilter> filters;
    int filterIndex = 0; // zero-based, chosen when the dialog opens
    bool confirmOverwrite = false;
};

struct FileAnswer {
    QString fileName;
    int filterIndex = 0;
};

struct FolderRequest {
    QWidget* parent = nullptr;
    QString title;
    QString folder;
};

struct ColourRequest {
    QWidget* parent = nullptr;
    QString title;
    QColor initial = Qt::white;
};

class PromptHandler {
public:
    virtual ~PromptHandler() = default;
    virtual QMessageBox::StandardButton message(const MessageRequest& request);
    // Shows a window of the program modally (the message dialog, the output window, ...) and
    // returns its result code.
    virtual int execModal(QDialog& dialog);
    // Empty when cancelled.
    virtual std::optional<FileAnswer> openFile(const FileRequest& request);
    virtual std::optional<FileAnswer> saveFile(const FileRequest& request);
    virtual std::optional<QString> chooseFolder(const FolderRequest& request);
    virtual std::optional<QColor> chooseColour(const ColourRequest& request);
};

PromptHandler& Prompts();
// nullptr restores the real dialogs. The caller keeps ownership of the handler.
void SetPromptHandler(PromptHandler* handler);

class ScopedPromptHandler {
public:
    explicit ScopedPromptHandler(PromptHandler* handler) { SetPromptHandler(handler); }
    ~ScopedPromptHandler() { SetPromptHandler(nullptr); }
    ScopedPromptHandler(const ScopedPromptHandler&) = delete;
    ScopedPromptHandler& operator=(const ScopedPromptHandler&) = delete;
};

// The file dialog a request asks for, not yet shown: Qt's own dialog, whose type patterns match
// file names whatever their case (clip.MP4 shows under "*.mp4"), as the native one may not.
std::unique_ptr<QFileDialog> NewFileDialog(const FileRequest& request, bool save);
// The zero-based type the user chose in a dialog made for the request.
int SelectedFilterIndex(const QFileDialog& dialog, const FileRequest& request);

// A plain message box with an OK button, titled with the application's name.
void ShowMessage(QWidget* parent, const QString& text);

// The type list in the form the file dialog takes: "AVI *.avi;*.avm (*.avi *.avm)".
QStringList QtNameFilters(const std::vector<FileFilter>& filters);

} // namespace platform
