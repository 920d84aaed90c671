#include <filesystem>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sandbox.h"
#include "setup/install_layout.h"

namespace fs = std::filesystem;

namespace {

bool Mapped(const std::string& path) {
    const std::string maps = ReadFileBytes("/proc/self/maps");
    return maps.find(" " + path + "\n") != std::string::npos;
}

// In a child, so the test's own process keeps its libraries: every FFmpeg library of the install
// folder loads from there, by full name, in dependency order.
int LoadLibrariesFrom(const std::string& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        for (const std::string& name : setup::PayloadNames()) {
            if (!name.starts_with("LibAV/")) continue;
            const std::string path = folder + name;
            if (!::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) || !Mapped(path)) ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The real setup of this build, run once from start to finish on the offscreen platform. Its
// pages are clicked through from inside its event loop, as a user's are: after Finish the process
// must end by itself, or it is killed and the run fails.
TEST(SetupProgram, InstallsACompletePayloadThatRuns) {
    Sandbox box;
    const std::string shots = box.root + "/shots";
    ASSERT_EQ(RunProgram({SETUP_PROGRAM}, 180000,
                         {{"LUMAFLIP_SCREENSHOTS", shots}, {"QT_QPA_PLATFORM", "offscreen"}}),
              0);
    for (const char* page :
         {"setup_1_welcome", "setup_2_licence", "setup_3_destination", "setup_4_tasks",
          "setup_5_ready", "setup_6_installing", "setup_7_finish"})
        EXPECT_TRUE(fs::exists(shots + "/" + page + ".png")) << page;

    const std::string d = box.documents + "/Lumaflip/";
    const std::pair<std::string, std::string> copies[] = {
        {"Lumaflip Help.html", HELP_PAGE},
        {"Lumaflip", CONVERTER_PROGRAM},
        {"Erasel", UNINSTALLER_PROGRAM},
    };
    for (const auto& [name, source] : copies)
        EXPECT_EQ(ReadFileBytes(d + name), ReadFileBytes(source)) << name;
    for (const std::string& name : setup::PayloadNames()) {
        if (!name.starts_with("LibAV/")) continue;
        EXPECT_FALSE(fs::is_symlink(d + name)) << name;
        EXPECT_EQ(ReadFileBytes(d + name),
                  ReadFileBytes(std::string(SYSTEM_LIBRARY_DIR) + name.substr(5)))
            << name;
    }
    EXPECT_EQ(fs::exists(d + "lumaflip"), bool(HAS_COMMAND_LINE));
    const std::string list = ReadFileBytes(d + "Uninstall.txt");
    EXPECT_TRUE(
        list.starts_with("Vemro Photo Editor Uninstall\r\n" + d + "Lumaflip Help.html\r\n"));
    EXPECT_TRUE(list.ends_with(d + "Uninstall.txt\r\n"));
    EXPECT_TRUE(fs::exists(box.applications + "/Lumaflip/Uninstall.desktop"));

    // The installed converter starts from its folder (it draws its windows and ends), and its
    // FFmpeg libraries load from there.
    const std::string converterShots = box.root + "/converter shots";
    EXPECT_EQ(
        RunProgram({d + "Lumaflip"}, 120000,
                   {{"LUMAFLIP_SCREENSHOTS", converterShots}, {"QT_QPA_PLATFORM", "offscreen"}}),
        0);
    EXPECT_TRUE(fs::exists(converterShots + "/main_window.png"));
    EXPECT_EQ(LoadLibrariesFrom(d), 0);
    if (HAS_COMMAND_LINE) {
        EXPECT_EQ(RunProgram({d + "lumaflip", "--version"}, 60000), 0);
    }
}

} // namespace
