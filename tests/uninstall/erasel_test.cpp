#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/desktop_handler.h"
#include "platform/file_removal.h"
#include "prompt_answers.h"
#include "setup/install_layout.h"
#include "uninstall/erasel_form.h"
#include "uninstall/erasel_main.h"
#include "uninstall_fixture.h"

namespace fs = std::filesystem;

namespace {

// Prompts are recorded as one string with a bar after the first part, and the tests compare that
// string whole. A change of wording in the program therefore has to be made here too.
const QString kConfirm = QStringLiteral(
    "Tip|Are you sure you want to completely remove Lumaflip and all of it's components?");
const QString kSuccess =
    QStringLiteral("Tip|Lumaflip was successfully removed from your computer.");

// Keeps the addresses instead of opening them. A request to show an item leaves no trace, so no
// test can tell whether one was made.
struct Browser : platform::DesktopHandler {
    QStringList opened;
    void openUrl(const QUrl& url) override { opened << url.toString(); }
    void showItem(const QString&) override {}
};

class EraselTest : public ::testing::Test {
protected:
    // The delay is a global of the uninstaller, not a member of the fixture, so it keeps this
    // value after the test ends.
    void SetUp() override { erasel::StartDelayMs = 1; }

    // The launcher stage as the installed program, then the worker it would have started.
    void uninstall(const std::string& d, const std::function<void()>& betweenStages = {}) {
        // One Yes is for the launcher's confirmation. The assignment also drops replies that an
        // earlier step of the same test left behind.
        answers.replies = {QMessageBox::Yes};
        ASSERT_EQ(erasel::RunErasel(d + "Erasel", d + "Erasel"), 0);
        ASSERT_EQ(starter.started.size(), 1u) << answers.asked.join("\n").toStdString();
        // A copy, because clear() on the next line destroys the element. The clearing lets a test
        // call this helper again and still find exactly one start.
        const platform::DetachedStart start = starter.started.back();
        starter.started.clear();
        // The worker gets no arguments: its file name selects the stage, and the list beside it
        // says what to remove.
        EXPECT_EQ(start.program, start.folder + "/VemroUtemp");
        EXPECT_TRUE(start.arguments.empty());
        EXPECT_EQ(fs::path(start.folder).parent_path(), box.tmp);
        EXPECT_EQ(fs::status(start.folder).permissions(), fs::perms::owner_all);
        EXPECT_EQ(ReadFileBytes(start.folder + "/Uninstall.txt"),
                  ReadFileBytes(d + "Uninstall.txt"));
        // At this point the private copy is complete and the worker has not run, so the callback
        // can change the disk between the two stages.
        if (betweenStages) betweenStages();
        workerCode = erasel::RunErasel(start.program, start.program);
        // Expected whatever the worker returned, so a refusal with code 1 has to clean up the
        // private folder as well.
        EXPECT_FALSE(fs::exists(start.folder));
    }

    // Members are built in this order and destroyed in reverse. Each scoped object must therefore
    // follow the object it points to, and the sandbox comes first because the process list needs
    // its root.
    Sandbox box;
    Answers answers;
    platform::ScopedPromptHandler scopedPrompts{&answers};
    Recording starter;
    platform::ScopedStarter scopedStarter{&starter};
    Browser browser;
    platform::ScopedDesktopHandler scopedDesktop{&browser};
    SandboxProcesses processes{box.root};
    platform::ScopedProcessLister scopedProcesses{&processes};
    // No test expects -1. A failed ASSERT in uninstall() leaves only that function, so a test that
    // goes on to check this value sees that no worker ran.
    int workerCode = -1;
};

TEST_F(EraselTest, InstallThenUninstallLeavesTheMachineAsItWas) {
    // Taken before the installation, so an empty difference at the end covers the traces of
    // installing as well as those of uninstalling.
    const TreeSnapshot before = Snapshot(box.root);
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    uninstall(d);
    EXPECT_EQ(workerCode, 0);
    // The confirmation comes from the launcher and the success message from the worker; both
    // stages write to the same record.
    EXPECT_EQ(answers.asked, (QStringList{kConfirm, kSuccess}));
    // Good news is no question.
    EXPECT_EQ(answers.icons.back(), QMessageBox::Information);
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
    // This snapshot already holds the installed files, so their removal shows as a difference.
    // Only a plus sign must not occur in it.
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)).find("+"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(d + "LibAV/my own.gif"), "GIF89a");
    EXPECT_FALSE(fs::exists(d + "Setup.ini"));
    // The two entries left are the LibAV folder and the user's GIF in it.
    EXPECT_EQ(
        std::distance(fs::recursive_directory_iterator(d), fs::recursive_directory_iterator()), 2);
}

