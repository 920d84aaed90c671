/*
 * Checks the platform services against real files and processes: standard folders, the key store,
 * desktop entries, file removal, program groups, the process list and detached starts. Tests that
 * touch the disk build a Sandbox first, and its folders stand in for the user's home, data and
 * system folders, so the services must look them up through the environment it sets. Pure text
 * functions are tested without one. A shared list of awkward names is run through the key store
 * and the desktop entries, where quoting and escaping matter.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/replace_file.h"
#include "platform/desktop_entry.h"
#include "platform/detached_start.h"
#include "platform/file_removal.h"
#include "platform/key_store.h"
#include "platform/process_list.h"
#include "platform/program_groups.h"
#include "platform/standard_folders.h"
#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

// Names users give folders, each with something that needs care somewhere.
const std::string kAwkwardNames[] = {
    "plain",        "with space", "quote\"d",    "it's",   "dollar$HOME",
    "100%",         "%f field",   "back\\slash", "tick`s", "semi;colon",
    "Ünïcödé 名前", "a=b",        "#hash",       "~tilde", "(paren)",
};

TEST(SpecialFolders, UserDirsEntriesReadAsTheShellWould) {
    // An empty expected text means that the line yields no folder.
    struct Case {
        const char* text;
        const char* expected;
    };
    // Only $HOME followed by a slash is replaced, so $HOMEX gives nothing. Escaped quotes and
    // dollars lose their backslash, and a trailing slash is dropped: "$HOME/" becomes /home/u.
    // Comments, unclosed quotes, relative paths and lines for another folder than DESKTOP give an
    // empty result.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/u/Desktop"},
        {"  XDG_DESKTOP_DIR=\"$HOME/My Desktop\"", "/home/u/My Desktop"},
        {"XDG_DESKTOP_DIR=\"/srv/desk/\"", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/a \\\"q\\\" \\$x\"", "/home/u/a \"q\" $x"},
        {"XDG_DESKTOP_DIR=\"\\$HOME/literal\"", ""}, // not absolute once the $ is literal
        {"XDG_DESKTOP_DIR=\"$HOMEX/x\"", ""},
        {"XDG_DESKTOP_DIR=\"$HOME/\"", "/home/u"},
        {"XDG_DESKTOP_DIR=\"relative\"", ""},
        {"XDG_DESKTOP_DIR=\"$HOME/unterminated", ""},
        {"# XDG_DESKTOP_DIR=\"/commented\"", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseUserDirsEntry(c.text, "DESKTOP", "/home/u"), c.expected) << c.text;
}

TEST(SpecialFolders, TheSandboxDecidesEveryFolder) {
    Sandbox box;
    EXPECT_EQ(platform::HomeFolder(), box.home);
    EXPECT_EQ(platform::DesktopFolder(), box.desktop);
    EXPECT_EQ(platform::DocumentsFolder(), box.documents);
    EXPECT_EQ(platform::ApplicationsFolder(false), box.applications);
    // The argument chooses between the user's own menu folder and the one shared by all users,
    // which lies below the sandbox's system root.
    EXPECT_EQ(platform::ApplicationsFolder(true), box.system + "/usr/local/share/applications");
    EXPECT_EQ(platform::ProgramFilesFolder(), box.system + "/opt");
    EXPECT_EQ(platform::TemporaryFolder(), box.tmp);
    // A relative root would put the system folders wherever the program was started.
    ::setenv("LUMAFLIP_TEST_ROOT", "system", 1);
    // The relative root is ignored, so the real /opt is named. Only the path is computed here;
    // nothing is written to it.
    EXPECT_EQ(platform::ProgramFilesFolder(), "/opt");
    ::setenv("LUMAFLIP_TEST_ROOT", box.system.c_str(), 1);
    EXPECT_FALSE(platform::IsAdministrator());
    box.SetAdministrator(true);
    EXPECT_TRUE(platform::IsAdministrator());

    // A desktop set to the home folder is switched off; without the file the defaults apply.
    WriteFileBytes(box.home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    // The parser alone turns this entry into the home folder, as the table above shows;
    // DesktopFolder is what turns that into an empty result.
    EXPECT_EQ(platform::DesktopFolder(), "");
    // The rewritten file no longer has a documents line, so this folder falls back to its default
    // too.
    EXPECT_EQ(platform::DocumentsFolder(), box.home + "/Documents");
    fs::remove(box.home + "/.config/user-dirs.dirs");
    EXPECT_EQ(platform::DesktopFolder(), box.home + "/Desktop");
}

TEST(KeyStore, KeysAndValuesIgnoreCaseAndKeepTheirBytes) {
    Sandbox box;
    fs::remove_all(box.home + "/.local"); // a new user's home has no data folder yet
    platform::KeyStore store = platform::KeyStore::ForCurrentUser();
    EXPECT_EQ(store.base(), box.dataHome + "/lumaflip");
    const std::string key = "SOFTWARE\\MicroSoft\\Windows\\CurrentVersion\\Uninstall\\Lumaflip";
    // Asking about a key that was never written is not an error: it gives false, and reading a
    // value gives nullopt.
    EXPECT_FALSE(store.KeyExists(key));
    EXPECT_EQ(store.ReadValue(key, "DisplayName"), std::nullopt);

    store.WriteValue(key, "DisplayName", "Lumaflip");
    // Names with =, # or backslashes and values ending in \r\n would break a naive line format, so
    // they must come back byte for byte.
    for (const std::string& name : kAwkwardNames) store.WriteValue(key, name, "v=" + name + "\r\n");
    // Key and value name are both spelled differently here, yet this must overwrite the first
    // DisplayName rather than add a second one.
    store.WriteValue("software\\microsoft\\windows\\currentversion\\uninstall\\LUMAFLIP",
                     "displayname", "second");
    EXPECT_TRUE(
        store.KeyExists("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumaflip"));
    EXPECT_EQ(store.ReadValue(key, "DISPLAYNAME"), "second");
    for (const std::string& name : kAwkwardNames)
        EXPECT_EQ(store.ReadValue(key, name), "v=" + name + "\r\n");
    // One folder per key, spelled as first created.
    EXPECT_TRUE(platform::IsRealFolder(box.dataHome + "/lumaflip/registry/SOFTWARE/MicroSoft"));
    // On a case-sensitive disk a store that did not look for an existing spelling would have made
    // this second tree.
    EXPECT_FALSE(fs::exists(box.dataHome + "/lumaflip/registry/software"));

    // Parts of a key become folder names, so an empty key, an empty part (A\\B), a step up and a
    // slash inside a part are refused, as is a part named .values.
    for (const char* bad : {"", "A\\\\B", "..\\x", "a/b", ".values"})
        EXPECT_THROW(store.WriteValue(bad, "x", "y"), platform::KeyStoreError) << bad;
}

TEST(KeyStore, DeletingAKeyTakesItsSubKeysAndOnlyTheParentsItEmptied) {
    Sandbox box;
    platform::KeyStore store = platform::KeyStore::ForCurrentUser();
    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    store.WriteValue(uninstall + "\\Lumaflip", "a", "1");
    // Writing the deep key creates Sub on the way, which gives the deletion below more than one
    // level to take.
    store.WriteValue(uninstall + "\\Lumaflip\\Sub\\Deeper", "b", "2");
    store.WriteValue(uninstall + "\\Other", "c", "3");

    // Deleting finds the key whatever the case of its name, just as writing does.
    EXPECT_TRUE(store.DeleteKey(uninstall + "\\lumaflip"));
    EXPECT_FALSE(store.KeyExists(uninstall + "\\Lumaflip\\Sub"));
    // The parent still holds Other, so the clean-up of emptied parents has to stop there.
    EXPECT_EQ(store.ReadValue(uninstall + "\\Other", "c"), "3");
    EXPECT_FALSE(store.DeleteKey(uninstall + "\\Lumaflip"));

    // With its last key gone, each parent up to and including the store's own folder is empty and
    // goes too. The user's data folder holds other programs' files and must stay even when empty.
    EXPECT_TRUE(store.DeleteKey(uninstall + "\\Other"));
    EXPECT_FALSE(fs::exists(box.dataHome + "/lumaflip"));
    EXPECT_TRUE(fs::exists(box.dataHome));
}

TEST(KeyStore, ValuesFileFormatRoundTrips) {
    // Each pair holds something the format uses itself: the separator, the escape character at
    // either end, line breaks, and a name of no length.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"a=b", "c=d"}, {"back\\", "\\slash"}, {"lines", "one\ntwo\r\n"}, {"", "empty name"}};
    EXPECT_EQ(platform::ParseKeyValues(platform::FormatKeyValues(values)), values);
    // The first = without a backslash ends the name, so one inside the name is escaped while one
    // in the value can stay as it is.
    EXPECT_EQ(platform::FormatKeyValues({{"a=b", "c=d"}}), "a\\=b=c=d\n");
}

TEST(DesktopEntry, ExecArgumentsSurviveQuotingBothWays) {
    for (const std::string& name : kAwkwardNames) {
        const std::string path = "/home/user/" + name + "/Lumaflip";
        platform::DesktopEntry entry;
        entry.name = "Lumaflip";
        entry.exec = {path, "--open", name};
        const std::string text = platform::DesktopEntryText(entry);
        // The line break in the search makes sure the key starts a line; 6 is the length of
        // "\nExec=", so the value begins right after the equals sign.
        const size_t at = text.find("\nExec=") + 6;
        const std::string value = text.substr(at, text.find('\n', at) - at);
        const auto split = platform::SplitExec(value);
        ASSERT_TRUE(split) << value;
        EXPECT_EQ(*split, entry.exec) << value;
    }
    // The format's own examples of escaping.
    EXPECT_EQ(platform::QuoteExecArgument("/usr/bin/app"), "/usr/bin/app");
    // A space forces quotes, and inside them a backslash or dollar gets a backslash in front. A
    // percent sign is doubled instead and needs no quotes, because it would otherwise start a
    // field code.
    EXPECT_EQ(platform::QuoteExecArgument("/a b/c"), "\"/a b/c\"");
    EXPECT_EQ(platform::QuoteExecArgument("a\\b"), "\"a\\\\b\"");
    EXPECT_EQ(platform::QuoteExecArgument("50%"), "50%%");
    EXPECT_EQ(platform::QuoteExecArgument("$x"), "\"\\$x\"");
    // A field code such as %f stands for files handed over at launch. With none to hand over it
    // vanishes, leaving no empty argument behind, while %% becomes a single percent sign.
    EXPECT_EQ(platform::SplitExec("app %f \"a%%b\" %%"),
              (std::vector<std::string>{"app", "a%b", "%"}));
    EXPECT_EQ(platform::SplitExec("\"open"), std::nullopt);
}

TEST(DesktopEntry, WrittenEntriesAreValidAndReadBack) {
    Sandbox box;
    int index = 0;
    for (const std::string& name : kAwkwardNames) {
        const std::string folder = box.root + "/" + name;
        fs::create_directories(folder);
        platform::DesktopEntry entry;
        entry.name = name + " Lumaflip";
        entry.comment = "Turns video into GIF";
        entry.exec = {folder + "/Lumaflip"};
        entry.path = folder + "/";
        entry.icon = folder + "/Lumaflip.png";
        entry.categories = "AudioVideo;Video;";
        // Numbered file names keep the awkward names out of the shell command below, where the
        // quote in "it's" would end the quoting early.
        const std::string file = box.applications + "/entry" + std::to_string(index++) + ".desktop";
        platform::WriteDesktopEntry(entry, file, 0755);
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0755));
        const std::string command =
            "desktop-file-validate '" + file + "' > '" + box.tmp + "/out' 2>&1";
        // Zero means that the validator ran and accepted the entry. It has to be installed: when
        // the shell can't find it, the result is not zero and the test fails.
        EXPECT_EQ(std::system(command.c_str()), 0)
            << name << "\n"
            << ReadFileBytes(box.tmp + "/out") << ReadFileBytes(file);
        const auto back = platform::ReadDesktopEntry(file);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->name, entry.name);
        EXPECT_EQ(back->exec, entry.exec);
        EXPECT_EQ(back->path, entry.path);
        EXPECT_EQ(back->icon, entry.icon);
    }
}

TEST(DesktopEntry, OnlyDesktopFileNamesAreLinks) {
    Sandbox box;
    platform::DesktopEntry entry{"Lumaflip", "", {"/opt/Lumaflip/Lumaflip"}, "", "", ""};
    // The last name has .desktop in its folder part only, which does not count; the one before has
    // it in the middle.
    for (const char* name : {"Lumaflip", "Lumaflip.lnk", "Lumaflip.desktop.txt", ".desktop/x"}) {
        try {
            platform::WriteDesktopEntry(entry, box.desktop + "/" + name, 0644);
            ADD_FAILURE() << name;
        } catch (const platform::LinkError& error) {
            // The text is compared to the letter, so rewording the message breaks this test.
            EXPECT_STREQ(error.what(), "EXT name only is 'LNK'!");
        }
    }
    // The name is checked before anything is written, so a refused entry leaves neither a file nor
    // a folder.
    EXPECT_TRUE(fs::is_empty(box.desktop));
    // The extension is accepted in any case and the file keeps the spelling it was given.
    platform::WriteDesktopEntry(entry, box.desktop + "/Lumaflip.DESKTOP", 0644);
    EXPECT_TRUE(fs::exists(box.desktop + "/Lumaflip.DESKTOP"));
    EXPECT_EQ(platform::ReadDesktopEntry(box.desktop + "/missing.desktop"), std::nullopt);
}

TEST(FileRemoval, LinksAreRemovedNotFollowedAndFoldersStay) {
    Sandbox box;
    const std::string outside = box.root + "/outside.txt";
    WriteFileBytes(outside, "the user's bytes");
    fs::create_symlink(outside, box.tmp + "/soft");
    // A hard link is a second name for the same bytes; removing it must leave the first name and
    // its contents alone.
    fs::create_hard_link(outside, box.tmp + "/hard");
    fs::create_directory(box.tmp + "/folder");
    WriteFileBytes(box.tmp + "/folder/inside", "x");

    EXPECT_EQ(platform::RemoveFileNoFollow(box.tmp + "/soft").outcome, platform::Removal::Removed);
    EXPECT_EQ(platform::RemoveFileNoFollow(box.tmp + "/hard").outcome, platform::Removal::Removed);
    EXPECT_EQ(platform::RemoveFileNoFollow(box.tmp + "/folder").outcome, platform::Removal::Folder);
    EXPECT_EQ(platform::RemoveFileNoFollow(box.tmp + "/gone").outcome, platform::Removal::Missing);
    // A path that runs through a plain file can't exist, so it counts as missing and not as a
    // failure.
    EXPECT_EQ(platform::RemoveFileNoFollow(box.tmp + "/folder/inside/x").outcome,
              platform::Removal::Missing);
    EXPECT_EQ(ReadFileBytes(outside), "the user's bytes");
    EXPECT_TRUE(fs::exists(box.tmp + "/folder/inside"));

    EXPECT_FALSE(platform::RemoveEmptyFolder(box.tmp + "/folder"));
    fs::create_directory(box.tmp + "/empty");
    fs::create_directory_symlink(box.tmp + "/empty", box.tmp + "/link-to-empty");
    // The link is refused although its target is empty. The next line removes that target, which
    // shows that the link was the reason.
    EXPECT_FALSE(platform::RemoveEmptyFolder(box.tmp + "/link-to-empty"));
    EXPECT_TRUE(platform::RemoveEmptyFolder(box.tmp + "/empty"));
}

TEST(FileRemoval, NormalPathsAndMadeFolders) {
    // Repeated slashes, dots and a trailing slash go, and a step up from the root stays at the
    // root.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},   {"//a///b/", "/a/b"},   {"/a/./b/../c", "/a/c"},
        {"/..", "/"}, {"/a/b/../../..", "/"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(platform::NormalPath(in), out) << in;

    Sandbox box;
    std::vector<std::string> made;
    platform::MakeFolders(box.tmp + "/a b/c/", made);
    // Outermost first and without trailing slashes, so walking the list backwards removes inner
    // folders before those that hold them.
    EXPECT_EQ(made, (std::vector<std::string>{box.tmp + "/a b", box.tmp + "/a b/c"}));
    // Under this mask a plain mkdir would give 0700. The check for 0755 further down shows that
    // the folder's mode does not depend on the caller's mask.
    const mode_t oldMask = ::umask(077);
    made.clear();
    WriteFileBytes(box.tmp + "/a b/c/file", "");
    // Made part of the way: the folders made before the failure are still reported.
    EXPECT_THROW(platform::MakeFolders(box.tmp + "/a b/d/" + std::string(300, 'n'), made),
                 FileError);
    ::umask(oldMask);
    // The 300-letter name is longer than Linux file systems commonly allow, so d is made and the
    // step after it fails.
    EXPECT_EQ(made, std::vector<std::string>{box.tmp + "/a b/d"});
    EXPECT_EQ(fs::status(box.tmp + "/a b/d").permissions(), fs::perms(0755));
    EXPECT_THROW(platform::MakeFolders(box.tmp + "/a b/c/file/e", made), FileError);
}

// A plain function returning int, so the same check can be called directly and also handed to
// RunAsOtherUser.
int ConnectResult(const Sandbox& box) {
    return static_cast<int>(platform::ProgramGroups(box.applications).Connect());
}

TEST(ProgramGroups, ConnectingNeedsAWritableFolderButAMissingOneHoldsNothing) {
    Sandbox box;
    EXPECT_EQ(ConnectResult(box), int(platform::ProgramGroups::Connection::Connected));
    fs::permissions(box.applications, fs::perms(0555));
    // Root may write whatever the permission bits say, so when the tests run as root only another
    // user gets the refusal.
    EXPECT_EQ(RunAsOtherUser(box, ConnectResult),
              int(platform::ProgramGroups::Connection::NotWritable));
    // Removing a folder needs write access to its parent, not to the folder itself, so 0555 is no
    // obstacle here.
    fs::remove(box.applications);
    EXPECT_EQ(ConnectResult(box), int(platform::ProgramGroups::Connection::Missing));
}

TEST(ProgramGroups, DeletingAGroupKeepsWhatIsNotOurs) {
    Sandbox box;
    platform::ProgramGroups groups(box.applications);
    std::vector<std::string> made;
    groups.CreateGroup("/Lumaflip", made);
    // The leading slash in the group's name is dropped. The list has the folder without a trailing
    // slash, while GroupFolder adds one so that file names can be appended.
    EXPECT_EQ(made, std::vector<std::string>{box.applications + "/Lumaflip"});
    EXPECT_EQ(groups.GroupFolder("Lumaflip"), box.applications + "/Lumaflip/");
    const std::string group = box.applications + "/Lumaflip/";
    WriteFileBytes(group + "ours.desktop", "x");
    WriteFileBytes(group + "theirs.desktop", "x");
    WriteFileBytes(group + "notes.txt", "x");
    // The caller decides what is ours; DeleteGroup removes just the files this accepts, and the
    // folder only once nothing is left in it.
    auto owned = [](const std::string& file) { return file.ends_with("ours.desktop"); };

    auto deletion = groups.DeleteGroup("Lumaflip", owned);
    EXPECT_EQ(deletion.removed, std::vector<std::string>{group + "ours.desktop"});
    EXPECT_FALSE(deletion.folderRemoved);
    EXPECT_TRUE(fs::exists(group + "theirs.desktop"));

    fs::remove(group + "theirs.desktop");
    fs::remove(group + "notes.txt");
    WriteFileBytes(group + "ours.desktop", "x");
    deletion = groups.DeleteGroup("Lumaflip", owned);
    EXPECT_TRUE(deletion.folderRemoved);
    EXPECT_FALSE(fs::exists(group));
    // The group is already gone, and deleting it again quietly reports nothing removed.
    EXPECT_TRUE(groups.DeleteGroup("Lumaflip", owned).removed.empty());
}

// A child process under a name of our choosing, ended by its id when the test is done.
struct Child {
    pid_t pid = -1;
    // The child becomes the given program with the argument 30, which for a copy of sleep means
    // half a minute, ample for the test. If that fails, _exit ends the child at once, without
    // running the test program's own exit handlers.
    explicit Child(const std::string& program) {
        pid = ::fork();
        if (pid == 0) {
            ::execl(program.c_str(), program.c_str(), "30", nullptr);
            ::_exit(127);
        }
    }
    // Waiting after the kill collects the exit status; without it the ended child would linger as
    // a zombie in the process list.
    ~Child() {
        ::kill(pid, SIGKILL);
        int status;
        ::waitpid(pid, &status, 0);
    }
};

// Asks up to 500 times, 10 ms apart, so it gives up after about five seconds. A condition that
// already holds returns without sleeping.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessList, ListsExecutablesByFullNameWithoutTheDeletedMark) {
    Sandbox box;
    const std::string program = box.tmp + "/Lumaflip copy";
    fs::copy_file("/bin/sleep", program);
    Child child(program);
    auto find = [&](pid_t pid) -> std::optional<platform::ProcessEntry> {
        for (const auto& process : platform::ReadProcessList())
            if (process.pid == pid) return process;
        return std::nullopt;
    };
    // Between fork and exec the child still runs the test's own executable, so its entry has to be
    // polled until the new path shows.
    ASSERT_TRUE(WaitFor([&] {
        auto process = find(child.pid);
        return process && process->executable == program;
    }));
    EXPECT_EQ(platform::ExecutableFileName(*find(child.pid)), "Lumaflip copy");
    // Linux keeps a deleted program running but adds " (deleted)" to the path it reports; the
    // entry must still name the plain path.
    fs::remove(program);
    EXPECT_EQ(find(child.pid)->executable, program);
    EXPECT_TRUE(find(::getpid()).has_value());
    EXPECT_TRUE(platform::ReadProcessList(box.tmp + "/no proc").empty());
}

TEST(DetachedStart, TheProgramRunsInItsFolderAndFailuresAreReported) {
    Sandbox box;
    const std::string folder = box.tmp + "/a folder";
    fs::create_directory(folder);
    const std::string out = box.tmp + "/started";
    // "sh" fills $0, so $1 is the output path. The text goes to a .part file that is then renamed,
    // so once the final name exists its contents are complete.
    platform::StartDetached(
        {"/bin/sh",
         {"-c", "echo \"$(pwd) $PPID\" > \"$1.part\" && mv \"$1.part\" \"$1\"", "sh", out},
         folder});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(out); }));
    const std::string line = ReadFileBytes(out);
    EXPECT_TRUE(line.starts_with(folder + " ")) << line;
    // Adopted, so not our child: its parent is not this process.
    EXPECT_NE(line, folder + " " + std::to_string(::getpid()) + "\n");

    // Neither a missing program nor a missing working folder may pass silently: both reach the
    // caller as a StartError.
    EXPECT_THROW(platform::StartDetached({box.tmp + "/no such program", {}, ""}),
                 platform::StartError);
    EXPECT_THROW(platform::StartDetached({"/bin/true", {}, box.tmp + "/no such folder"}),
                 platform::StartError);

    struct Recording : platform::Starter {
        std::vector<platform::DetachedStart> seen;
        void start(const platform::DetachedStart& request) override { seen.push_back(request); }
    } recording;
    {
        // While this object lives, starts go to the recorder, so /opt/x need not exist. The
        // recorder is declared outside the block and outlives it.
        platform::ScopedStarter scoped(&recording);
        platform::StartDetached({"/opt/x", {"a"}, "/opt"});
    }
    ASSERT_EQ(recording.seen.size(), 1u);
    EXPECT_EQ(recording.seen[0].program, "/opt/x");
}

} // namespace
