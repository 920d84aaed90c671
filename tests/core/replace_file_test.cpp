#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/replace_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::string& file, const std::string& bytes) {
    WriteFileReplacing(file, [&](ReplaceFile& f) { f.write(bytes.data(), bytes.size()); });
}

} // namespace

TEST(ReplaceFile, WritesNewAndReplacesOld) {
    TempDir dir;
    const std::string target = dir.file("a b'\"é.txt");
    Write(target, "first");
    EXPECT_EQ(Read(target), "first");
    std::string big(300000, 'x'); // more than one buffer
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
        EXPECT_EQ(std::string(e.what()).rfind("Cannot write \"" + missing + "\": ", 0), 0u)
            << e.what();
    }
    // The folder vanishing between open and rename.
    const fs::path sub = dir.path() / "sub";
    fs::create_directory(sub);
    ReplaceFile file((sub / "x.gif").string());
    file.write("x", 1);
    fs::remove(file.temporaryPath());
    fs::remove(sub);
    EXPECT_THROW(file.commit(), FileError);
}

TEST(ReplaceFile, SymlinkAtTheTargetIsReplacedNotFollowed) {
    TempDir dir;
    const std::string outside = dir.file("outside.txt");
    Write(outside, "outside");
    const std::string link = dir.file("link.txt");
    fs::create_symlink(outside, link);
    Write(link, "new");
    EXPECT_EQ(Read(outside), "outside");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Read(link), "new");
}

TEST(ReplaceFile, ModesAreKeptOrGiven) {
    TempDir dir;
    const std::string target = dir.file("tool");
    WriteFileReplacing(
        target, [](ReplaceFile& f) { f.write("#!", 2); }, 0755);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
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
        FileSizeLimit full(4096);
        EXPECT_THROW(Write(target, big), FileError);
        // A stream lets the file's own error through, at the write that fails.
        EXPECT_THROW(WriteFileReplacing(target,
                                        [&](ReplaceFile& file) {
                                            ReplaceFileStream stream(file);
                                            stream << big;
                                            ADD_FAILURE() << "the write did not throw";
                                        }),
                     FileError);
    }
    EXPECT_EQ(Read(target), "old bytes");
    EXPECT_EQ(dir.entries(), 1u);

    WriteFileReplacing(target, [](ReplaceFile& file) {
        ReplaceFileStream stream(file);
        stream << "through " << 1 << ' ';
        stream.put('s');
        stream.write("tream", 5);
    });
    EXPECT_EQ(Read(target), "through 1 stream");
}
