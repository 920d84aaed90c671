/*
 * Gives tests a throwaway directory tree and points the process environment at it, so that code
 * under test and the programs it starts look there for user and system folders. Constructing a
 * Sandbox builds the tree and redirects the variables; destroying it puts recorded values back and
 * deletes the tree, so it must outlive the calls that rely on it. Snapshot and TreeDifference turn
 * a change on disk into text that a test can compare with an empty string. RunProgram and
 * RunAsOtherUser both fork and leave the waiting to WaitWithTimeout. The environment is shared by
 * the whole process, so overlapping sandboxes must go in reverse order.
 */
#include "sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kVariables[] = {
    "HOME",          "XDG_DATA_HOME", "XDG_CONFIG_HOME",    "XDG_CACHE_HOME",
    "XDG_DATA_DIRS", "TMPDIR",        "LUMAFLIP_TEST_ROOT", "LUMAFLIP_TEST_ADMIN"};

void MakeDirectory(const std::string& path) {
    fs::create_directories(path);
}

std::string HashOf(const std::string& bytes) {
    // FNV-1a, 64 bits: enough to tell changed contents apart in a test.
    uint64_t hash = 1469598103934665603ull;
    // Reading the bytes as unsigned keeps values from 0x80 up from being sign-extended into the
    // high bits of the hash.
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    std::ostringstream out;
    // The length follows the hash, so contents of different sizes differ even if their hashes
    // collide; a two-byte file ends in ":2".
    out << std::hex << hash << ":" << std::dec << bytes.size();
    return out.str();
}

} // namespace

Sandbox::Sandbox() {
    // Read before TMPDIR is redirected below. A relative value is passed over for /tmp, because
    // the paths built from root have to stay valid in programs with another working directory.
    const char* outer = std::getenv("TMPDIR");
    std::string pattern =
        std::string(outer && *outer == '/' ? outer : "/tmp") + "/lf-sandbox-XXXXXX";
    // mkdtemp replaces the six X characters inside the string itself, so pattern holds the real
    // path afterwards. The folder it makes is open to its owner only.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    home = root + "/home/user";
    desktop = home + "/My Desktop";
    documents = home + "/Documents";
    dataHome = home + "/.local/share";
    applications = dataHome + "/applications";
    tmp = root + "/tmp";
    system = root + "/system";
    for (const std::string& folder : {desktop, documents, applications, home + "/.config", tmp,
                                      system + "/opt", system + "/usr/local/share/applications"})
        MakeDirectory(folder);
    WriteFileBytes(home + "/.config/user-dirs.dirs",
                   "# written by the test\nXDG_DESKTOP_DIR=\"$HOME/My Desktop\"\n"
                   "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");

    // This has to run before the setenv calls. A variable that is set but empty counts as saved,
    // not as unset, so the destructor can restore that difference too.
    for (const char* name : kVariables) {
        if (const char* value = std::getenv(name))
            savedEnvironment_.emplace_back(name, value);
        else
            unsetEnvironment_.push_back(name);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (system + "/usr/local/share:" + system + "/usr/share").c_str(), 1);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const std::string runtime = root + "/runtime";
    MakeDirectory(runtime);
    // XDG_RUNTIME_DIR is required to be accessible to its owner alone, whatever the umask left
    // here.
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("LUMAFLIP_TEST_ROOT", system.c_str(), 1);
    SetAdministrator(false);
}

Sandbox::~Sandbox() {
    for (const auto& [name, value] : savedEnvironment_) ::setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : unsetEnvironment_) ::unsetenv(name.c_str());
    // Tests take write permission away from folders; give it back so everything can go.
    std::error_code ec;
    // A folder is visited before its contents, so it regains its permissions before increment
    // tries to open it. Links are skipped because fs::permissions follows them and would change a
    // target that may lie outside the tree.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator yields only what lies below root, so root needs its own call. The error_code
    // forms keep a failed cleanup from throwing out of the destructor.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

void Sandbox::SetAdministrator(bool administrator) {
    ::setenv("LUMAFLIP_TEST_ADMIN", administrator ? "1" : "0", 1);
}

