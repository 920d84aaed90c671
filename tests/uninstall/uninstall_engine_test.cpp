/*
 * Tests the steps of the uninstallation one by one, without its windows. The lines of a list and
 * the current places go into MakePlan, which keeps what setup installs and sets aside the rest;
 * Remove carries out the plan, and DescribeResult turns the result into the message.
 * CheckBeforeRemoval can refuse between plan and removal, but Remove does not depend on it in
 * these tests. The last tests cover the launcher: the choice of stage, the search for a running
 * converter and the private copy. A sandbox has to exist before the places are asked for, because
 * the tests expect them to lie inside it.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_removal.h"
#include "platform/key_store.h"
#include "platform/standard_folders.h"
#include "setup/install_layout.h"
#include "uninstall/launcher.h"
#include "uninstall/removal.h"
#include "uninstall/uninstall_list.h"
#include "uninstall_fixture.h"

namespace fs = std::filesystem;

namespace {

// The result starts with the identification line and ends with the path of the list itself. Tests
// that add lines take the last one off and put it back at the end.
std::vector<std::string> Lines(const std::string& d) {
    return setup::ParseUninstallList(ReadFileBytes(d + "Uninstall.txt"));
}

// Goes straight from plan to removal without CheckBeforeRemoval, so the tests see how Remove copes
// by itself. The list is read from disk on each call, and a second call thus works on whatever the
// first one left in it.
uninstall::RemovalResult RemoveAll(const std::string& d) {
    const uninstall::Places places = uninstall::CurrentPlaces();
    const uninstall::Plan plan = uninstall::MakePlan(Lines(d), places);
    return uninstall::Remove(plan, places, [](int, const std::string&) {});
}

TEST(UninstallList, OnlyAListOfOursIsAccepted) {
    Sandbox box;
    const std::string list = box.tmp + "/Uninstall.txt";
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        size_t lines;
    };
    // The count includes the identification line, and a line end at the end of the file adds none:
    // the first case gives 3 for the identification, /a and /b.
    const Case cases[] = {
        {"CR LF", "Vemro Photo Editor Uninstall\r\n/a\r\n/b\r\n", true, 3},
        {"LF alone", "Vemro Photo Editor Uninstall\n/a\n", true, 2},
        {"no last line end", "Vemro Photo Editor Uninstall\r\n/a", true, 2},
        {"only the first line", "Vemro Photo Editor Uninstall\r\n", true, 1},
        {"a wrong first line", "Vemro Photo Editor Uninstall!\r\n/a\r\n", false, 0},
        {"another case", "vemro photo editor uninstall\r\n", false, 0},
        {"empty", "", false, 0},
        {"a blank first line", "\r\nVemro Photo Editor Uninstall\r\n", false, 0},
    };
    for (const Case& c : cases) {
        WriteFileBytes(list, c.bytes);
        const uninstall::ListLoad load = uninstall::LoadList(list);
        EXPECT_EQ(load.ok, c.ok) << c.what << ": " << load.reason;
        if (c.ok) {
            EXPECT_EQ(load.lines.size(), c.lines) << c.what;
            // The bytes must come back unchanged, line ends included, and not be rebuilt from the
            // parsed lines.
            EXPECT_EQ(load.bytes, c.bytes) << c.what;
        }
    }
    fs::remove(list);
    EXPECT_FALSE(uninstall::LoadList(list).ok);
    // The file behind the link is a valid list, so the link itself is the only reason to refuse
    // it.
    WriteFileBytes(box.tmp + "/real.txt", "Vemro Photo Editor Uninstall\r\n");
    fs::create_symlink(box.tmp + "/real.txt", list);
    EXPECT_FALSE(uninstall::LoadList(list).ok);
    fs::remove(list);
    fs::create_directory(list);
    EXPECT_FALSE(uninstall::LoadList(list).ok);
    // A pipe has no writer: a read that waited for one would never end, and SIGALRM ends the test.
    fs::remove(list);
    ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    ::alarm(20);
    EXPECT_FALSE(uninstall::LoadList(list).ok);
    ::alarm(0);
}

TEST(UninstallList, LinesNotNamingWhatSetupInstallsAreLeftAlone) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string outside = box.root + "/outside.txt";
    WriteFileBytes(outside, "the user's bytes");
    fs::create_directories(box.root + "/elsewhere");
    WriteFileBytes(box.root + "/elsewhere/libswscale.so.6", "the user's library");
    WriteFileBytes(d + "notes.txt", "the user's notes");
    // The program file is a link to the outside file, a library a hard link to another.
    fs::remove(d + "Lumaflip");
    fs::create_symlink(outside, d + "Lumaflip");
    fs::remove(d + "LibAV/libswscale.so.6");
    // Removing this name leaves the bytes reachable under the other one, so the library in LibAV
    // may go while the user's file keeps its content.
    fs::create_hard_link(box.root + "/elsewhere/libswscale.so.6", d + "LibAV/libswscale.so.6");

    std::vector<std::string> lines = Lines(d);
    const std::string own = lines.back();
    lines.pop_back();
    // The first four lines would be refused for their form alone: one is relative, and the others
    // lead to the installed Erasel through "..", "." or a double slash. The next ones are well
    // formed but name a file outside, a folder, or a file that setup does not install.
    const std::vector<std::string> refused = {
        "relative/Lumaflip",
        d + "../Lumaflip/Erasel",
        d + "./Erasel",
        d.substr(0, d.size() - 1) + "//Erasel",
        outside,
        d + "LibAV",
        d + "notes.txt",
        box.desktop + "/../My Desktop/Lumaflip.desktop",
        box.applications + "/Lumaflip/Other.desktop",
        box.home + "/.local/share/lumaflip/registry/SOFTWARE/Microsoft/Windows/CurrentVersion/"
                   "Uninstall/Lumaflip/.values",
        // Binary lines: the system reads a name only up to a NUL byte.
        d + "notes.txt" + std::string(1, '\0') + "Erasel",
        d + "Erasel" + std::string(1, '\0') + "/../../outside.txt",
        d + "Erasel\r",
        "\xff\xfe\x01 binary",
    };
    // The file has to exist, because a refused line that names nothing is dropped without a
    // report.
    WriteFileBytes(box.applications + "/Lumaflip/Other.desktop", "[Desktop Entry]\n");
    for (const std::string& line : refused) lines.push_back(line);
    lines.push_back(d + "Setup.ini"); // twice, and missing: nothing to say
    lines.push_back(own);

    const uninstall::Places places = uninstall::CurrentPlaces();
    const uninstall::Plan plan = uninstall::MakePlan(lines, places);
    EXPECT_EQ(plan.folder, d);
    EXPECT_EQ(plan.listFile, d + "Uninstall.txt");
    // Progress counts each line after the identification, including refused, repeated and missing
    // ones, so the total does not depend on what the plan accepts.
    EXPECT_EQ(plan.progressCount, int(lines.size()) - 1);
    std::vector<std::string> expectedSkipped;
    // Asks about the entry itself and does not follow links. For a line with a NUL byte the system
    // looks only at the part before it: the one starting with notes.txt finds the user's notes and
    // is expected among the skipped.
    for (const std::string& line : refused)
        if (fs::exists(fs::symlink_status(line))) expectedSkipped.push_back(line);
    EXPECT_EQ(plan.skipped, expectedSkipped);
    for (const auto& line : plan.lines)
        EXPECT_TRUE(std::find(refused.begin(), refused.end(), line.path) == refused.end())
            << line.path;

    const uninstall::RemovalResult result = uninstall::Remove(plan, places, [](int, auto&) {});
    // A refused line is skipped and not failed: no attempt was made to remove it.
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(result.skipped, expectedSkipped);
    EXPECT_EQ(ReadFileBytes(outside), "the user's bytes");
    EXPECT_EQ(ReadFileBytes(box.root + "/elsewhere/libswscale.so.6"), "the user's library");
    EXPECT_EQ(ReadFileBytes(d + "notes.txt"), "the user's notes");
    // The link must be gone while its target stays. A plain exists() would follow the link and
    // answer for the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(d + "Lumaflip")));
    EXPECT_FALSE(fs::exists(d + "LibAV"));
    EXPECT_TRUE(fs::exists(box.applications + "/Lumaflip/Other.desktop"));
    const std::string message = uninstall::DescribeResult(result).text;
    EXPECT_NE(message.find(outside), std::string::npos) << message;
    // Skipped files that still exist are enough to deny a success, even though nothing failed.
    EXPECT_FALSE(uninstall::DescribeResult(result).success);
}

// A desktop entry has to be read to find out which installation it belongs to, and opening a pipe
// for reading normally waits for a writer. The entries must be left in place without such a wait,
// and the rest of the installation must still go.
TEST(Removal, DesktopEntriesThatArePipesStayAndNothingWaitsForThem) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const std::string pipes[] = {box.desktop + "/Lumaflip.desktop",
                                 box.applications + "/Lumaflip/Uninstall.desktop",
                                 box.applications + "/Lumaflip/Other.desktop"};
    for (const std::string& pipe : pipes) {
        // Other.desktop is not installed, and fs::remove simply returns false for it. The path
        // must be free in each case because mkfifo fails on an existing one.
        fs::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    }
    ::alarm(20);
    const uninstall::RemovalResult result = RemoveAll(d);
    ::alarm(0);
    for (const std::string& pipe : pipes) EXPECT_TRUE(fs::is_fifo(pipe)) << pipe;
    EXPECT_FALSE(fs::exists(d + "Lumaflip"));
}

TEST(UninstallList, FoldersLinkedElsewhereKeepWhatTheyLeadTo) {
    // The libraries' folder, then the menu group, moved away and replaced by a link to it.
    for (const bool group : {false, true}) {
        Sandbox box;
        const std::string d = InstallFake(box.documents + "/Lumaflip");
        const std::string folder = group ? box.applications + "/Lumaflip" : d + "LibAV";
        fs::rename(folder, box.root + "/moved");
        fs::create_directory_symlink(box.root + "/moved", folder);
        // Taken behind the link. The installed files still carry their expected names there, so a
        // removal that followed the link would change this tree.
        const TreeSnapshot moved = Snapshot(box.root + "/moved");
        const uninstall::RemovalResult result = RemoveAll(d);
        EXPECT_EQ(TreeDifference(moved, Snapshot(box.root + "/moved")), "") << group;
        // The exact counts show that each line leading through the link is reported and none is
        // dropped silently: four for the menu group, and the payload less four for the libraries.
        EXPECT_EQ(result.skipped.size(), group ? 4 : setup::PayloadNames().size() - 4) << group;
    }
}

TEST(UninstallList, AHugeListIsHandledWholeAndReportedInBrief) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    std::vector<std::string> lines = Lines(d);
    const std::string own = lines.back();
    lines.pop_back();
    // A list grown far beyond what setup writes: lines naming nothing, and files of the user's.
    for (int i = 0; i < 200000; ++i) lines.push_back(box.root + "/nothing/" + std::to_string(i));
    fs::create_directories(box.root + "/outside");
    std::vector<std::string> outside;
    for (int i = 0; i < 300; ++i) {
        outside.push_back(box.root + "/outside/" + std::to_string(i));
        WriteFileBytes(outside.back(), "the user's bytes");
        lines.push_back(outside.back());
    }
    lines.push_back(own);

    const uninstall::Places places = uninstall::CurrentPlaces();
    const uninstall::Plan plan = uninstall::MakePlan(lines, places);
    // The plan keeps every skipped file, in list order; shortening is left to the message.
    EXPECT_EQ(plan.skipped, outside);
    const auto result = uninstall::Remove(plan, places, [](int, auto&) {});
    for (const std::string& file : outside) EXPECT_EQ(ReadFileBytes(file), "the user's bytes");
    EXPECT_FALSE(fs::exists(d + "Lumaflip"));
    // The message names a few and counts the rest, so that its box fits on a screen.
    const std::string text = uninstall::DescribeResult(result).text;
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 30) << text;
    // The first name ends in /0 and the last in /299. Neither is the beginning of another name in
    // the list, so a find cannot hit the wrong one.
    EXPECT_NE(text.find(outside.front()), std::string::npos) << text;
    EXPECT_EQ(text.find(outside.back()), std::string::npos) << text;
}

TEST(UninstallList, WithoutItsOwnLineNothingIsActedOn) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const TreeSnapshot before = Snapshot(box.root);
    // Two lists lack their own path: one holds nothing but the identification line, the other is a
    // complete list without its last line. The elements are copied into the loop variable, which
    // may therefore be shortened.
    for (std::vector<std::string> lines :
         {std::vector<std::string>{setup::kListIdentification}, Lines(d)}) {
        if (lines.size() > 1) lines.pop_back();
        const uninstall::Places places = uninstall::CurrentPlaces();
        const uninstall::Plan plan = uninstall::MakePlan(lines, places);
        // The folder comes from the list's own line, so without that line it stays empty. Remove
        // has to accept such a plan and do nothing.
        EXPECT_EQ(plan.folder, "");
        const auto result = uninstall::Remove(plan, places, [](int, auto&) {});
        EXPECT_TRUE(result.removed.empty());
        EXPECT_FALSE(result.keyDeleted);
    }
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    EXPECT_EQ(uninstall::DescribeResult({}).text,
              "Lumaflip is not installed here any more: there was nothing left to remove.");

    // A list naming a folder setup would never install into is not followed there either.
    const uninstall::Plan home = uninstall::MakePlan(
        {setup::kListIdentification, box.home + "/Lumaflip", box.home + "/Uninstall.txt"},
        uninstall::CurrentPlaces());
    EXPECT_EQ(home.folder, "");
}

TEST(Removal, FolderNamesUsersGiveAreRemovedWhole) {
    // These characters have a meaning in shells, in the quoting of desktop entries or in their
    // percent codes, or take several bytes in UTF-8. A path written wrongly into an entry or the
    // list would leave something behind.
    const std::string names[] = {"with space", "quote\"d 'single'", "dollar$HOME",
                                 "100% sure",  "back\\slash",       "Ünïcödé 名前"};
    for (const std::string& name : names) {
        Sandbox box;
        const TreeSnapshot before = Snapshot(box.root);
        const std::string d = InstallFake(box.documents + "/" + name);
        const auto result = RemoveAll(d);
        EXPECT_TRUE(uninstall::DescribeResult(result).success) << name;
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "") << name;
    }
}

TEST(Removal, WhatCannotBeRemovedIsNamedAndStaysListed) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    fs::remove(d + "Erasel");
    // A folder that is not empty now stands where the list names a program file, so removing it as
    // a file must fail, and what it holds must not be deleted along with it.
    fs::create_directories(d + "Erasel/kept inside");
    const auto result = RemoveAll(d);
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].first, d + "Erasel");
    // One failure does not hold back the rest: the key goes, although a file is still waiting to
    // be removed.
    EXPECT_TRUE(result.keyDeleted);
    // The list is rewritten to three lines: the identification, the path that failed and the
    // list's own path. This keeps it acceptable for the next run.
    EXPECT_EQ(ReadFileBytes(d + "Uninstall.txt"),
              "Vemro Photo Editor Uninstall\r\n" + d + "Erasel\r\n" + d + "Uninstall.txt\r\n");
    const uninstall::Outcome outcome = uninstall::DescribeResult(result);
    EXPECT_FALSE(outcome.success);
    EXPECT_NE(outcome.text.find(d + "Erasel (it is a folder)"), std::string::npos) << outcome.text;

    // Once it can go, another run finishes the work.
    fs::remove_all(d + "Erasel");
    WriteFileBytes(d + "Erasel", "x");
    // Reads the shortened list. With the last program file gone, the list and then the emptied
    // folder can go as well.
    const auto second = RemoveAll(d);
    EXPECT_TRUE(second.failed.empty());
    EXPECT_FALSE(fs::exists(box.documents + "/Lumaflip"));
}

TEST(Removal, AFolderSwappedForALinkAfterTheChecksLeadsNothingAstray) {
    // The libraries' folder, then the install folder itself, is swapped for a link to a copy
    // the user owns right before the first removal, and again before the list's turn. (A swap
    // before the removal opens D is the Erasel tests' case.)
    for (const std::string swapped : {"LibAV", ""}) {
        for (const bool atTheList : {false, true}) {
            Sandbox box;
            const std::string d = InstallFake(box.documents + "/Lumaflip");
            // With an empty name this is the install folder itself. The trailing slash has to go,
            // since the path is about to be renamed and then used as the name of a link.
            const std::string folder = platform::NormalPath(d + swapped);
            const std::string outside = box.root + "/the user's copy";
            fs::copy(folder, outside, fs::copy_options::recursive);
            const TreeSnapshot kept = Snapshot(outside);
            const uninstall::Places places = uninstall::CurrentPlaces();
            const uninstall::Plan plan = uninstall::MakePlan(Lines(d), places);
            bool done = false;
            // The progress callback is called before the line it names is dealt with, which gives
            // the test a point inside the removal at which to swap the folder.
            const auto result = uninstall::Remove(plan, places, [&](int, const std::string& line) {
                // One swap only, since a second rename would move the link. With atTheList set, it
                // waits until the line is the list's own path.
                if (done || (atTheList && line != plan.listFile)) return;
                done = true;
                fs::rename(folder, box.root + "/moved");
                fs::create_directory_symlink(outside, folder);
            });
            const std::string what = "\"" + swapped + "\"" + (atTheList ? " at the list" : "");
            // If the callback never reached the chosen line, nothing was swapped and the checks
            // below would pass without meaning.
            ASSERT_TRUE(done) << what;
            EXPECT_EQ(TreeDifference(kept, Snapshot(outside)), "") << what;
            if (swapped.empty()) {
                // D was opened before it was swapped: its entries go from where it really is.
                EXPECT_TRUE(fs::is_empty(box.root + "/moved")) << what;
            } else if (!atTheList) {
                // The libraries' folder is reached only as a folder of D's own.
                EXPECT_FALSE(uninstall::DescribeResult(result).success) << what;
            }
        }
    }
}

TEST(Removal, AnotherInstallationKeepsItsEntriesAndKey) {
    Sandbox box;
    const std::string first = InstallFake(box.documents + "/First");
    const std::string second = InstallFake(box.documents + "/Second");
    // Taken after both installations. The second one has taken over the shared desktop entries and
    // the key, so the first list now names entries that lead to the other folder.
    const TreeSnapshot secondTree = Snapshot(second);
    const auto result = RemoveAll(first);
    EXPECT_TRUE(result.failed.empty());
    // The recorded install folder is the second one, so the key does not belong to the
    // installation being removed.
    EXPECT_FALSE(result.keyDeleted);
    EXPECT_FALSE(fs::exists(box.documents + "/First"));
    EXPECT_EQ(TreeDifference(secondTree, Snapshot(second)), "");
    EXPECT_EQ(setup::RecordedInstallFolder(), second);
    for (const std::string& entry :
         {box.desktop + "/Lumaflip.desktop", box.applications + "/Lumaflip/Lumaflip.desktop",
          box.applications + "/Lumaflip/Lumaflip on the Web.desktop"})
        EXPECT_EQ(platform::ReadDesktopEntry(entry)->path, second) << entry;
}

// Lines for the menu entries then lead through a folder that does not exist. The check must not
// take this for a folder it cannot write, and the result still counts as a complete success.
TEST(Removal, AMissingApplicationsFolderHoldsNothingToRemove) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    fs::remove_all(box.applications);
    const uninstall::Places places = uninstall::CurrentPlaces();
    const uninstall::Plan plan = uninstall::MakePlan(Lines(d), places);
    EXPECT_EQ(uninstall::CheckBeforeRemoval(plan, places), std::nullopt);
    const auto result = uninstall::Remove(plan, places, [](int, auto&) {});
    EXPECT_TRUE(uninstall::DescribeResult(result).success);
    EXPECT_FALSE(fs::exists(box.documents + "/Lumaflip"));
}

// Run as a user who cannot write the installation: nothing may be removed.
int TryAsOtherUser(const Sandbox&) {
    // Runs under another user and can report only a number: 0 when the check let the removal go
    // ahead, 1 and 2 for the two known refusals, 3 for a different text.
    const uninstall::Places places = uninstall::CurrentPlaces();
    const std::string d = platform::DocumentsFolder() + "/Lumaflip/";
    const uninstall::Plan plan =
        uninstall::MakePlan(setup::ParseUninstallList(ReadFileBytes(d + "Uninstall.txt")), places);
    const auto refusal = uninstall::CheckBeforeRemoval(plan, places);
    if (!refusal) {
        // Really tries the removal when nothing was refused, so a check that is too lenient shows
        // up in the tree as well as in the code.
        uninstall::Remove(plan, places, [](int, auto&) {});
        return 0;
    }
    if (refusal->starts_with("Can not delete program item,Uninstall not be complete.")) return 1;
    if (refusal->find("cannot be removed by this user") != std::string::npos) return 2;
    return 3;
}

TEST(Removal, NothingGoesWhenSomethingCannotBeWritten) {
    {
        Sandbox box;
        const std::string d = InstallFake(box.documents + "/Lumaflip");
        const TreeSnapshot before = Snapshot(box.root);
        // Another user is needed because root may write regardless of these permission bits. The
        // menu folder is closed here, and the first refusal text is expected.
        fs::permissions(box.applications, fs::perms(0555));
        EXPECT_EQ(RunAsOtherUser(box, TryAsOtherUser), 1);
        // Put back before the comparison, because the snapshot was taken while the folder still
        // had its former permissions.
        fs::permissions(box.applications, fs::perms(0755));
        EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
    }
    {
        Sandbox box;
        const std::string d = InstallFake(box.documents + "/Lumaflip");
        fs::permissions(d, fs::perms(0555));
        // The other user writes its applications folder only: an installation not its own.
        fs::permissions(box.applications, fs::perms::all, fs::perm_options::add);
        fs::permissions(box.applications + "/Lumaflip", fs::perms::all, fs::perm_options::add);
        // Taken after the permissions were changed, so nothing has to be restored before the
        // comparison here.
        const TreeSnapshot withOpenMenu = Snapshot(box.root);
        EXPECT_EQ(RunAsOtherUser(box, TryAsOtherUser), 2);
        EXPECT_EQ(TreeDifference(withOpenMenu, Snapshot(box.root)), "");
    }
}

// Only the file name counts, and it must be exactly Erasel, with its capital letter; a path
// without a folder works too. A renamed program such as Erasel.old therefore becomes a worker.
TEST(Launcher, StageFollowsTheInstalledName) {
    EXPECT_EQ(uninstall::StageFor("/opt/Lumaflip/Erasel"), uninstall::Stage::Launcher);
    EXPECT_EQ(uninstall::StageFor("Erasel"), uninstall::Stage::Launcher);
    EXPECT_EQ(uninstall::StageFor("/tmp/Erasel-x/VemroUtemp"), uninstall::Stage::Worker);
    EXPECT_EQ(uninstall::StageFor("/opt/Lumaflip/erasel"), uninstall::Stage::Worker);
    EXPECT_EQ(uninstall::StageFor("/opt/Lumaflip/Erasel.old"), uninstall::Stage::Worker);
}

TEST(Launcher, TheRunningCheckLooksForTheConvertersName) {
    Sandbox box;
    SandboxProcesses processes(box.root);
    platform::ScopedProcessLister scoped(&processes);
    EXPECT_FALSE(uninstall::ConverterRunning());
    {
        // A similar name in lower case must not count as the converter. It has to be in the list
        // first, or the negative answer would say nothing about names.
        NamedProcess other(box.tmp, "lumaflip-lower");
        ASSERT_TRUE(other.Listed());
        EXPECT_FALSE(uninstall::ConverterRunning());
    }
    NamedProcess converter(box.tmp, "Lumaflip");
    ASSERT_TRUE(converter.Listed());
    EXPECT_TRUE(uninstall::ConverterRunning());

    // Neither the uninstaller itself nor what started it is the converter, whatever their names.
    struct Listing : platform::ProcessLister {
        std::vector<platform::ProcessEntry> entries;
        std::vector<platform::ProcessEntry> list() override { return entries; }
    } ours;
    // The parent has exactly the converter's name, so only its process number can exclude it. The
    // converter started above still runs, but this list no longer shows it.
    ours.entries = {{::getpid(), "/opt/Lumaflip/Erasel-Lumaflip"}, {::getppid(), "/x/Lumaflip"}};
    platform::ScopedProcessLister onlyOurs(&ours);
    EXPECT_FALSE(uninstall::ConverterRunning());
}

TEST(Launcher, ThePrivateCopyIsNewPrivateAndGoesAway) {
    Sandbox box;
    WriteFileBytes(box.tmp + "/Uninstall.txt", "someone else's stale list");
    WriteFileBytes(box.tmp + "/VemroUtemp", "someone else's program");
    WriteFileBytes(box.root + "/Erasel", "the program's bytes");
    // The list is passed as bytes and not as a path, so the copy holds what the caller has read,
    // even if the file changes afterwards.
    const uninstall::PrivateCopy copy =
        uninstall::CopyToPrivateFolder(box.root + "/Erasel", "the list's bytes");
    EXPECT_EQ(fs::path(copy.folder).parent_path(), box.tmp);
    EXPECT_EQ(fs::status(copy.folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(copy.program, copy.folder + "/VemroUtemp");
    EXPECT_EQ(ReadFileBytes(copy.program), "the program's bytes");
    EXPECT_EQ(ReadFileBytes(copy.list), "the list's bytes");
    // The files already lying in the temporary folder bear the same names as the copies. They must
    // be neither used nor overwritten, which is why the copies need a folder of their own.
    EXPECT_EQ(ReadFileBytes(box.tmp + "/Uninstall.txt"), "someone else's stale list");

    uninstall::RemovePrivateFolder(box.tmp + "/VemroUtemp"); // not a private folder: nothing
    uninstall::RemovePrivateFolder(box.root + "/Erasel");
    EXPECT_TRUE(fs::exists(box.tmp + "/VemroUtemp"));
    EXPECT_TRUE(fs::exists(box.root + "/Erasel"));
    // Takes the path of the program, not of its folder, which is what a worker knows about itself.
    uninstall::RemovePrivateFolder(copy.program);
    EXPECT_FALSE(fs::exists(copy.folder));

    EXPECT_THROW(uninstall::CopyToPrivateFolder(box.root + "/missing", "x"), std::runtime_error);
    // Two entries are the files written at the start. A folder begun for the failed copy would be
    // a third, so the failure has to clean up before it throws.
    EXPECT_EQ(std::distance(fs::directory_iterator(box.tmp), fs::directory_iterator()), 2);
}

} // namespace
