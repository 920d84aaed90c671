/*
 * Tests reading and writing the settings file through real files in a temporary folder. The first
 * test feeds raw text to ReadSettingsFile and compares the parsed fields, so damaged input is
 * covered as well as good. The second goes the other way: it calls WriteSettingsFile and compares
 * the whole file byte for byte, so a lost comment, a moved key or a changed line ending shows up
 * as a difference.
 */
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/job/settings_file.h"
#include "imaging_test_support.h"

using imaging_test::TempDir;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the text is
// on disk before the code under test opens it. Binary mode keeps "\r\n" as given.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(SettingsFile, ReadsTheThreeKeysOrTheirDefaults) {
    struct Case {
        const char* what;
        const char* text; // nullptr: no file
        const char* dir;
        const char* option;
        int format;
    };
    const Case cases[] = {
        {"no file", nullptr, "", "0", 0},
        {"empty", "", "", "0", 0},
        {"as written", "[Setup]\r\nOutputDir=C:\\out,2024\r\nOutputOption=1\r\nOutputFormat=2\r\n",
         "C:\\out,2024", "1", 2},
        {"spaces and case", "[setup]\n  outputdir = /home/a b \noutputformat=8\n", "/home/a b", "0",
         8},
        {"other section", "[Other]\nOutputFormat=3\n[Setup]\nOutputOption=0\n", "", "0", 0},
        {"not a number", "[Setup]\nOutputFormat=abc\n", "", "0", 0},
        {"out of range", "[Setup]\nOutputFormat=9\n", "", "0", 0},
        {"negative", "[Setup]\nOutputFormat=-1\n", "", "0", 0},
        {"damaged", "\x01\xff[Setup\n=\nOutputFormat\n", "", "0", 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("Setup.ini");
        // Every case shares one path, so the previous case's file must go, or a case with null
        // text would read it.
        std::remove(path.c_str());
        if (c.text) Write(path, c.text);
        StoredSettings s = ReadSettingsFile(path);
        EXPECT_EQ(s.OutputDir, c.dir);
        EXPECT_EQ(s.OutputOption, c.option);
        EXPECT_EQ(s.OutputFormat, c.format);
    }
    StoredSettings option;
    option.OutputOption = "2"; // anything but "0" is "To Folder "
    EXPECT_TRUE(option.ToFolder());
}

TEST(SettingsFile, WritingKeepsEverythingElse) {
    TempDir dir;
    const std::string path = dir.file("Setup.ini");
    StoredSettings s;
    s.OutputDir = "/media/clips, \"new\"\\";
    s.OutputOption = "1";
    s.OutputFormat = 7;
    WriteSettingsFile(path, s);
    EXPECT_EQ(Read(path), "[Setup]\nOutputDir=/media/clips, \"new\"\\\nOutputOption=1\n"
                          "OutputFormat=7\n");
    StoredSettings back = ReadSettingsFile(path);
    EXPECT_EQ(back.OutputDir, s.OutputDir);
    EXPECT_EQ(back.OutputFormat, 7);

    Write(path, "; mine\n[Setup]\nOutputFormat=1\nExtra=kept\n\n[Other]\nA=1\n");
    // The value is cut at its line break: only "two" is stored, since "lines" would otherwise
    // become a line of its own in the section.
    s.OutputDir = "two\nlines";
    WriteSettingsFile(path, s);
    // OutputFormat changes where it stands, while the two keys the section lacked go after its
    // last entry, before the blank line and [Other].
    EXPECT_EQ(Read(path), "; mine\n[Setup]\nOutputFormat=7\nExtra=kept\nOutputDir=two\n"
                          "OutputOption=1\n\n[Other]\nA=1\n");

    // "SmallerFile" joins the file only once it is set, and stays once it is there.
    s.SmallerFile = 3;
    WriteSettingsFile(path, s);
    EXPECT_EQ(ReadSettingsFile(path).SmallerFile, 3);
    s.SmallerFile = 0;
    WriteSettingsFile(path, s);
    EXPECT_EQ(Read(path), "; mine\n[Setup]\nOutputFormat=7\nExtra=kept\nOutputDir=two\n"
                          "OutputOption=1\nSmallerFile=0\n\n[Other]\nA=1\n");
    for (const char* bad : {"5", "-1", "x"}) {
        Write(path, std::string("[Setup]\nSmallerFile=") + bad + "\n");
        EXPECT_EQ(ReadSettingsFile(path).SmallerFile, 0) << bad;
    }

    // A program folder that can be written keeps the file beside the program.
    SettingsFileLocation here = LocateSettingsFile(dir.path().string());
    EXPECT_EQ(here.WritePath, dir.file("Setup.ini"));
    EXPECT_EQ(here.ReadPath, here.WritePath);
}