// Each block stops the uninstaller at a different point and compares the tree with a snapshot of
// its own. The complete uninstallation at the end shows that none of these stops spoiled the
// installation.
TEST_F(EraselTest, EveryEarlyStopKeepsTheListByteForByte) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string list = ReadFileBytes(d + "Uninstall.txt");
    {
        const TreeSnapshot before = Snapshot(box.root);
        answers.replies = {QMessageBox::No};
        // Answering No is a normal end with code 0; the refusals further down return 1.
        EXPECT_EQ(erasel::RunErasel(d + "Erasel", d + "Erasel"), 0);
        EXPECT_EQ(answers.asked, QStringList{kConfirm});
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    }
    {
        NamedProcess converter(box.tmp, "Lumaflip");
        // Without this, a process that never got into the list would make the refusal below fail
        // for the wrong reason.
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
        // The user is asked first and the list is judged after the Yes, so the error is the second
        // prompt.
        ASSERT_EQ(answers.asked.size(), 2);
        EXPECT_TRUE(answers.asked[1].startsWith("Tip|Uninstall error!\n"));
        EXPECT_TRUE(starter.started.empty());
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    }
    // The first text has a wrong opening line followed by a path that really is installed; the
    // second is an empty file. Neither may lead to a removal.
    for (const std::string& bad :
         {std::string("Not an uninstall list\r\n") + d + "Erasel\r\n", std::string()}) {
        WriteFileBytes(d + "Uninstall.txt", bad);
        const TreeSnapshot before = Snapshot(box.root);
        // The same folder is tried with the launcher's name and with the worker's. Only the
        // launcher asks for confirmation first, so the number of prompts differs and just the last
        // one is compared.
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
    // Builds by hand what the launcher would have made: a folder directly in the temporary one,
    // open to its owner alone, with the list and the program in it. With wider permissions the
    // worker would refuse the list instead of looking for what it names.
    fs::create_directory(copy);
    fs::permissions(copy, fs::perms::owner_all);
    WriteFileBytes(copy + "/Uninstall.txt", list);
    WriteFileBytes(copy + "/VemroUtemp", "x");
    answers.asked.clear();
    // Finding nothing left is not a failure, so the code is 0 although no success is reported.
    EXPECT_EQ(erasel::RunErasel(copy + "/VemroUtemp", copy + "/VemroUtemp"), 0);
    EXPECT_EQ(answers.asked,
              QStringList{"Tip|Lumaflip is not installed here any more: there was nothing left to "
                          "remove."});
    EXPECT_EQ(browser.opened.size(), 1); // only after the real removal
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(TreeDifference(after, Snapshot(box.root)), "");
}

TEST_F(EraselTest, AWorkerActsOnTheFolderOfItsListUnlessItIsThePrivateCopy) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string list = ReadFileBytes(d + "Uninstall.txt");
    // A copy of the list elsewhere, or in a folder of the temporary one that is not private.
    const std::string other = box.documents + "/Other/";
    const std::string open = box.tmp + "/Erasel-open/";
    for (const std::string& folder : {other, open}) {
        fs::create_directories(folder);
        WriteFileBytes(folder + "Uninstall.txt", list);
    }
    // Set explicitly so that the umask of the test run cannot make the folder private by chance.
    fs::permissions(open, fs::perms(0755));
    const TreeSnapshot before = Snapshot(box.root);
    // Both names select the worker, since neither is exactly Erasel. Exactly one prompt is
    // expected from each, because a worker shows its error without asking for confirmation.
    for (const std::string& program : {other + "Erasel.old", open + "VemroUtemp"}) {
        answers.asked.clear();
        EXPECT_EQ(erasel::RunErasel(program, program), 1) << program;
        EXPECT_EQ(answers.asked.size(), 1) << program;
        EXPECT_TRUE(answers.asked.last().startsWith("Tip|Uninstall error!\n")) << program;
    }
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

// What the user keeps elsewhere under the names Lumaflip installs.
std::string UserFolderWithInstalledNames(const std::string& folder) {
    fs::create_directories(folder);
    // Two of the names differ only in case, so they are separate files only where the file system
    // tells case apart. Each file holds its own name, which would reveal a mix-up.
    for (const char* name : {"Lumaflip", "Lumaflip Help.html", "Lumaflip.png", "lumaflip"})
        WriteFileBytes(folder + "/" + name, std::string("the user's ") + name);
    return folder;
}

