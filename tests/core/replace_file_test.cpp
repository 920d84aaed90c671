/*
 * Checks that a file is replaced as a whole or not at all. New bytes go to a temporary file in the
 * target's folder, and a commit renames it over the target. A producer that throws, a write that
 * fails, a missing commit or a stop must leave the old bytes and no temporary. Tests therefore
 * compare the target's content and also count the folder's entries. The last tests cover the
 * temporary names themselves and the removal of those left by processes that ended.
 */
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/progress.h"
#include "core/replace_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so comparisons with expected text fail
// without a separate check.
std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Goes through the code under test, which commits once the callback returns. Passing no mode
// leaves the choice to WriteFileReplacing.
void Write(const std::string& file, const std::string& bytes) {
    WriteFileReplacing(file, [&](ReplaceFile& f) { f.write(bytes.data(), bytes.size()); });
}

} // namespace

TEST(ReplaceFile, WritesNewAndReplacesOld) {
    TempDir dir;
    // Spaces, quotes and a non-ASCII letter must pass through unchanged.
    const std::string target = dir.file("a b'\"é.txt");
    Write(target, "first");
    EXPECT_EQ(Read(target), "first");
    std::string big(300000, 'x'); // more than one buffer
    // One different byte in the middle reveals a buffer that was written twice or in the wrong
    // order, which equal bytes would hide.
    big[123456] = 'y';
    Write(target, big);
    EXPECT_EQ(Read(target), big);
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(ReplaceFile, FailureKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string target = dir.file("keep.bin");
    Write(target, "old bytes");
    EXPECT_THROW(WriteFileReplacing(target,
                                    [](ReplaceFile& f) {
                                        // Some bytes are already in the temporary when the
                                        // producer fails, so there is something to clean up.
                                        f.write("new", 3);
                                        throw std::runtime_error("producer failed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(Read(target), "old bytes");
    EXPECT_EQ(dir.entries(), 1u);

    // Never committed: the destructor cleans up.
    {
        ReplaceFile abandoned(target);
        abandoned.write("zzz", 3);
    }
    EXPECT_EQ(Read(target), "old bytes");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(ReplaceFile, ErrorsNameTheTarget) {
    TempDir dir;
    const std::string missing = dir.file("no such folder/x.gif");
    try {
        Write(missing, "x");
        FAIL() << "no error";
    } catch (const FileError& e) {
        // rfind with position 0 tests for a prefix. The system's reason follows it and is left
        // open.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot write \"" + missing + "\": ", 0), 0u)
            << e.what();
    }
    // The folder vanishing between open and rename.
    const fs::path sub = dir.path() / "sub";
    fs::create_directory(sub);
    ReplaceFile file((sub / "x.gif").string());
    file.write("x", 1);
    // The temporary lies in the folder itself, and fs::remove takes only an empty folder, so it
    // has to go first.
    fs::remove(file.temporaryPath());
    fs::remove(sub);
    EXPECT_THROW(file.commit(), FileError);
}

TEST(ReplaceFile, SymlinkAtTheTargetIsReplacedNotFollowed) {
    TempDir dir;
    const std::string outside = dir.file("outside.txt");
    Write(outside, "outside");
    const std::string link = dir.file("link.txt");
    // A rename replaces the link's own entry in the folder, so the file it points to keeps its
    // bytes.
    fs::create_symlink(outside, link);
    Write(link, "new");
    EXPECT_EQ(Read(outside), "outside");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Read(link), "new");
}

TEST(ReplaceFile, ModesAreKeptOrGiven) {
    TempDir dir;
    const std::string target = dir.file("tool");
    // A mode given by the caller is applied to the new file. The later write gives none and must
    // take over the 0640 of the file it replaces.
    WriteFileReplacing(
        target, [](ReplaceFile& f) { f.write("#!", 2); }, 0755);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ::chmod(target.c_str(), 0640);
    Write(target, "again");
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, AFullDiskKeepsTheOldFileAlsoThroughAStream) {
    TempDir dir;
    const std::string target = dir.file("keep.bin");
    Write(target, "old bytes");
    const std::string big(300000, 'x');
    {
        // The limit plays the full disk: 300000 bytes are written where 4096 fit. The block ends
        // it before the folder is examined.
        FileSizeLimit full(4096);
        EXPECT_THROW(Write(target, big), FileError);
        // A stream lets the file's own error through, at the write that fails.
        EXPECT_THROW(WriteFileReplacing(target,
                                        [&](ReplaceFile& file) {
                                            ReplaceFileStream stream(file);
                                            stream << big;
                                            // Reached if the insertion merely sets an error state.
                                            // The error has to leave the stream as an exception at
                                            // that very write.
                                            ADD_FAILURE() << "the write did not throw";
                                        }),
                     FileError);
    }
    EXPECT_EQ(Read(target), "old bytes");
    EXPECT_EQ(dir.entries(), 1u);

    WriteFileReplacing(target, [](ReplaceFile& file) {
        // Formatted output, single characters and raw blocks must come out in the order they were
        // written.
        ReplaceFileStream stream(file);
        stream << "through " << 1 << ' ';
        stream.put('s');
        stream.write("tream", 5);
    });
    EXPECT_EQ(Read(target), "through 1 stream");
}

// A stop of the program (a signal) ends every replacement without its rename: the target keeps
// its bytes and the temporary goes, also when the writing was done already.
TEST(ReplaceFile, AfterAStopNothingIsRenamed) {
    TempDir dir;
    const std::string target = dir.file("wall.png");
    Write(target, "old picture");
    {
        ReplaceFile file(target);
        file.write("new picture", 11);
        // The stop takes no file as argument, so it applies to replacements in general and must be
        // lifted before this test ends. The temporary is removed by the destructor at the end of
        // the block.
        StopReplacing();
        EXPECT_THROW(file.commit(), OperationStopped);
        ResumeReplacing();
    }
    EXPECT_EQ(Read(target), "old picture");
    EXPECT_EQ(dir.entries(), 1u);

    // A signal handler that cannot wait for the destructors removes the open temporaries.
    ReplaceFile open(target);
    open.write("x", 1);
    EXPECT_EQ(dir.entries(), 2u);
    RemoveTemporaryFilesNow();
    EXPECT_EQ(dir.entries(), 1u);
}

// The temporary name is short and of one length whatever the target's, so any name the folder
// can hold can be written; it tells its target and its process, and the next run removes one
// whose process is gone.
TEST(ReplaceFile, TemporaryNamesFitAndStaleOnesGo) {
    TempDir dir;
    // NAME_MAX - 4 letters plus the four of the extension fill the longest name exactly, so a
    // temporary name made by adding to the target's would not fit.
    const std::string longest = dir.file(std::string(NAME_MAX - 4, 'n') + ".gif");
    Write(longest, "written");
    EXPECT_EQ(Read(longest), "written");
    // Both names use the same process and number, so a difference in length could come only from
    // the target.
    const std::string shortName = TemporaryNameFor(dir.file("a.gif"), 4194304, 99);
    const std::string longName = TemporaryNameFor(longest, 4194304, 99);
    EXPECT_EQ(fs::path(longName).filename().string().size(),
              fs::path(shortName).filename().string().size());
    EXPECT_LE(fs::path(longName).filename().string().size(), 40u);

    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Waiting for the child removes its process entry. Until then the ended child would still
    // count as an existing process, and its number would not pass for dead.
    waitpid(dead, nullptr, 0);
    const std::string target = dir.file("a.gif");
    const std::string stale = TemporaryNameFor(target, dead, 0);
    const std::string live = TemporaryNameFor(target, getpid(), 12345);
    const std::string other = TemporaryNameFor(dir.file("b.gif"), dead, 0);
    for (const std::string& file : {stale, live, other}) std::ofstream(file) << "part";
    // Just one of three goes: the live one belongs to this running process, and the other belongs
    // to a target that is not in the list.
    EXPECT_EQ(RemoveStaleTemporaries(dir.path().string(), {target}), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}
