#pragma once

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "platform/detached_start.h"
#include "platform/prompts.h"

// Answers prompts as a user would, from a queue (OK once it runs dry), and records each as
// "title|text".
struct Answers : platform::PromptHandler {
    QStringList asked;
    std::vector<QMessageBox::Icon> icons; // of each message asked
    std::deque<QMessageBox::StandardButton> replies;
    std::optional<QString> folder; // what the folder picker returns
    QString folderTitle;
    QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
        asked << request.title + "|" + request.text;
        icons.push_back(request.icon);
        if (replies.empty()) return QMessageBox::Ok;
        const auto reply = replies.front();
        replies.pop_front();
        return reply;
    }
    std::optional<QString> chooseFolder(const platform::FolderRequest& request) override {
        folderTitle = request.title;
        return folder;
    }
};

// Records the programs a test's code starts instead of starting them.
struct Recording : platform::Starter {
    std::vector<platform::DetachedStart> started;
    void start(const platform::DetachedStart& request) override { started.push_back(request); }
};
