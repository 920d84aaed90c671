#include <QApplication>
#include <QTimer>
#include <deque>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/desktop_handler.h"
#include "platform/detached_start.h"
#include "platform/prompts.h"
#include "setup/install_layout.h"
#include "uninstall/erasel_form.h"
#include "uninstall/erasel_main.h"
#include "uninstall_fixture.h"

namespace fs = std::filesystem;

namespace {

const QString kConfirm = QStringLiteral(
    "Tip|Are you sure you want to completely remove Lumaflip and all of it's components?");
const QString kSuccess =
    QStringLiteral("Tip|Lumaflip was successfully removed from your computer.");

struct Answers : platform::PromptHandler {
    QStringList asked;
    std::deque<QMessageBox::StandardButton> replies;
    QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
        asked << request.title + "|" + request.text;
        if (replies.empty()) return QMessageBox::Ok;
        const auto reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

struct Recording : platform::Starter {
    std::vector<platform::DetachedStart> started;
    void start(const platform::DetachedStart& request) override { started.push_back(request); }
};

struct Browser : platform::DesktopHandler {
    QStringList opened;
    void openUrl(const QUrl& url) override { opened << url.toString(); }
    void showItem(const QString&) override {}
};

class EraselTest : public ::testing::Test {
protected:
    void SetUp() override { erasel::StartDelayMs = 1; }

    // The launcher stage as the installed program, then the worker it would have started.
    void uninstall(const std::string& d) {
        answers.replies = {QMessageBox::Yes};
        ASSERT_EQ(erasel::RunErasel(d + "Erasel", d + "Erasel"), 0);
        ASSERT_EQ(starter.started.size(), 1u) << answers.asked.join("\n").toStdString();
        const platform::DetachedStart start = starter.started.back();
        starter.started.clear();
        EXPECT_EQ(start.program, start.folder + "/VemroUtemp");
        EXPECT_TRUE(start.arguments.empty());
        EXPECT_EQ(fs::path(start.folder).parent_path(), box.tmp);
        EXPECT_EQ(fs::status(start.folder).permissions(), fs::perms::owner_all);
        EXPECT_EQ(ReadFileBytes(start.folder + "/Uninstall.txt"),
                  ReadFileBytes(d + "Uninstall.txt"));
        workerCode = erasel::RunErasel(start.program, start.program);
        EXPECT_FALSE(fs::exists(start.folder));
    }

    Sandbox box;
    Answers answers;
    platform::ScopedPromptHandler scopedPrompts{&answers};
    Recording starter;
    platform::ScopedStarter scopedStarter{&starter};
    Browser browser;
    platform::ScopedDesktopHandler scopedDesktop{&browser};
    SandboxProcesses processes{box.root};
    platform::ScopedProcessLister scopedProcesses{&processes};
    int workerCode = -1;
};

TEST_F(EraselTest, InstallThenUninstallLeavesTheMachineAsItWas) {
    const TreeSnapshot before = Snapshot(box.root);
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    uninstall(d);
    EXPECT_EQ(workerCode, 0);
    EXPECT_EQ(answers.asked, (QStringList{kConfirm, kSuccess}));
    EXPECT_EQ(browser.opened, QStringList{"https://www.example.org/lumaflip/"});
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

TEST_F(EraselTest, WhatTheUserMadeStaysWithItsFolders) {
    const std::string d = InstallFake(box.documents + "/Lumaflip dir");
    WriteFileBytes(d + "LibAV/my own.gif", "GIF89a");
    WriteFileBytes(d + "Setup.ini", "[Setup]\r\nOutputDir=/x\r\n"); // the converter's: listed
    const TreeSnapshot before = Snapshot(box.root);
    uninstall(d);
    EXPECT_EQ(answers.asked.last(), kSuccess);
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)).find("+"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(d + "LibAV/my own.gif"), "GIF89a");
    EXPECT_FALSE(fs::exists(d + "Setup.ini"));
    EXPECT_EQ(
        std::distance(fs::recursive_directory_iterator(d), fs::recursive_directory_iterator()), 2);
}

TEST_F(EraselTest, EveryEarlyStopKeepsTheListByteForByte) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string list = ReadFileBytes(d + "Uninstall.txt");
    {
        const TreeSnapshot before = Snapshot(box.root);
        answers.replies = {QMessageBox::No};
        EXPECT_EQ(erasel::RunErasel(d + "Erasel", d + "Erasel"), 0);
        EXPECT_EQ(answers.asked, QStringList{kConfirm});
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    }
    {
        NamedProcess converter(box.tmp, "Lumaflip");
        ASSERT_TRUE(converter.Listed());
        const TreeSnapshot before = Snapshot(box.root);
        answers.asked.clear();
        answers.replies = {QMessageBox::Yes};
        EXPECT_EQ(erasel::RunErasel(d + "Erasel", d + "Erasel"), 1);
        EXPECT_EQ(
            answers.asked,
            (QStringList{kConfirm, QString::fromUtf8("Tip|Lumaflip Runing，Can't Uninstall!")}));
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    }
    fs::remove(box.tmp + "/Lumaflip");
    {
        // A list of another folder, beside a copy of the program: refused before any copy.
        const std::string other = box.root + "/other/";
        fs::create_directories(other);
        WriteFileBytes(other + "Uninstall.txt", list);
        WriteFileBytes(other + "Erasel", "x");
        const TreeSnapshot before = Snapshot(box.root);
        answers.asked.clear();
        answers.replies = {QMessageBox::Yes};
        EXPECT_EQ(erasel::RunErasel(other + "Erasel", other + "Erasel"), 1);
        ASSERT_EQ(answers.asked.size(), 2);
        EXPECT_TRUE(answers.asked[1].startsWith("Tip|Uninstall error!\n"));
        EXPECT_TRUE(starter.started.empty());
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    }
    for (const std::string& bad :
         {std::string("Not an uninstall list\r\n") + d + "Erasel\r\n", std::string()}) {
        WriteFileBytes(d + "Uninstall.txt", bad);
        const TreeSnapshot before = Snapshot(box.root);
        for (const std::string& program : {d + "Erasel", d + "VemroUtemp"}) {
            answers.asked.clear();
            answers.replies = {QMessageBox::Yes};
            EXPECT_EQ(erasel::RunErasel(program, d + "Erasel"), 1);
            EXPECT_TRUE(answers.asked.last().startsWith("Tip|Uninstall error!\n"))
                << answers.asked.last().toStdString();
        }
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    }
    WriteFileBytes(d + "Uninstall.txt", list);
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(browser.opened.isEmpty());
    uninstall(d);
    EXPECT_EQ(answers.asked.last(), kSuccess);
}

