/*
 * Checks where a video source gets the FFmpeg libraries and how it behaves without them. Loading
 * has to succeed before a clip can be opened, so the tests prepare a folder, load from it and then
 * try the same H.264 clip. The folder decides the outcome: copies in it win, an empty one leaves
 * the system's libraries, and a single bad file fails the load.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/video/ffmpeg_library.h"
#include "engine/video/video_source.h"
#include "fixture_videos.h"

namespace fs = std::filesystem;

namespace {

TEST(LibraryLoading, NothingOpensBeforeTheLibrariesAreLoaded) {
    TVideoSource source;
    EXPECT_FALSE(source.LibrariesLoaded());
    EXPECT_FALSE(source.Open(FixturePath("h264.mp4")));
    EXPECT_EQ(source.LastError(), "libraries not loaded.");
}

TEST(LibraryLoading, EmptyFolderFallsBackToTheSystem) {
    TVideoSource source;
    ASSERT_TRUE(source.LoadLibraries(NewFixtureFolder("empty"))) << source.LastError();
    EXPECT_TRUE(source.LibrariesLoaded());
    ASSERT_TRUE(source.Open(FixturePath("h264.mp4"))) << source.LastError();
    EXPECT_TRUE(source.ReadNextFrame()) << source.LastError();
}

// Each line of /proc/self/maps that belongs to a mapped file ends with that file's full path.
// Matching the whole path, not just the file name, tells the folder's copy from the system library
// of the same name.
bool Mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= path.size() && line.ends_with(path)) return true;
    return false;
}

// The program's own copies in its library folder are the ones used, by full path.
TEST(LibraryLoading, LoadsTheFolderCopiesFirst) {
    std::string folder = NewFixtureFolder("LibAV");
    for (const std::string& file : FFmpegLibraryFiles())
        fs::copy_file(fs::path(SYSTEM_LIBRARY_DIR) / file, fs::path(folder) / file);
    TVideoSource source;
    ASSERT_TRUE(source.LoadLibraries(folder)) << source.LastError();
    for (const std::string& file : FFmpegLibraryFiles())
        EXPECT_TRUE(Mapped(folder + "/" + file)) << file;
    ASSERT_TRUE(source.Open(FixturePath("h264.mp4"))) << source.LastError();
    EXPECT_TRUE(source.ReadNextFrame()) << source.LastError();
}

// A file that is not a library, and a library without FFmpeg's entry points: either fails the
// whole set with the loader's message and leaves nothing loaded.
TEST(LibraryLoading, BrokenLibraryInTheFolderFailsTheWholeSet) {
    struct Case {
        const char* file;
        const char* copyOf; // nullptr: a file of text
        const char* reason;
    };
    // The major versions come from the headers this test is compiled with, so the names match the
    // files the loader looks for.
    const Case cases[] = {
        {"libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), nullptr, "invalid ELF header"},
        {"libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), SYSTEM_LIBRARY_DIR "/libz.so.1",
         "undefined symbol: sws_getContext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string folder = NewFixtureFolder("broken");
        std::string path = folder + "/" + c.file;
        // The stream lives only in the for statement, so the text is flushed and closed before the
        // load: 205 lines of 20 bytes, 4100 in all.
        if (c.copyOf)
            fs::copy_file(c.copyOf, path);
        else
            for (std::ofstream out(path); out.tellp() < 4096;) out << "not a shared object\n";

        TVideoSource source;
        // The folder is passed with a trailing slash, yet the path expected in the message has
        // just one.
        EXPECT_FALSE(source.LoadLibraries(folder + "/"));
        EXPECT_FALSE(source.LibrariesLoaded());
        const std::string prefix = "Load library " + path + " error: ";
        EXPECT_EQ(source.LastError().substr(0, prefix.size()), prefix) << source.LastError();
        EXPECT_NE(source.LastError().find(c.reason), std::string::npos) << source.LastError();
        EXPECT_FALSE(source.Open(FixturePath("h264.mp4")));

        // The same source loads from the system afterwards.
        EXPECT_TRUE(source.LoadLibraries("")) << source.LastError();
    }
}

} // namespace