TEST_F(EraselTest, AnInstallFolderSwappedForALinkBeforeTheWorkerStartsIsRefused) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    // The path in d ends with a slash. It has to go here, or adding ".moved" would name an entry
    // inside the folder and not a sibling of it.
    const std::string folder = platform::NormalPath(d);
    const std::string user = UserFolderWithInstalledNames(box.documents + "/V/dir");
    const TreeSnapshot userFiles = Snapshot(user);
    // The launcher has already accepted the list when the path starts to lead to the user's files,
    // which bear the installed names. A worker that trusted the launcher's check would delete
    // them.
    uninstall(d, [&] {
        fs::rename(folder, folder + ".moved");
        fs::create_directory_symlink(user, folder);
    });
    EXPECT_EQ(workerCode, 1);
    EXPECT_EQ(TreeDifference(userFiles, Snapshot(user)), "");
    EXPECT_TRUE(fs::exists(folder + ".moved/Lumaflip"));
    EXPECT_EQ(answers.asked.last().toStdString(),
              "Tip|The install folder \"" + folder +
                  "\" is a symbolic link, and Lumaflip removes nothing through "
                  "one. Nothing was removed.");
    EXPECT_EQ(answers.icons.back(), QMessageBox::Critical);
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(EraselTest, AnInstallFolderSwappedRightAfterItsCheckLeadsNothingAstray) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string folder = platform::NormalPath(d);
    const std::string user = UserFolderWithInstalledNames(box.documents + "/V/dir");
    const TreeSnapshot userFiles = Snapshot(user);
    // This hook runs inside the worker, after it has found the folder to be a real one, so the
    // check itself cannot notice the swap.
    uninstall::AfterFolderCheck = [&] {
        fs::rename(folder, folder + ".moved");
        fs::create_directory_symlink(user, folder);
    };
    uninstall(d);
    // The hook is a global and its lambda refers to locals of this test, so it must be cleared
    // before they go out of scope.
    uninstall::AfterFolderCheck = nullptr;
    EXPECT_EQ(workerCode, 1);
    EXPECT_EQ(TreeDifference(userFiles, Snapshot(user)), "");
    EXPECT_TRUE(fs::exists(folder + ".moved/Lumaflip"));
    EXPECT_NE(answers.asked.last(), kSuccess);
}

TEST_F(EraselTest, AStaleListInTheTemporaryFolderIsNeverUsed) {
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string victim = box.documents + "/Victim/";
    fs::create_directories(victim);
    WriteFileBytes(victim + "Lumaflip", "the user's own program called Lumaflip");
    // Formed like a true list, with the right first line and its own path last, so nothing in its
    // form would stop a worker that read it from the shared folder.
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
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so it
    // gets its turns while the worker's window runs the loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<erasel::TForm1*>(window);
            // The cast gives null for windows of other classes. A form that is not removing is
            // left alone, since closing it then would end the run early.
            if (!form || !form->Removing()) continue;
            form->close();
            refusedWhileRemoving += form->isVisible() ? 1 : 0;
        }
    });
    closer.start(0);
    uninstall(d);
    closer.stop();
    // Proves two things: the timer did reach the form during the removal, and the form was still
    // visible after close().
    EXPECT_GT(refusedWhileRemoving, 0);
    EXPECT_EQ(answers.asked.last(), kSuccess);
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

TEST_F(EraselTest, AsRootTheWholeInstallationGoesAndNoBrowserOpens) {
    box.SetAdministrator(true);
    const TreeSnapshot before = Snapshot(box.root);
    const std::string d = InstallFake(box.system + "/opt/Lumaflip", true);
    // Makes sure that the entries for all users were really installed; otherwise their absence at
    // the end would prove nothing.
    ASSERT_TRUE(
        fs::exists(box.system + "/usr/local/share/applications/Lumaflip/Uninstall.desktop"));
    uninstall(d);
    EXPECT_EQ(answers.asked.last(), kSuccess);
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

TEST_F(EraselTest, FoldersTheInstallationMadeGoAndThoseThatWereThereStay) {
    // Root often has no data folder, and a fresh system no menu folder under /usr/local; a user
    // may lack both as well. Whatever existed before stays, even when empty.
    for (const bool allUsers : {true, false}) {
        box.SetAdministrator(allUsers);
        fs::remove_all(box.system + "/usr/local/share/applications");
        fs::remove_all(box.home + "/.local");
        // Only the parent is made again. The installation has to create the menu folder itself,
        // and the uninstallation must take that away but keep this one.
        fs::create_directories(box.system + "/usr/local/share");
        const TreeSnapshot before = Snapshot(box.root);
        const std::string d = InstallFake(
            allUsers ? box.system + "/opt/Lumaflip" : box.documents + "/Lumaflip", allUsers);
        // The data folder was deleted above, so its presence shows that the installation made it
        // and that there is something to take back.
        ASSERT_TRUE(fs::exists(box.dataHome + "/lumaflip")) << allUsers;
        uninstall(d);
        EXPECT_EQ(answers.asked.last(), kSuccess) << allUsers;
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "") << allUsers;
    }
}

} // namespace
