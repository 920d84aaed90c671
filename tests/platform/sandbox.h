#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// A private world for installer tests: a temporary HOME with its own XDG folders (the desktop's
// name has a space), TMPDIR, and the seams that put /opt and /usr/local under the sandbox and
// fix the administrator check. Everything is set in the environment, so programs started from
// the test see the same world. The destructor puts the environment back and removes the tree.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    void SetAdministrator(bool administrator);

    std::string root;         // everything below lives here
    std::string home;         // HOME
    std::string desktop;      // "<home>/My Desktop", named in user-dirs.dirs
    std::string documents;    // "<home>/Documents"
    std::string dataHome;     // XDG_DATA_HOME
    std::string applications; // "<dataHome>/applications"
    std::string tmp;          // TMPDIR
    std::string system;       // LUMAFLIP_TEST_ROOT: holds opt/ and usr/local/share/applications/

private:
    std::vector<std::pair<std::string, std::string>> savedEnvironment_;
    std::vector<std::string> unsetEnvironment_;
};

// One entry of a tree as a test compares it: type ('f' file, 'd' folder, 'l' link, '?' other),
// permission bits, a content hash for files and the target for links.
struct TreeEntry {
    char type = '?';
    mode_t mode = 0;
    std::string content; // hash of a file's bytes, or a link's target
    bool operator==(const TreeEntry&) const = default;
};
using TreeSnapshot = std::map<std::string, TreeEntry>;

// Every entry below the folder, by name relative to it; links are recorded, never followed.
TreeSnapshot Snapshot(const std::string& folder);
// "+ added", "- removed", "~ changed" lines; empty when the trees are equal.
std::string TreeDifference(const TreeSnapshot& before, const TreeSnapshot& after);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes, mode_t mode = 0644);

// Runs a program with the sandbox's environment and waits for it, at most timeoutMs; returns
// its exit code, or -1 when it had to be killed or did not run.
int RunProgram(const std::vector<std::string>& arguments, int timeoutMs = 60000,
               const std::vector<std::pair<std::string, std::string>>& extraEnvironment = {});

// Runs `check` in a child process as a user who owns nothing in the sandbox: when the test runs
// as root (as CI does), the child drops to the unprivileged user "nobody", so folders the test
// made are not writable to it; otherwise it runs as the same user. Returns the child's exit
// code, or -1 when it had to be killed after the timeout or could not drop its rights.
int RunAsOtherUser(const Sandbox& sandbox, int (*check)(const Sandbox&), int timeoutMs = 20000);
