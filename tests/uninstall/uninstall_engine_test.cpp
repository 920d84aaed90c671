#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/key_store.h"
#include "platform/special_folders.h"
#include "setup/install_layout.h"
#include "uninstall/launcher.h"
#include "uninstall/removal.h"
#include "uninstall/uninstall_list.h"
#include "uninstall_fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& d) {
    return setup::ParseUninstallList(ReadFileBytes(d + "Uninstall.txt"));
}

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
            EXPECT_EQ(load.bytes, c.bytes) << c.what;
        }
    }
    fs::remove(list);
    EXPECT_FALSE(uninstall::LoadList(list).ok);
    WriteFileBytes(box.tmp + "/real.txt", "Vemro Photo Editor Uninstall\r\n");
    fs::create_symlink(box.tmp + "/real.txt", list);
    EXPECT_FALSE(uninstall::LoadList(list).ok);
    fs::remove(list);
    fs::create_directory(list);
    EXPECT_FALSE(uninstall::LoadList(list).ok);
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
    fs::create_hard_link(box.root + "/elsewhere/libswscale.so.6", d + "LibAV/libswscale.so.6");

    std::vector<std::string> lines = Lines(d);
    const std::string own = lines.back();
    lines.pop_back();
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
    };
    WriteFileBytes(box.applications + "/Lumaflip/Other.desktop", "[Desktop Entry]\n");
    for (const std::string& line : refused) lines.push_back(line);
    lines.push_back(d + "Setup.ini"); // twice, and missing: nothing to say
    lines.push_back(own);

    const uninstall::Places places = uninstall::CurrentPlaces();
    const uninstall::Plan plan = uninstall::MakePlan(lines, places);
    EXPECT_EQ(plan.folder, d);
    EXPECT_EQ(plan.listFile, d + "Uninstall.txt");
    EXPECT_EQ(plan.progressCount, int(lines.size()) - 1);
    std::vector<std::string> expectedSkipped;
    for (const std::string& line : refused)
        if (fs::exists(fs::symlink_status(line))) expectedSkipped.push_back(line);
    EXPECT_EQ(plan.skipped, expectedSkipped);
    for (const auto& line : plan.lines)
        EXPECT_TRUE(std::find(refused.begin(), refused.end(), line.path) == refused.end())
            << line.path;

    const uninstall::RemovalResult result = uninstall::Remove(plan, places, [](int, auto&) {});
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(result.skipped, expectedSkipped);
    EXPECT_EQ(ReadFileBytes(outside), "the user's bytes");
    EXPECT_EQ(ReadFileBytes(box.root + "/elsewhere/libswscale.so.6"), "the user's library");
    EXPECT_EQ(ReadFileBytes(d + "notes.txt"), "the user's notes");
    EXPECT_FALSE(fs::exists(fs::symlink_status(d + "Lumaflip")));
    EXPECT_FALSE(fs::exists(d + "LibAV"));
    EXPECT_TRUE(fs::exists(box.applications + "/Lumaflip/Other.desktop"));
    const std::string message = uninstall::DescribeResult(result).text;
    EXPECT_NE(message.find(outside), std::string::npos) << message;
    EXPECT_FALSE(uninstall::DescribeResult(result).success);
}

TEST(UninstallList, ALibraryFolderLinkedElsewhereKeepsWhatItLeadsTo) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    fs::rename(d + "LibAV", box.root + "/moved");
    fs::create_directory_symlink(box.root + "/moved", d + "LibAV");
    const TreeSnapshot moved = Snapshot(box.root + "/moved");
    const uninstall::RemovalResult result = RemoveAll(d);
    EXPECT_EQ(TreeDifference(moved, Snapshot(box.root + "/moved")), "");
    EXPECT_EQ(result.skipped.size(), setup::PayloadNames().size() - 4);
}

TEST(UninstallList, WithoutItsOwnLineNothingIsActedOn) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    const TreeSnapshot before = Snapshot(box.root);
    for (std::vector<std::string> lines :
         {std::vector<std::string>{setup::kListIdentification}, Lines(d)}) {
        if (lines.size() > 1) lines.pop_back();
        const uninstall::Places places = uninstall::CurrentPlaces();
        const uninstall::Plan plan = uninstall::MakePlan(lines, places);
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

TEST(Removal, WhatCannotBeRemovedIsNamedAndStaysListed) {
    Sandbox box;
    const std::string d = InstallFake(box.documents + "/Lumaflip");
    fs::remove(d + "Erasel");
    fs::create_directories(d + "Erasel/kept inside");
    const auto result = RemoveAll(d);
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].first, d + "Erasel");
    EXPECT_TRUE(result.keyDeleted);
    EXPECT_EQ(ReadFileBytes(d + "Uninstall.txt"),
              "Vemro Photo Editor Uninstall\r\n" + d + "Erasel\r\n" + d + "Uninstall.txt\r\n");
    const uninstall::Outcome outcome = uninstall::DescribeResult(result);
    EXPECT_FALSE(outcome.success);
    EXPECT_NE(outcome.text.find(d + "Erasel (it is a folder)"), std::string::npos) << outcome.text;

    // Once it can go, another run finishes the work.
    fs::remove_all(d + "Erasel");
    WriteFileBytes(d + "Erasel", "x");
    const auto second = RemoveAll(d);
    EXPECT_TRUE(second.failed.empty());
    EXPECT_FALSE(fs::exists(box.documents + "/Lumaflip"));
}