TreeSnapshot Snapshot(const std::string& folder) {
    TreeSnapshot snapshot;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat info {};
        // lstat describes a link itself, not its target. An entry that vanished since it was
        // listed is skipped.
        if (::lstat(path.c_str(), &info) != 0) continue;
        TreeEntry entry;
        entry.mode = info.st_mode & 07777;
        if (S_ISREG(info.st_mode)) {
            entry.type = 'f';
            entry.content = HashOf(ReadFileBytes(path));
        } else if (S_ISDIR(info.st_mode)) {
            entry.type = 'd';
        } else if (S_ISLNK(info.st_mode)) {
            entry.type = 'l';
            entry.content = fs::read_symlink(path, ec).string();
        }
        snapshot[fs::relative(path, folder).string()] = entry;
    }
    return snapshot;
}

// Removed and changed names come first in sorted order, then the added ones. With a and b before,
// and a changed b and a new c after, the result is "- a", "~ b", "+ c", one per line. A file
// replaced by a folder of the same name counts as changed, since the type is compared too.
std::string TreeDifference(const TreeSnapshot& before, const TreeSnapshot& after) {
    std::string difference;
    for (const auto& [name, entry] : before) {
        auto it = after.find(name);
        if (it == after.end())
            difference += "- " + name + "\n";
        else if (!(it->second == entry))
            difference += "~ " + name + "\n";
    }
    for (const auto& [name, entry] : after)
        if (!before.count(name)) difference += "+ " + name + "\n";
    return difference;
}

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFileBytes(const std::string& path, const std::string& bytes, mode_t mode) {
    {
        // The inner block closes the file before chmod runs. The explicit chmod makes the mode
        // exact: the umask does not reduce it, and a file that already existed gets it as well.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    ::chmod(path.c_str(), mode);
}

// Waits for a child at most timeoutMs, killing it then; its exit code or -1.
static int WaitWithTimeout(pid_t child, int timeoutMs, int refusedCode) {
    // Polls every 10 ms and checks at least once, even with a timeout of 0. With 20 it polls at 0,
    // 10 and 20, then kills the child and reaps it so that no zombie remains.
    for (int waited = 0;; waited += 10) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) != refusedCode ? WEXITSTATUS(status)
                                                                           : -1;
        if (waited >= timeoutMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
}

// The first argument must be a path, since execv does not search PATH. The extra variables are set
// after the fork, so they reach the program without changing the test's own environment.
int RunProgram(const std::vector<std::string>& arguments, int timeoutMs,
               const std::vector<std::pair<std::string, std::string>>& extraEnvironment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& [name, value] : extraEnvironment) ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) return -1;
    // Exit codes run from 0 to 255, so -1 as the refused code matches none of them.
    return WaitWithTimeout(child, timeoutMs, -1);
}

int RunAsOtherUser(const Sandbox& sandbox, int (*check)(const Sandbox&), int timeoutMs) {
    if (::geteuid() == 0) {
        // "nobody" must be able to walk into the sandbox to find out it cannot write there.
        std::error_code ec;
        const auto walkable = fs::perms::others_exec | fs::perms::others_read;
        // These wider permissions stay after the call, so a snapshot taken before it may differ in
        // folder modes from one taken after.
        fs::permissions(sandbox.root, walkable, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(sandbox.root, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec) &&
                it->path() != sandbox.root + "/runtime")
                fs::permissions(it->path(), walkable, fs::perm_options::add, ec);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const gid_t nogroup = 65534;
            // The order matters: once the user id is dropped, the process may no longer change its
            // groups. Setting the real, effective and saved ids together leaves no way back to
            // root.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nogroup, nogroup, nogroup) != 0 ||
                ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(99);
        }
        ::_exit(check(sandbox));
    }
    if (child < 0) return -1;
    // 99 marks a child that could not drop its rights, so check must not return 99 as a result of
    // its own.
    return WaitWithTimeout(child, timeoutMs, 99);
}