TEST_F(EraselTest, ASecondUninstallIsHarmlessAndSaysSo) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string list = ReadFileBytes(d + "Uninstall.txt");
    uninstall(d);
    const TreeSnapshot after = Snapshot(box.root);

    // The program is gone, but were it run again, it finds no list.
    answers.asked.clear();
    answers.replies = {QMessageBox::Yes};
    EXPECT_EQ(erasel::RunErasel(d + "Erasel", box.root + "/missing"), 1);
    EXPECT_TRUE(answers.asked.last().startsWith("Tip|Uninstall error!\n"));

    // A worker given the old list finds nothing left and does not claim a success.
    const std::string copy = box.tmp + "/Erasel-again";
    fs::create_directory(copy);
    fs::permissions(copy, fs::perms::owner_all);
    WriteFileBytes(copy + "/Uninstall.txt", list);
    WriteFileBytes(copy + "/VemroUtemp", "x");
    answers.asked.clear();
    EXPECT_EQ(erasel::RunErasel(copy + "/VemroUtemp", copy + "/VemroUtemp"), 0);
    EXPECT_EQ(answers.asked,
              QStringList{"Tip|Lumaflip is not installed here any more: there was nothing left to "
                          "remove."});
    EXPECT_EQ(browser.opened.size(), 1); // only after the real removal
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(TreeDifference(after, Snapshot(box.root)), "");
}

TEST_F(EraselTest, AStaleListInTheTemporaryFolderIsNeverUsed) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string victim = box.documents + "/Victim/";
    fs::create_directories(victim);
    WriteFileBytes(victim + "Lumaflip", "the user's own program called Lumaflip");
    const std::string stale = std::string(setup::kListIdentification) + "\r\n" + victim +
                              "Lumaflip\r\n" + victim + "Uninstall.txt\r\n";
    WriteFileBytes(victim + "Uninstall.txt", stale);
    WriteFileBytes(box.tmp + "/Uninstall.txt", stale);
    WriteFileBytes(box.tmp + "/VemroUtemp", "someone else's");
    uninstall(d);
    EXPECT_EQ(answers.asked.last(), kSuccess);
    EXPECT_EQ(ReadFileBytes(victim + "Lumaflip"), "the user's own program called Lumaflip");
    EXPECT_EQ(ReadFileBytes(box.tmp + "/Uninstall.txt"), stale);
    EXPECT_EQ(ReadFileBytes(box.tmp + "/VemroUtemp"), "someone else's");
}

TEST_F(EraselTest, ClosingTheWindowDuringTheRemovalWaitsForItsEnd) {
    const TreeSnapshot before = Snapshot(box.root);
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    int refusedWhileRemoving = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<erasel::TForm1*>(window);
            if (!form || !form->Removing()) continue;
            form->close();
            refusedWhileRemoving += form->isVisible() ? 1 : 0;
        }
    });
    closer.start(0);
    uninstall(d);
    closer.stop();
    EXPECT_GT(refusedWhileRemoving, 0);
    EXPECT_EQ(answers.asked.last(), kSuccess);
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

TEST_F(EraselTest, AsRootTheWholeInstallationGoesAndNoBrowserOpens) {
    box.SetAdministrator(true);
    const TreeSnapshot before = Snapshot(box.root);
    const std::string d = InstallFake(box.system + "/opt/Lumaflip", true);
    ASSERT_TRUE(
        fs::exists(box.system + "/usr/local/share/applications/Lumaflip/Uninstall.desktop"));
    uninstall(d);
    EXPECT_EQ(answers.asked.last(), kSuccess);
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

} // namespace
