/*
 * Checks which install folders are offered by default and how CheckInstallFolder treats typed
 * text: it yields either a cleaned absolute path or an error. Each test creates its Sandbox first,
 * because the expected paths come from it and the functions called look folders up through the
 * environment it sets.
 */
#include <gtest/gtest.h>

#include "platform/standard_folders.h"
#include "sandbox.h"
#include "setup/install_folder.h"

namespace {

TEST(InstallFolder, DefaultsFollowTheUser) {
    Sandbox box;
    EXPECT_EQ(setup::DefaultInstallFolder(false), box.documents + "/Lumaflip");
    EXPECT_EQ(setup::DefaultInstallFolder(true), box.system + "/opt/Lumaflip");
    EXPECT_EQ(setup::FallbackInstallFolder(), box.documents + "/VemroPhoto Digital Studio");
}

TEST(InstallFolder, NamesAreCleanedAndTheFoldersOfOthersRefused) {
    Sandbox box;
    struct Case {
        std::string text;
        std::string folder; // empty: refused
    };
    // Accepted texts come first, then refused ones. Cleaning trims outer blanks, expands "~/" and
    // resolves dots, so "/a//b/./c/../Lumaflip" becomes "/a/b/Lumaflip". Quotes, dollar and
    // percent signs stay literal. "/usr/bin/.." is refused just as "/usr/" is.
    const Case cases[] = {
        {"/opt/Lumaflip", "/opt/Lumaflip"},
        {"  /srv/a b/Lumaflip/  ", "/srv/a b/Lumaflip"},
        {"~/Apps/Lumaflip", box.home + "/Apps/Lumaflip"},
        {"/a//b/./c/../Lumaflip", "/a/b/Lumaflip"},
        {"/x/quote\"d 'it' $HOME 100% back\\slash", "/x/quote\"d 'it' $HOME 100% back\\slash"},
        {"/x/Ünïcödé 名前", "/x/Ünïcödé 名前"},
        {"/usr/local/Lumaflip", "/usr/local/Lumaflip"},
        {box.desktop + "/Lumaflip", box.desktop + "/Lumaflip"},
        {"", ""},
        {"   ", ""},
        {"Lumaflip", ""},
        {"~other/Lumaflip", ""},
        {"/x/new\nline", ""},
        {"/x/tab\there", ""},
        {"/", ""},
        {"//", ""},
        {"/usr/", ""},
        {"/usr/bin/..", ""},
        {"/tmp", ""},
        {"/opt", ""},
        {box.system + "/opt", ""},
        {"~", ""},
        {"~/", ""},
        {box.home, ""},
        {box.desktop + "/", ""},
        {box.documents, ""},
        {box.applications, ""},
        {box.system + "/usr/local/share/applications", ""},
    };
    for (const Case& c : cases) {
        const setup::FolderCheck check = setup::CheckInstallFolder(c.text);
        EXPECT_EQ(check.folder, c.folder) << c.text;
        // Exactly one of folder and error is filled: a refusal always explains itself, and an
        // accepted folder carries no message.
        EXPECT_EQ(check.error.empty(), !c.folder.empty()) << c.text;
    }
    EXPECT_EQ(setup::CheckInstallFolder("/usr").error,
              "Lumaflip cannot be installed into \"/usr\" itself, which holds other things.\n"
              "Please choose a folder of its own, such as \"/usr/Lumaflip\".");
}

} // namespace
