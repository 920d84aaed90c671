#pragma once

#include <optional>
#include <string>

namespace platform {

// Where things go on this desktop. Folders are returned without a trailing "/".
//
// Two seams let tests install without touching the machine, and are read from the environment on
// every call: LUMAFLIP_TEST_ROOT puts the system folders (/opt, /usr/local) under that absolute
// folder (a relative one is ignored), and LUMAFLIP_TEST_ADMIN=0 or 1 overrides the administrator
// check. Both only move or mislabel the caller's own install, so they grant nothing the caller
// could not do anyway.

std::string HomeFolder();      // $HOME, else the password database's entry
std::string DataHome();        // $XDG_DATA_HOME, else ~/.local/share
std::string ConfigHome();      // $XDG_CONFIG_HOME, else ~/.config
std::string TemporaryFolder(); // $TMPDIR, else /tmp

// The XDG user folders from user-dirs.dirs, as xdg-user-dir reads them. The desktop is empty when
// the user has none (the entry names the home folder itself, which means "disabled").
std::string DesktopFolder();   // default ~/Desktop
std::string DocumentsFolder(); // default ~/Documents

// The menu's applications folder: the user's ($XDG_DATA_HOME/applications) or, for all users,
// /usr/local/share/applications.
std::string ApplicationsFolder(bool allUsers);

std::string ProgramFilesFolder(); // /opt

// A system path such as "/opt" under the test root when one is set.
std::string SystemPath(const std::string& absolutePath);

// The effective user id is 0.
bool IsAdministrator();

// Reads XDG_<key>_DIR from the text of a user-dirs.dirs file: "$HOME/..." or an absolute path in
// double quotes, with the shell's backslash escapes. Empty when the key is missing or malformed.
std::string ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                               const std::string& home);

} // namespace platform
