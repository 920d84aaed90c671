#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/hint_label.h"
#include "fixture_videos.h"
#include "platform/prompts.h"
#include "ui/main_window/forms.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/preview.h"

// Answers every prompt of the main window without a user and records what was asked.
struct AnsweringPrompts : platform::PromptHandler {
    QString openAnswer; // empty: the open dialog is cancelled
    std::optional<platform::FileAnswer> saveAnswer;
    bool dialogYes = true; // how the skinned message dialog is answered

    QStringList messages; // plain message boxes
    struct Dialog {
        int mode;
        QString message;
        QString hint; // Label1's tooltip while it was switched on
    };
    std::vector<Dialog> dialogs;
    std::vector<platform::FileRequest> fileRequests;

    QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
        messages << request.text;
        return QMessageBox::Ok;
    }
    int execModal(QDialog& dialog) override {
        if (&dialog == sure_Form) {
            dialogs.push_back(
                {DialogMode, DialogMessage,
                 sure_Form->Label1->ShowHint() ? sure_Form->Label1->toolTip() : QString()});
            DialogYes = dialogYes;
        }
        return QDialog::Accepted;
    }
    std::optional<platform::FileAnswer> openFile(const platform::FileRequest& request) override {
        fileRequests.push_back(request);
        if (openAnswer.isEmpty()) return {};
        return platform::FileAnswer{openAnswer, request.filterIndex};
    }
    std::optional<platform::FileAnswer> saveFile(const platform::FileRequest& request) override {
        fileRequests.push_back(request);
        return saveAnswer;
    }
};

// The converter's windows with the main window shown, prompts answered by the test.
class VideoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        CreateForms();
        Form1->show();
        QApplication::processEvents();
    }
    void TearDown() override { DestroyForms(); }

    // Opens a fixture video through the open button and its dialog.
    void open(const std::string& fixture) {
        prompts.openAnswer = QString::fromStdString(FixturePath(fixture));
        Form1->Opening().OPEN_BUTTONClick();
    }
    static TPreview& preview() { return Form1->Preview(); }
    static VideoState& state() { return Form1->Preview().State; }
    static QStringList trio(bool start) {
        if (start) return {Form1->SH_EDIT->text(), Form1->SM_EDIT->text(), Form1->SS_EDIT->text()};
        return {Form1->EH_EDIT->text(), Form1->EM_EDIT->text(), Form1->ES_EDIT->text()};
    }

    AnsweringPrompts prompts;
    platform::ScopedPromptHandler scoped{&prompts};
};
