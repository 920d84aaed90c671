/*
 * Checks how a picture gets to a file or a sink: which format a name selects, what is left behind
 * when a write fails, and which permissions a finished file has. Failures are provoked by a bad
 * setting, a missing directory, an unknown extension, a full device and pictures without pixels,
 * and each must come out as ImageError. The tests that write files work in a TempDir of their own,
 * so counting its entries shows whether a failed write left anything there.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "imaging/image_error.h"
#include "imaging/image_writer.h"
#include "imaging_test_support.h"

using namespace imaging_test;
namespace fs = std::filesystem;

TEST(ImageWriter, FormatFromExtensionAndLists) {
    const std::pair<const char*, std::optional<ImageFormat>> byName[] = {
        {"a.jpg", ImageFormat::Jpeg}, {"a.JPEG", ImageFormat::Jpeg},  {"a.gif", ImageFormat::Gif},
        {"a.tif", ImageFormat::Tiff}, {"a.Tiff", ImageFormat::Tiff},  {"a.pcx", ImageFormat::Pcx},
        {"a.png", ImageFormat::Png},  {"a.bmp", ImageFormat::Bmp},    {"a.tga", ImageFormat::Tga},
        {"a.pxm", ImageFormat::Pxm},  {"a.ppm", ImageFormat::Ppm},    {"a.pgm", ImageFormat::Pgm},
        {"a.pbm", ImageFormat::Pbm},  {"a.jp2", ImageFormat::Jp2},    {"a.j2k", ImageFormat::J2k},
        {"a.dcx", ImageFormat::Dcx},  {"a.ico", ImageFormat::Ico},    {"a.txt", std::nullopt},
        {"noext", std::nullopt},      {"dir.jpg/name", std::nullopt},
    };
    // Case does not matter, and only a dot in the last path component counts: "dir.jpg/name" has
    // no extension although its directory has one.
    for (auto [name, format] : byName) EXPECT_EQ(FormatFromExtension(name), format) << name;
    // Each format's own extension reads back as that format, but for the OS/2 bitmap, which
    // shares "bmp" with the Windows one.
    for (ImageFormat format : kEveryFormat) {
        const std::string name = std::string("a.") + FormatExtension(format);
        EXPECT_EQ(FormatFromExtension(name),
                  format == ImageFormat::Os2Bmp ? ImageFormat::Bmp : format)
            << name;
    }
}

TEST(ImageWriter, FailureLeavesNoFileAndKeepsTheOldOne) {
    TempDir dir;
    const Bitmap f = LetterF();
    // A bad setting fails inside the writer, after the temporary file was opened.
    WriteOptions bad;
    bad.jpegQuality = 0;
    const std::string fresh = dir.file("new.jpg");
    EXPECT_THROW(WriteImageFile(f, fresh, ImageFormat::Jpeg, bad), ImageError);
    EXPECT_FALSE(fs::exists(fresh));

    const std::string old = dir.file("old.jpg");
    WriteImageFile(f, old);
    const auto before = ReadFile(old);
    EXPECT_THROW(WriteImageFile(f, old, ImageFormat::Jpeg, bad), ImageError);
    EXPECT_EQ(ReadFile(old), before);
    // One entry, old.jpg: neither the failed new.jpg nor a temporary file of either failed write
    // may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // The error names the file.
    try {
        WriteImageFile(f, dir.file("missing/x.png"));
        FAIL() << "no error";
    } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find("missing/x.png"), std::string::npos) << e.what();
    }
    EXPECT_THROW(WriteImageFile(f, dir.file("x.unknown")), ImageError);
}

TEST(ImageWriter, FullDiskIsAnImageError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The disk refusing the bytes is an ImageError, like a codec refusing the picture.
    Bitmap big(400, 400);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // With stdio's buffer the bytes could be accepted into memory and the refusal appear only at a
    // later flush; unbuffered, the write itself meets the error.
    std::setvbuf(full, nullptr, _IONBF, 0);
    StdioSink unbuffered(full);
    EXPECT_THROW(WriteImage(big, unbuffered, ImageFormat::Bmp, WriteOptions{}), ImageError);
    std::fclose(full);
}

TEST(ImageWriter, FilesGetTheUsualPermissions) {
    TempDir dir;
    WriteImageFile(LetterF(), dir.file("p.bmp"));
    struct stat st {};
    ASSERT_EQ(stat(dir.file("p.bmp").c_str(), &st), 0);
    // umask can be read only by setting it, so it goes to 0 for a moment and is put back at once.
    // With a mask of 022 the file must show 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(ImageWriter, EveryFormatRefusesAnEmptyPictureTheSameWay) {
    TempDir dir;
    for (ImageFormat format : kEveryFormat) {
        // No size at all, zero width and zero height: one zero side is enough to make a picture
        // empty.
        for (const Bitmap& empty : {Bitmap(), Bitmap(0, 5), Bitmap(7, 0, PixelFormat::Indexed8)}) {
            MemorySink sink;
            try {
                WriteImage(empty, sink, format, DefaultOptions(format));
                ADD_FAILURE() << "no error for format " << int(format);
            } catch (const ImageError& e) {
                EXPECT_STREQ(e.what(), "The picture is empty");
            }
            // The refusal has to come before the first header byte reaches the sink.
            EXPECT_TRUE(sink.buffer().empty());
        }
        EXPECT_THROW(WriteImageFile(Bitmap(), dir.file("empty"), format, DefaultOptions(format)),
                     ImageError);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
}
