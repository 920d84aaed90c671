/*
 * A test sets the answers in the handler first and then drives the main window. Each prompt the
 * window raises comes back to the handler, which logs the request and returns the preset answer at
 * once, so no modal loop runs. The fixture creates the windows before each test and destroys them
 * afterwards, and its helpers reach them through the shared window pointers, so they work only
 * between those two points.
 */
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
#include "support/converter_windows.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/preview.h"

// Answers every prompt of the main window without a user and records what was asked.
struct AnsweringPrompts : platform::PromptHandler {
    QString openAnswer; // empty: the open dialog is cancelled
    std::optional<platform::FileAnswer> saveAnswer;
    // Stays in force for each later message dialog until the test changes it.
    bool dialogYes = true; // how the skinned message dialog is answered

    QStringList messages; // plain message boxes
    struct Dialog {
        int mode;
        QString message;
        QString hint; // messageLabel's tooltip while it was switched on
    };
    std::vector<Dialog> dialogs;
    std::vector<platform::FileRequest> fileRequests;

    QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
        messages << request.text;
        return QMessageBox::Ok;
    }
    int execModal(QDialog& dialog) override {
        // Dialogs are told apart by address. One that is not the message dialog is neither run nor
        // recorded, just reported as accepted.
        if (&dialog == messageDialog) {
            dialogs.push_back({static_cast<int>(messageDialog->Kind()), messageDialog->Message(),
                               messageDialog->messageLabel->ShowHint()
                                   ? messageDialog->messageLabel->toolTip()
                                   : QString()});
            // The choice is stored in the dialog itself, because the return value below is
            // Accepted even when the answer is No.
            messageDialog->Choose(dialogYes ? MessageAnswer::Ok : MessageAnswer::No);
        }
        return QDialog::Accepted;
    }
    std::optional<platform::FileAnswer> openFile(const platform::FileRequest& request) override {
        fileRequests.push_back(request);
        // The request is already recorded here, so a cancelled open still shows up in
        // fileRequests.
        if (openAnswer.isEmpty()) return {};
        // Hands back the filter the request came with, as if the user had left it alone.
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
        CreateWindows();
        mainWindow->show();
        QApplication::processEvents();
    }
    void TearDown() override { DestroyWindows(); }

    // Opens a fixture video through the open button and its dialog.
    void open(const std::string& fixture) {
        // Must be set before the click that asks for it, and it remains the answer for later open
        // dialogs.
        prompts.openAnswer = QString::fromStdString(FixturePath(fixture));
        mainWindow->Opening().OpenButtonClick();
    }
    static TPreview& preview() { return mainWindow->Preview(); }
    static VideoState& state() { return mainWindow->Preview().State; }
    // Texts of the start or end time in the order hours, minutes, seconds; a start at 6 s has "06"
    // last.
    static QStringList trio(bool start) {
        if (start)
            return {mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Hours)->text(),
                    mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Minutes)->text(),
                    mainWindow->Timeline().TimeEdit(Marker::Start, TimeField::Seconds)->text()};
        return {mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Hours)->text(),
                mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Minutes)->text(),
                mainWindow->Timeline().TimeEdit(Marker::End, TimeField::Seconds)->text()};
    }

    AnsweringPrompts prompts;
    // Declared after prompts so that it is destroyed first and its pointer never dangles. As a
    // member it is in place before SetUp creates the windows and until after TearDown.
    platform::ScopedPromptHandler scoped{&prompts};
};
