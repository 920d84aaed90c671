/*
 * Saves the previewed frame as a picture file. A click gathers the output size, filter, effect and
 * crop into a request and renders the picture, and only then asks for a file name and type. The
 * answer is resolved to a target, an existing file needs an OK, and the picture is written.
 * Failures in rendering and writing are told through dialog_, which may be empty.
 */
#include "ui/main_window/capture_controls.h"

#include <QApplication>
#include <QFileInfo>
#include <random>

#include "engine/job/capture.h"
#include "engine/job/overwrite_prompt.h"
#include "imaging/image_error.h"
#include "platform/running_loop.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/overwrite_question.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/preview.h"

TCaptureControls::TCaptureControls(QWidget& window, const OutputSizePanel& outputSize,
                                   TPreview& preview, MessageDialogCall dialog)
    : window_(window), outputSize_(outputSize), preview_(preview), dialog_(std::move(dialog)),
      noise_(std::random_device{}()) {}

std::vector<platform::FileFilter> TCaptureControls::Filters() {
    std::vector<platform::FileFilter> filters;
    // The table's order is kept because the dialog's filterIndex, going in and coming back, refers
    // to this list.
    for (const CaptureType& type : kCaptureTypes)
        filters.push_back(
            {QString::fromLatin1(type.Description), QString::fromLatin1(type.Pattern)});
    return filters;
}

// The folder of the last answered save dialog wins; until there is one, the folder of the loaded
// file is offered.
QString TCaptureControls::startFolder() const {
    if (!lastFolder_.isEmpty()) return lastFolder_;
    return QFileInfo(QString::fromStdString(preview_.State.FileName)).absolutePath();
}

void TCaptureControls::CaptureButtonClick() {
    if (!preview_.Source()) return;
    // The source must outlive this handler, which waits in dialogs and lets events run.
    platform::RunningLoop running;
    CaptureRequest request;
    request.Width = outputSize_.Width();
    request.Height = outputSize_.Height();
    request.Filter = FilterOfListIndex(outputSize_.FilterIndex());
    request.Effect = preview_.CurrentEffect();
    request.Crop = preview_.Crop;
    Bitmap picture;
    std::string message;
    // Rendering comes before the save dialog, so a failure is reported without first asking for a
    // name. The callback lets events run in the meantime.
    if (!PrepareCapture(*preview_.Source(), request, noise_, picture, message,
                        [] { QApplication::processEvents(); })) {
        if (dialog_) dialog_(MessageKind::Notice, QString::fromStdString(message), {});
        return;
    }

    platform::FileRequest dialog;
    dialog.parent = &window_;
    dialog.filters = Filters();
    dialog.filterIndex = kCaptureDefaultIndex;
    dialog.folder = startFolder();
    const std::optional<platform::FileAnswer> answer = platform::Prompts().saveFile(dialog);
    if (answer && !answer->fileName.isEmpty()) {
        QApplication::processEvents();
        // The resolved name, not the one typed, is checked for existence and written, so the
        // overwrite question concerns the file that would really be replaced.
        const CaptureTarget target = ResolveCaptureTarget(
            answer->fileName.toStdString(), CaptureFormatOfIndex(answer->filterIndex));
        const QString fileName = QString::fromStdString(target.FileName);
        // Remembered before the overwrite question, so the folder is kept even if the user
        // declines.
        lastFolder_ = QFileInfo(fileName).absolutePath();
        bool write = true;
        if (QFileInfo::exists(fileName)) {
            const OverwritePrompt prompt = OverwritePromptFor(target.FileName);
            const MessageAnswer answer =
                dialog_ ? dialog_(MessageKind::Question, OverwriteQuestion(prompt),
                                  QString::fromStdString(prompt.Hint))
                        : MessageAnswer::None;
            QApplication::processEvents();
            // Only OK replaces the file. Cancel, the close box and an empty dialog_ all leave it
            // as it was.
            write = answer == MessageAnswer::Ok;
        }
        if (write) {
            try {
                SaveCapture(picture, target);
            } catch (const ImageError& error) {
                if (dialog_) dialog_(MessageKind::Notice, QString::fromUtf8(error.what()), {});
            }
        }
    }
    QApplication::processEvents();
}
