/*
 * Runs setup::Install with a fake payload inside a Sandbox and judges it by what is left on disk,
 * in the key store and in the returned list. Many tests follow one pattern: prepare an obstacle,
 * take a Snapshot, install with a Recorder, then compare trees to show that a failed or stopped
 * run left nothing behind, or that files outside the install folder kept their bytes. The Recorder
 * also steers a run, since its hook can alter the disk between two files and its counter can ask
 * for a stop. The snapshot has to come after the preparation, or the obstacle itself would show as
 * a difference.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "install_fixture.h"
#include "platform/key_store.h"
#include "platform/standard_folders.h"
#include "setup/install_layout.h"

namespace fs = std::filesystem;

namespace {

// Notes what the installer reports and lets a test interfere between files. The names pile up over
// several installs unless the test clears them, which matters to stopRequested because it compares
// their number with stopAfter.
struct Recorder : setup::InstallObserver {
    // Stays -1 until started is called, so a test can tell that a run ended before that point.
    int count = -1;
    std::vector<std::string> written;
    int desktopFailures = 0;
    int startMenuFailures = 0;
    // Called after the name has been added to written, so a hook may read written.back().
    std::function<void(int)> afterFile;
    // A negative value means no stop is requested; 3 asks for one as soon as three files are
    // written.
    int stopAfter = -1;
    void started(int n) override { count = n; }
    void fileWritten(int n, const std::string& name) override {
        written.push_back(name);
        if (afterFile) afterFile(n);
    }
    bool stopRequested() override { return stopAfter >= 0 && int(written.size()) >= stopAfter; }
    void desktopEntryFailed() override { ++desktopFailures; }
    void startMenuFolderFailed() override { ++startMenuFailures; }
};

// Looks at a link itself, not its target, and gives 0 for a path that does not exist because info
// starts zeroed.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Builds the uninstall list in the order the installer must produce it. Both d and group have to
// end in a slash, since names are appended directly. An empty desktopLine or group drops those
// lines, which is how tests describe an install without them.
std::vector<std::string> ExpectedList(const std::string& d, const std::string& desktopLine,
                                      const std::string& group) {
    std::vector<std::string> lines = {setup::kListIdentification};
    for (const std::string& name : setup::PayloadNames()) {
        lines.push_back(d + name);
        // Setup.ini is not part of the payload, yet its place in the list is fixed right after
        // Erasel.
        if (name == "Erasel") lines.push_back(d + "Setup.ini");
    }
    lines.push_back(d + "Lumaflip.png");
    if (!desktopLine.empty()) lines.push_back(desktopLine);
    if (!group.empty())
        for (const char* entry : setup::kGroupEntries) lines.push_back(group + entry);
    lines.push_back(d + "Uninstall.txt");
    return lines;
}

TEST(Installer, AFullInstallWritesEverythingItListsAndNothingElse) {
    Sandbox box;
    FakePayload payload;
    const std::string d = box.documents + "/Lumaflip/";
    // Taken before the install; the last loop of this test compares against it.
    const TreeSnapshot before = Snapshot(box.root);
    Recorder recorder;
    const setup::InstallResult result =
        setup::Install(payload.files, RequestFor(box.documents + "/Lumaflip"), recorder);
    // An assertion rather than an expectation, because the checks below make little sense without
    // an installed tree.
    ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << result.error;
    EXPECT_EQ(result.folder, d);
    EXPECT_EQ(recorder.count, int(payload.files.size()));
    ASSERT_EQ(recorder.written.size(), payload.files.size());
    // The observer receives full paths, not the relative payload names.
    EXPECT_EQ(recorder.written.back(), d + payload.files.back().name);

    const std::string group = box.applications + "/Lumaflip/";
    const std::vector<std::string> lines =
        ExpectedList(d, box.desktop + "/Lumaflip.desktop", group);
    EXPECT_EQ(result.listLines, lines);
    std::string expectedText;
    // The list on disk ends each line with CR LF, including the last one.
    for (const std::string& line : lines) expectedText += line + "\r\n";
    EXPECT_EQ(ReadFileBytes(d + "Uninstall.txt"), expectedText);

    for (size_t i = 0; i < payload.files.size(); ++i) {
        const std::string file = d + payload.files[i].name;
        EXPECT_EQ(ReadFileBytes(file), payload.bytes[i]) << file;
        EXPECT_EQ(ModeOf(file), setup::PayloadMode(payload.files[i].name)) << file;
    }
    EXPECT_EQ(ModeOf(d + "Lumaflip"), 0755u);
    EXPECT_EQ(ModeOf(d + "LibAV/libavutil.so.57"), 0644u);
    EXPECT_EQ(ModeOf(d + "LibAV"), 0755u);
    EXPECT_EQ(ReadFileBytes(d + "Lumaflip.png"), "\x89PNG fake");

    // The store is opened while box is alive, so it is looked up under the sandbox's environment.
    const platform::KeyStore store = platform::KeyStore::ForCurrentUser();
    const std::pair<const char*, std::string> values[] = {
        {"DisplayName", "Lumaflip"},
        {"UninstallString", "\"" + d + "Erasel\""},
        {"DisplayIcon", d + "Lumaflip"},
        {"InstallLocation", d},
        {"Publisher", "Lumaflip Software"},
        {"URLInfoAbout", "https://www.example.org/lumaflip/?a=1&b=%20"},
        {"HelpLink", "https://www.example.org/lumaflip/?a=1&b=%20"},
        {"URLUpdateInfo", "https://www.example.org/lumaflip/?a=1&b=%20"},
    };
    for (const auto& [name, value] : values)
        EXPECT_EQ(store.ReadValue(setup::kUninstallKey, name), value) << name;
    EXPECT_EQ(setup::RecordedInstallFolder(), d);

    // The expected commands are lists of separate arguments as they stand after parsing. The help
    // file's path contains a space and must still arrive as a single argument.
    const std::pair<std::string, std::vector<std::string>> entries[] = {
        {box.desktop + "/Lumaflip.desktop", {d + "Lumaflip"}},
        {group + "Lumaflip.desktop", {d + "Lumaflip"}},
        {group + "Lumaflip HELP.desktop", {"xdg-open", d + "Lumaflip Help.html"}},
        {group + "Uninstall.desktop", {d + "Erasel"}},
        {group + "Lumaflip on the Web.desktop",
         {"xdg-open", "https://www.example.org/lumaflip/?a=1&b=%20"}},
    };
    for (const auto& [file, exec] : entries) {
        EXPECT_EQ(DesktopFileComplaints(box, file), "") << file;
        const auto entry = platform::ReadDesktopEntry(file);
        // Stops here if the entry cannot be read, since the lines below dereference it.
        ASSERT_TRUE(entry) << file;
        EXPECT_EQ(entry->exec, exec) << file;
        EXPECT_EQ(entry->path, d);
        EXPECT_EQ(entry->icon, d + "Lumaflip.png");
        EXPECT_TRUE(setup::EntryBelongsTo(*entry, d));
    }
    EXPECT_EQ(platform::ReadDesktopEntry(group + "Uninstall.desktop")->name, "Uninstall Lumaflip");
    EXPECT_EQ(ModeOf(box.desktop + "/Lumaflip.desktop"), 0755u);

    // Only additions: nothing that was there changed.
    for (const auto& [name, change] : [&] {
             std::vector<std::pair<std::string, char>> changes;
             // The validator's output file, written into box.root by DesktopFileComplaints, shows
             // up here as one more addition, which the check permits.
             const std::string difference = TreeDifference(before, Snapshot(box.root));
             for (size_t at = 0; at < difference.size();) {
                 const size_t end = difference.find('\n', at);
                 // Each line is a sign, a space and a name. For "+ ab" with its newline at index
                 // 4, the name starts at 2 and has 4 - 0 - 2 = 2 characters; the next line starts
                 // at 5.
                 changes.emplace_back(difference.substr(at + 2, end - at - 2), difference[at]);
                 at = end + 1;
             }
             return changes;
         }())
        EXPECT_EQ(change, '+') << name;
}

TEST(Installer, FolderNamesUsersGiveReachTheEntriesUnchanged) {
    // These names hold characters with a meaning in shells or in the Exec key of desktop files,
    // where a literal percent sign has to be doubled, as well as letters outside ASCII.
    const std::string names[] = {"with space",  "quote\"d 'single'", "dollar$HOME", "100% sure",
                                 "back\\slash", "tick`s;&|",         "Ünïcödé 名前"};
    for (const std::string& name : names) {
        // A new sandbox for each name keeps entries from one install from satisfying the checks of
        // the next.
        Sandbox box;
        FakePayload payload;
        Recorder recorder;
        const std::string d = box.documents + "/" + name + "/";
        // The folder is passed with its trailing slash here and without it in the test above; both
        // must give a result.folder that ends in exactly one.
        const auto result = setup::Install(payload.files, RequestFor(d), recorder);
        ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << name << result.error;
        EXPECT_EQ(result.folder, d);
        for (const std::string& file :
             {box.desktop + "/Lumaflip.desktop", box.applications + "/Lumaflip/Uninstall.desktop",
              box.applications + "/Lumaflip/Lumaflip HELP.desktop"}) {
            EXPECT_EQ(DesktopFileComplaints(box, file), "") << name;
            const auto entry = platform::ReadDesktopEntry(file);
            ASSERT_TRUE(entry);
            // The last argument is the program, the uninstaller or the help file. It exists on
            // disk only if the folder name survived both the writing and the parsing of the entry.
            EXPECT_TRUE(fs::exists(entry->exec.back())) << name << ": " << entry->exec.back();
            EXPECT_EQ(entry->path, d);
        }
        EXPECT_EQ(
            platform::KeyStore::ForCurrentUser().ReadValue(setup::kUninstallKey, "InstallLocation"),
            d);
        // The heading has 28 characters, and CR LF makes 30.
        EXPECT_EQ(ReadFileBytes(d + "Uninstall.txt").substr(0, 30),
                  "Vemro Photo Editor Uninstall\r\n");
    }
}

TEST(Installer, LinksInTheFolderNeverLeadTheWritesOutside) {
    Sandbox box;
    FakePayload payload;
    const std::string d = box.documents + "/Lumaflip/";
    const std::string outside = box.root + "/outside";
    fs::create_directories(outside + "/libs");
    WriteFileBytes(outside + "/program", "the user's program");
    WriteFileBytes(outside + "/libs/libavutil.so.57", "the user's library");
    fs::create_directories(d);

    // A library folder that is a link elsewhere is refused before anything is written.
    fs::create_directory_symlink(outside + "/libs", d + "LibAV");
    // Taken with the link already in place, so an empty difference means the refused run also left
    // the link alone.
    TreeSnapshot before = Snapshot(box.root);
    Recorder recorder;
    auto result = setup::Install(payload.files, RequestFor(d), recorder);
    EXPECT_EQ(result.outcome, setup::InstallOutcome::Failed);
    EXPECT_NE(result.error.find("LibAV"), std::string::npos) << result.error;
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");

    // Files that are links, soft or hard, are replaced: what they lead to keeps its bytes.
    fs::remove(d + "LibAV");
    fs::create_directory(d + "LibAV");
    fs::create_symlink(outside + "/program", d + "Lumaflip");
    // A hard link shares its data with the outside file, so writing into the existing file would
    // change both, and a check for symbolic links would not notice. The installer has to put a new
    // file in its place.
    fs::create_hard_link(outside + "/libs/libavutil.so.57", d + "LibAV/libavutil.so.57");
    result = setup::Install(payload.files, RequestFor(d), recorder);
    ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << result.error;
    EXPECT_EQ(ReadFileBytes(outside + "/program"), "the user's program");
    EXPECT_EQ(ReadFileBytes(outside + "/libs/libavutil.so.57"), "the user's library");
    // The link has become a regular file of its own, holding the payload's bytes.
    EXPECT_FALSE(fs::is_symlink(d + "Lumaflip"));
    EXPECT_EQ(ReadFileBytes(d + "Lumaflip"), "payload: Lumaflip\n");
}

TEST(Installer, AFolderSwappedForALinkMidRunLeadsNoWriteOutside) {
    Sandbox box;
    FakePayload payload;
    const std::string d = box.documents + "/Lumaflip/";
    const std::string outside = box.root + "/the user's libraries";
    fs::create_directories(outside);
    // The outside folder gets files with the same names as the libraries, so a write that went
    // through the link would overwrite one and show in the comparison. Cutting 6 characters
    // removes "LibAV/".
    for (const std::string& name : setup::PayloadNames())
        if (name.starts_with("LibAV/"))
            WriteFileBytes(outside + "/" + name.substr(6), "the user's library");
    const TreeSnapshot kept = Snapshot(outside);
    // Once the first library is written, its folder is swapped for a link to the user's own.
    Recorder recorder;
    recorder.afterFile = [&](int) {
        // The second condition makes the swap happen once. After it, LibAV is a link, and renaming
        // that onto the folder already at "moved" would throw.
        if (!recorder.written.back().starts_with(d + "LibAV/") || fs::is_symlink(d + "LibAV"))
            return;
        // The real folder is moved away with the library just written, so the path the installer
        // used a moment ago now leads to the user's files.
        fs::rename(d + "LibAV", box.root + "/moved");
        fs::create_directory_symlink(outside, d + "LibAV");
    };
    const auto result = setup::Install(payload.files, RequestFor(d), recorder);
    EXPECT_EQ(result.outcome, setup::InstallOutcome::Failed);
    EXPECT_EQ(TreeDifference(kept, Snapshot(outside)), "");
}

TEST(Installer, AFailedWriteTakesBackWhatTheRunMade) {
    Sandbox box;
    FakePayload payload;
    // Neither "new folder" nor "Lumaflip" exists yet, so the run has to create two levels and take
    // both back.
    const std::string d = box.documents + "/new folder/Lumaflip/";
    const TreeSnapshot before = Snapshot(box.root);
    // The sixth file's place is taken by a folder just before it is written.
    Recorder recorder;
    const std::string blocked = d + payload.files[5].name;
    recorder.afterFile = [&](int n) {
        // The count passed to the hook starts at 1, so at 5 the next file is index 5, the sixth.
        // The folder is given a child so that it is not empty and cannot simply be replaced by a
        // file.
        if (n == 5) fs::create_directories(blocked + "/in the way");
    };
    const auto result = setup::Install(payload.files, RequestFor(d), recorder);
    EXPECT_EQ(result.outcome, setup::InstallOutcome::Failed);
    EXPECT_NE(result.error.find(blocked), std::string::npos) << result.error;
    // The obstacle belongs to the test, not to the run. It also kept its parent folders from being
    // removed, so the loop clears them up to the documents folder.
    fs::remove_all(blocked);
    for (fs::path p = fs::path(blocked).parent_path(); p != box.documents; p = p.parent_path())
        fs::remove(p); // fails, and the test with it, if the run left a file there
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");

    // Over an earlier installation, what it had stays.
    recorder.afterFile = nullptr;
    // Installs without the hook to create the earlier installation that the next failure must not
    // damage.
    ASSERT_EQ(setup::Install(payload.files, RequestFor(d), recorder).outcome,
              setup::InstallOutcome::Installed);
    const TreeSnapshot installed = Snapshot(box.root);
    recorder.written.clear();
    recorder.afterFile = [&](int n) {
        if (n == 5) {
            // The sixth file exists this time and has to go before a folder can take its name.
            fs::remove(blocked);
            fs::create_directories(blocked + "/in the way");
        }
    };
    EXPECT_EQ(setup::Install(payload.files, RequestFor(d), recorder).outcome,
              setup::InstallOutcome::Failed);
    fs::remove_all(blocked);
    // The one difference allowed is the file the test deleted itself. The five files written
    // before the failure must therefore have their former bytes and modes again, and nothing new
    // may remain.
    EXPECT_EQ(TreeDifference(installed, Snapshot(box.root)),
              "- " + fs::relative(blocked, box.root).string() + "\n");
}

TEST(Installer, AConverterStillRunningDoesNotStopAReinstall) {
    Sandbox box;
    FakePayload payload;
    const std::string d = box.documents + "/Lumaflip/";
    fs::create_directories(d);
    const NamedProcess running(box.documents + "/Lumaflip", "Lumaflip");
    // Confirms the process is seen before installing; otherwise the test could pass without its
    // precondition.
    ASSERT_TRUE(running.Listed());
    Recorder recorder;
    const auto result = setup::Install(payload.files, RequestFor(d), recorder);
    ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << result.error;
    EXPECT_EQ(ReadFileBytes(d + "Lumaflip"), "payload: Lumaflip\n");
}

TEST(Installer, AStopAfterAFileTakesBackTheRun) {
    Sandbox box;
    FakePayload payload;
    const TreeSnapshot before = Snapshot(box.root);
    Recorder recorder;
    recorder.stopAfter = 3;
    const auto result =
        setup::Install(payload.files, RequestFor(box.documents + "/Lumaflip"), recorder);
    EXPECT_EQ(result.outcome, setup::InstallOutcome::Stopped);
    // Exactly three shows that the installer asks after each file and does not begin a fourth.
    EXPECT_EQ(recorder.written.size(), 3u);
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

TEST(Installer, AKeyStoreThatCannotBeWrittenFailsTheWholeRun) {
    Sandbox box;
    FakePayload payload;
    // A regular file at this path means no folder can be created there, so the store cannot be
    // written.
    WriteFileBytes(box.dataHome + "/lumaflip", "a file where the store's folder goes");
    const TreeSnapshot before = Snapshot(box.root);
    Recorder recorder;
    const auto result =
        setup::Install(payload.files, RequestFor(box.documents + "/Lumaflip"), recorder);
    EXPECT_EQ(result.outcome, setup::InstallOutcome::Failed);
    // The lower-case name is the store's, not the install folder's, so the message must point at
    // the store.
    EXPECT_NE(result.error.find("lumaflip"), std::string::npos) << result.error;
    // The payload and the entries must be gone as well: a run that cannot record itself leaves no
    // partial installation.
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

TEST(Installer, TheDesktopEntryIsListedOnlyWhenItExists) {
    struct Case {
        const char* what;
        bool desktopIcon;
        bool allUsers;
        // Runs on the fresh sandbox before the install and sets up the obstacle for the case.
        std::function<void(const Sandbox&)> prepare;
        bool listed;
        // The number of desktopEntryFailed calls expected.
        int beeps;
    };
    // Only the entry whose name is taken by a folder counts as a failure. A missing desktop, one
    // switched off or an install for all users skips the entry without a report.
    const Case cases[] = {
        {"asked for", true, false, [](const Sandbox&) {}, true, 0},
        {"not asked for", false, false, [](const Sandbox&) {}, false, 0},
        {"no desktop folder", true, false, [](const Sandbox& b) { fs::remove(b.desktop); }, false,
         0},
        {"desktop switched off", true, false,
         [](const Sandbox& b) {
             // Pointing a user folder at the home folder itself is the xdg-user-dirs way of
             // switching it off. This replaces the whole file, so the documents line goes too; the
             // install folder is given explicitly and does not depend on it.
             WriteFileBytes(b.home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\n");
         },
         false, 0},
        {"its name taken by a folder", true, false,
         [](const Sandbox& b) { fs::create_directories(b.desktop + "/Lumaflip.desktop/x"); }, false,
         1},
        {"an administrator's install", true, true, [](const Sandbox&) {}, false, 0},
    };
    for (const Case& c : cases) {
        Sandbox box;
        c.prepare(box);
        FakePayload payload;
        Recorder recorder;
        setup::InstallRequest request = RequestFor(box.documents + "/Lumaflip", c.desktopIcon);
        request.allUsers = c.allUsers;
        const auto result = setup::Install(payload.files, request, recorder);
        ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << c.what << result.error;
        const std::string line = box.desktop + "/Lumaflip.desktop";
        const bool listed = std::find(result.listLines.begin(), result.listLines.end(), line) !=
                            result.listLines.end();
        EXPECT_EQ(listed, c.listed) << c.what;
        // Asks for a regular file, because in the case of the taken name a folder exists at this
        // path and must not count as an entry.
        EXPECT_EQ(fs::is_regular_file(line), c.listed) << c.what;
        EXPECT_EQ(recorder.desktopFailures, c.beeps) << c.what;
    }
}

TEST(Installer, MenuGroupGoesWhereTheInstallIsFor) {
    {
        Sandbox box;
        FakePayload payload;
        setup::InstallRequest request = RequestFor(box.system + "/opt/Lumaflip");
        request.allUsers = true;
        Recorder recorder;
        const auto result = setup::Install(payload.files, request, recorder);
        ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << result.error;
        const std::string group = box.system + "/usr/local/share/applications/Lumaflip/";
        // An install for all users lists no desktop entry, hence the empty second argument.
        EXPECT_EQ(result.listLines, ExpectedList(box.system + "/opt/Lumaflip/", "", group));
        // The user's own menu folder must stay untouched when the group goes to the system one.
        EXPECT_TRUE(fs::is_empty(box.applications));
    }
    {
        // The applications folder cannot be made: the installation goes on without the group.
        Sandbox box;
        // This works because the folder is still empty. The file put in its place then makes it
        // impossible to create the group below it.
        fs::remove(box.applications);
        WriteFileBytes(box.applications, "not a folder");
        FakePayload payload;
        Recorder recorder;
        const auto result =
            setup::Install(payload.files, RequestFor(box.documents + "/Lumaflip"), recorder);
        ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << result.error;
        EXPECT_EQ(recorder.startMenuFailures, 1);
        // The empty group takes its entries off the list, so the list names only what was really
        // written.
        EXPECT_EQ(result.listLines, ExpectedList(box.documents + "/Lumaflip/",
                                                 box.desktop + "/Lumaflip.desktop", ""));
    }
}

TEST(Installer, AMenuGroupThatLinksElsewhereIsNotWrittenThrough) {
    Sandbox box;
    FakePayload payload;
    const std::string outside = box.root + "/the user's menu";
    fs::create_directories(outside);
    // Uses the name of one of the group's entries, so writing through the link would overwrite it
    // and be noticed.
    WriteFileBytes(outside + "/Uninstall.desktop", "the user's entry");
    fs::create_directory_symlink(outside, box.applications + "/Lumaflip");
    const TreeSnapshot kept = Snapshot(outside);
    Recorder recorder;
    const auto result =
        setup::Install(payload.files, RequestFor(box.documents + "/Lumaflip"), recorder);
    ASSERT_EQ(result.outcome, setup::InstallOutcome::Installed) << result.error;
    // A linked menu group costs only the group, unlike the linked library folder above, which
    // fails the whole install.
    EXPECT_EQ(recorder.startMenuFailures, 1);
    EXPECT_EQ(result.listLines,
              ExpectedList(box.documents + "/Lumaflip/", box.desktop + "/Lumaflip.desktop", ""));
    EXPECT_EQ(TreeDifference(kept, Snapshot(outside)), "");
}

TEST(Installer, AFolderThatCannotBeMadeIsReportedAsSuch) {
    Sandbox box;
    FakePayload payload;
    // A file cannot have folders below it, so "taken/Lumaflip" cannot be created.
    WriteFileBytes(box.documents + "/taken", "a file");
    const TreeSnapshot before = Snapshot(box.root);
    Recorder recorder;
    const auto result =
        setup::Install(payload.files, RequestFor(box.documents + "/taken/Lumaflip"), recorder);
    EXPECT_EQ(result.outcome, setup::InstallOutcome::FolderFailed);
    // Still the initial value: the run ended before started was called.
    EXPECT_EQ(recorder.count, -1);
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

} // namespace