TEST(Removal, AnotherInstallationKeepsItsEntriesAndKey) {
    Sandbox box;
    const std::string first = InstallFake(box.documents + "/First");
    const std::string second = InstallFake(box.documents + "/Second");
    const TreeSnapshot secondTree = Snapshot(second);
    const auto result = RemoveAll(first);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_FALSE(result.keyDeleted);
    EXPECT_FALSE(fs::exists(box.documents + "/First"));
    EXPECT_EQ(TreeDifference(secondTree, Snapshot(second)), "");
    EXPECT_EQ(setup::RecordedInstallFolder(), second);
    for (const std::string& entry :
         {box.desktop + "/Lumaflip.desktop", box.applications + "/Lumaflip/Lumaflip.desktop",
          box.applications + "/Lumaflip/Lumaflip on the Web.desktop"})
        EXPECT_EQ(platform::ReadDesktopEntry(entry)->path, second) << entry;
}

// Run as a user who cannot write the installation: nothing may be removed.
int TryAsOtherUser(const Sandbox&) {
    const uninstall::Places places = uninstall::CurrentPlaces();
    const std::string d = platform::DocumentsFolder() + "/Lumaflip/";
    const uninstall::Plan plan =
        uninstall::MakePlan(setup::ParseUninstallList(ReadFileBytes(d + "Uninstall.txt")), places);
    const auto refusal = uninstall::CheckBeforeRemoval(plan, places);
    if (!refusal) {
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
        fs::permissions(box.applications, fs::perms(0555));
        EXPECT_EQ(RunAsOtherUser(box, TryAsOtherUser), 1);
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
        const TreeSnapshot withOpenMenu = Snapshot(box.root);
        EXPECT_EQ(RunAsOtherUser(box, TryAsOtherUser), 2);
        EXPECT_EQ(TreeDifference(withOpenMenu, Snapshot(box.root)), "");
    }
}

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
        NamedProcess other(box.tmp, "lumaflip-lower");
        ASSERT_TRUE(other.Listed());
        EXPECT_FALSE(uninstall::ConverterRunning());
    }
    NamedProcess converter(box.tmp, "Lumaflip");
    ASSERT_TRUE(converter.Listed());
    EXPECT_TRUE(uninstall::ConverterRunning());
}

TEST(Launcher, ThePrivateCopyIsNewPrivateAndGoesAway) {
    Sandbox box;
    WriteFileBytes(box.tmp + "/Uninstall.txt", "someone else's stale list");
    WriteFileBytes(box.tmp + "/VemroUtemp", "someone else's program");
    WriteFileBytes(box.root + "/Erasel", "the program's bytes");
    const uninstall::PrivateCopy copy =
        uninstall::CopyToPrivateFolder(box.root + "/Erasel", "the list's bytes");
    EXPECT_EQ(fs::path(copy.folder).parent_path(), box.tmp);
    EXPECT_EQ(fs::status(copy.folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(copy.program, copy.folder + "/VemroUtemp");
    EXPECT_EQ(ReadFileBytes(copy.program), "the program's bytes");
    EXPECT_EQ(ReadFileBytes(copy.list), "the list's bytes");
    EXPECT_EQ(ReadFileBytes(box.tmp + "/Uninstall.txt"), "someone else's stale list");

    uninstall::RemovePrivateFolder(box.tmp + "/VemroUtemp"); // not a private folder: nothing
    uninstall::RemovePrivateFolder(box.root + "/Erasel");
    EXPECT_TRUE(fs::exists(box.tmp + "/VemroUtemp"));
    EXPECT_TRUE(fs::exists(box.root + "/Erasel"));
    uninstall::RemovePrivateFolder(copy.program);
    EXPECT_FALSE(fs::exists(copy.folder));

    EXPECT_THROW(uninstall::CopyToPrivateFolder(box.root + "/missing", "x"), std::runtime_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(box.tmp), fs::directory_iterator()), 2);
}

} // namespace
