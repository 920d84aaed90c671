/*
 * Checks the small desktop helpers: the program's folder, opening paths and addresses, placing and
 * shaping windows, prompts, and the choice of window system. Calls that would open something on
 * screen are caught by recording handlers, installed by a scoped object for the length of a block
 * or test. The rest compares computed paths, points and regions with values worked out by hand.
 */
#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/exe_folder.h"
#include "platform/prompts.h"
#include "platform/shell_open.h"
#include "platform/window_frame.h"
#include "support/recording_desktop.h"

namespace {

TEST(ExeFolder, EndsInSlashAndHoldsTheRunningProgram) {
    const std::string folder = platform::ExecutableFolder();
    // An assertion that stops the test, since front and back must not be called on an empty
    // string.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder) + "platform_tests"));
}

TEST(ExeFolder, FolderOfKeepsTheTrailingSlash) {
    EXPECT_EQ(platform::FolderOf("/opt/Lumaflip/Lumaflip"), "/opt/Lumaflip/");
    EXPECT_EQ(platform::FolderOf("/Lumaflip"), "/");
    EXPECT_EQ(platform::FolderOf("/opt/Lumaflip/"), "/opt/Lumaflip/");
    // A bare name lies in the current folder, so the result is still a folder to which a file name
    // can be appended.
    EXPECT_EQ(platform::FolderOf("Lumaflip"), "./");
}

TEST(ShellOpen, AddressesReachTheDesktopInTheirForm) {
    // Declared before the scoped handler, so it is destroyed after the handler that points to it.
    RecordingDesktop desktop;
    platform::ScopedDesktopHandler scoped(&desktop);
    platform::OpenPath("/tmp/a folder/Lumaflip Help.html");
    platform::OpenWebAddress("https://www.example.org/lumaflip/");
    platform::OpenMailAddress("support@example.org");
    // The scheme is added only when it is not there yet.
    platform::OpenMailAddress("mailto:help@example.org");
    platform::ShowFileSelected("/tmp/out/clip.gif");
    EXPECT_EQ(
        desktop.opened,
        (QStringList{"file:///tmp/a folder/Lumaflip Help.html", "https://www.example.org/lumaflip/",
                     "mailto:support@example.org", "mailto:help@example.org"}));
    EXPECT_EQ(desktop.shown, QStringList{"/tmp/out/clip.gif"});
}

// For the first case x is 100 + 790 / 2 - 363 / 2 = 100 + 395 - 181 = 314; halving the difference,
// 427 / 2 = 213, would give 313. A window larger than its owner ends up at negative coordinates.
TEST(WindowFrame, CentringUsesIntegerHalves) {
    // Odd sizes: each half is rounded down on its own, not the difference.
    EXPECT_EQ(platform::CentredOver(QRect(100, 50, 790, 530), QSize(363, 197)), QPoint(314, 217));
    EXPECT_EQ(platform::CentredOver(QRect(-7, -3, 5, 3), QSize(1, 1)), QPoint(-5, -2));
    EXPECT_EQ(platform::CentredOver(QRect(0, 0, 1, 1), QSize(3, 5)), QPoint(-1, -2));
}

TEST(WindowFrame, RoundedRegionCutsOnlyTheCorners) {
    const QRegion region = platform::RoundedRegion(1, 1, 790, 530, 9, 9);
    // The third and fourth arguments are the right and bottom edge, themselves outside the region,
    // so the last pixel is (789, 529).
    EXPECT_EQ(region.boundingRect(), QRect(QPoint(1, 1), QPoint(789, 529)));
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    for (const QPoint corner : {QPoint(1, 1), QPoint(789, 1), QPoint(1, 529), QPoint(789, 529)})
        EXPECT_FALSE(region.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint edge : {QPoint(5, 1), QPoint(1, 5), QPoint(789, 265), QPoint(395, 529)})
        EXPECT_TRUE(region.contains(edge)) << edge.x() << "," << edge.y();
    // The cut is symmetric: the same number of pixels leaves each corner.
    const QRegion topLeft = region.intersected(QRect(1, 1, 5, 5));
    const QRegion bottomRight = region.intersected(QRect(785, 525, 5, 5));
    // The rectangles of a QRegion do not overlap, so their areas add up to its pixel count.
    auto area = [](const QRegion& r) {
        int sum = 0;
        for (const QRect& rect : r) sum += rect.width() * rect.height();
        return sum;
    };
    EXPECT_EQ(area(topLeft), area(bottomRight));
    // Without this, an uncut region would pass the symmetry check with 25 pixels on both sides.
    EXPECT_LT(area(topLeft), 25);
}

TEST(Prompts, FilterListsTakeTheDialogForm) {
    // The patterns are appended in parentheses with spaces for semicolons; the description stays
    // whole even where it already lists them.
    const QStringList filters = platform::QtNameFilters(
        {{"AVI *.avi;*.avm;*.avs", "*.avi;*.avm;*.avs"}, {"DVD *.vob", "*.vob"}});
    EXPECT_EQ(filters,
              (QStringList{"AVI *.avi;*.avm;*.avs (*.avi *.avm *.avs)", "DVD *.vob (*.vob)"}));
}

TEST(Prompts, ATestHandlerAnswersAndTheRealOneReturns) {
    struct Answering : platform::PromptHandler {
        QStringList seen;
        QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
            seen << request.title + "|" + request.text;
            return QMessageBox::Ok;
        }
    } answering;
    // ShowMessage is given no title; the application's name is what appears as one.
    QCoreApplication::setApplicationName("Lumaflip");
    {
        platform::ScopedPromptHandler scoped(&answering);
        platform::ShowMessage(nullptr, "Please input video file.");
    }
    EXPECT_EQ(answering.seen, QStringList{"Lumaflip|Please input video file."});
    // Leaving the block took the handler out again.
    EXPECT_NE(&platform::Prompts(), &answering);
}

TEST(WindowSystem, X11IsPreferredWhenADisplayIsThereAndNothingWasChosen) {
    // Environment variables belong to the whole process, so both are put back at the end for later
    // tests.
    const QByteArray platformBefore = qgetenv("QT_QPA_PLATFORM");
    const QByteArray displayBefore = qgetenv("DISPLAY");
    struct Case {
        const char* chosen;
        const char* display;
        const char* after;
    } cases[] = {
        {"", ":0", "xcb;wayland"},
        {"wayland", ":0", "wayland"},
        {"", "", ""},
    };
    // Only the first case changes anything: a display and no choice give X11 first, then Wayland.
    // An existing choice is left alone, and without a display nothing is set.
    for (const Case& c : cases) {
        qputenv("QT_QPA_PLATFORM", c.chosen);
        qputenv("DISPLAY", c.display);
        platform::PreferX11();
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.after) << c.chosen << " " << c.display;
    }
    qputenv("QT_QPA_PLATFORM", platformBefore);
    qputenv("DISPLAY", displayBefore);
}

} // namespace
