/*
 * Supplies the installer tests with a fake payload, a filled-in request and a check of desktop
 * files by the external validator.
 */
#include "install_fixture.h"

#include <cstdlib>

#include "setup/install_layout.h"

FakePayload::FakePayload() {
    for (const std::string& name : setup::PayloadNames())
        bytes.push_back("payload: " + name + "\n");
    // Runs after bytes is complete, so that vector no longer reallocates while its strings are
    // handed on. Index i ties name, bytes and file together.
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
    // A single quote closes the quoting, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
    for (char c : file) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const int code =
        std::system(("desktop-file-validate " + quoted + " > " + out + " 2>&1").c_str());
    const std::string complaints = ReadFileBytes(out);
    // Printed warnings count as complaints even when the command succeeds.
    return code == 0 && complaints.empty() ? std::string()
                                           : "exit " + std::to_string(code) + ": " + complaints;
}
