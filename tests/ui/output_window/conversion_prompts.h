#pragma once

#include <QColor>
#include <QDialog>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls/hint_label.h"
#include "platform/prompts.h"
#include "support/converter_windows.h"
#include "ui/output_window/run_control_panel.h"

// Answers every prompt of a conversion the way a test scripts it, and records what was asked.
// The progress window runs as it is; the output window runs its script from inside its modal
// loop and is then closed with its close button, as a user would.
class ConversionPrompts : public platform::PromptHandler {
public:
    enum class Answer { Ok, YesAll, No, Cancel, Close };
    struct Asked {
        int mode = 0;
        QString message;
        QString tooltip; // messageLabel's tooltip while it was switched on
    };

    // Runs inside the output window; empty closes it at once.
    std::function<void()> OnOutputWindow;
    // Runs inside the progress window while it samples, once its first progress has shown.
    std::function<void()> OnProgressWindow;
    // Answers for the message dialog, in order; when none is left, OK for a notice, Cancel for
    // the closing question, No for an overwrite question.
    std::deque<Answer> Answers;
    std::optional<QString> Folder;
    std::optional<QColor> Colour;

    std::vector<Asked> Dialogs;
    QStringList Messages;
    std::vector<QColor> ColourStarts;
    int OutputWindowResult = -1;
    bool OutputWindowClosed = false;

    // The answers of one kind of question.
    std::vector<Asked> DialogsOfMode(int mode) const {
        std::vector<Asked> of;
        for (const Asked& a : Dialogs)
            if (a.mode == mode) of.push_back(a);
        return of;
    }

    int execModal(QDialog& dialog) override {
        if (&dialog == messageDialog) return answerDialog();
        if (&dialog == outputWindow) {
            QTimer::singleShot(0, outputWindow, [this] {
                if (OnOutputWindow) OnOutputWindow();
                outputWindow->RunControl().PressClose();
                OutputWindowClosed = !outputWindow->isVisible();
            });
            // A window that refuses to close would hang the test: end it and say so.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] { dialog.done(-7); });
            guard.start(60000);
            OutputWindowResult = dialog.exec();
            return OutputWindowResult;
        }
        if (&dialog == progressWindow && OnProgressWindow) {
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(progressWindow->progressBar, &QProgressBar::valueChanged,
                                     [this, once](int value) {
                                         if (value < 3) return;
                                         QObject::disconnect(*once);
                                         OnProgressWindow();
                                     });
        }
        return dialog.exec();
    }

    QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
        Messages << request.text;
        return QMessageBox::Ok;
    }

    std::optional<QString> chooseFolder(const platform::FolderRequest&) override { return Folder; }

    std::optional<QColor> chooseColour(const platform::ColourRequest& request) override {
        ColourStarts.push_back(request.initial);
        return Colour;
    }

private:
    int answerDialog() {
        Asked asked{static_cast<int>(messageDialog->Kind()), messageDialog->Message(),
                    messageDialog->messageLabel->ShowHint() ? messageDialog->messageLabel->toolTip()
                                                            : QString()};
        Dialogs.push_back(asked);
        const MessageKind kind = messageDialog->Kind();
        Answer answer = kind == MessageKind::Notice     ? Answer::Ok
                        : kind == MessageKind::Question ? Answer::Cancel
                                                        : Answer::No;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        messageDialog->Choose(answer == Answer::Ok       ? MessageAnswer::Ok
                              : answer == Answer::YesAll ? MessageAnswer::YesToAll
                              : answer == Answer::Cancel ? MessageAnswer::Cancel
                              : answer == Answer::Close  ? MessageAnswer::None
                                                         : MessageAnswer::No);
        return messageDialog->result();
    }
};
