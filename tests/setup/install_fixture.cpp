#include "install_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process_list.h"
#include "setup/install_layout.h"

namespace fs = std::filesystem;

FakePayload::FakePayload() {
    for (const std::string& name : setup::PayloadNames())
        bytes.push_back("payload: " + name + "\n");
    for (size_t i = 0; i < bytes.size(); ++i) files.push_back({setup::PayloadNames()[i], bytes[i]});
}

setup::InstallRequest RequestFor(const std::string& folder, bool desktopIcon) {
    setup::InstallRequest request;
    request.folder = folder;
    request.desktopIcon = desktopIcon;
    request.iconBytes = "\x89PNG fake";
    request.publisher = "Lumaflip Software";
    request.productPage = "https://www.example.org/lumaflip/?a=1&b=%20";
    return request;
}

std::string DesktopFileComplaints(const Sandbox& box, const std::string& file) {
    const std::string out = box.root + "/validate.out";
    std::string quoted = "'";
    for (char c : file) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const int code =
        std::system(("desktop-file-validate " + quoted + " > " + out + " 2>&1").c_str());
    const std::string complaints = ReadFileBytes(out);
    return code == 0 && complaints.empty() ? std::string()
                                           : "exit " + std::to_string(code) + ": " + complaints;
}

NamedProcess::NamedProcess(const std::string& folder, const std::string& name)
    : program_(folder + "/" + name) {
    fs::copy_file("/bin/sleep", program_);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execl(program_.c_str(), program_.c_str(), "60", nullptr);
        ::_exit(127);
    }
}

NamedProcess::~NamedProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool NamedProcess::Listed() const {
    for (int i = 0; i < 500; ++i) {
        for (const auto& process : platform::ReadProcessList())
            if (process.pid == pid_ && process.executable == program_) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
