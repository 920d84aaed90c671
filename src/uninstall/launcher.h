#pragma once

#include <string>

// The uninstaller's first stage: it runs from the install folder, so it hands the work to a copy
// of itself that can remove the installed program file.
namespace uninstall {

enum class Stage { Launcher, Worker };
// The launcher answers to the installed name "Erasel"; any other name is the worker.
Stage StageFor(const std::string& executable);

// The name of the copy the worker runs under.
inline constexpr const char* kWorkerName = "VemroUtemp";

// True when a process whose executable's file name contains "Lumaflip" (in that letter case)
// runs, other than this process and the one that started it.
bool ConverterRunning();

struct PrivateCopy {
    std::string folder;  // made for this run, mode 0700, under the temporary folder
    std::string program; // folder + "/VemroUtemp"
    std::string list;    // folder + "/Uninstall.txt"
};
// Copies the running program's image and the list's bytes into a new private folder, checks the
// copy, and returns where it is. Nothing is followed or overwritten. Throws std::runtime_error,
// having removed what it made.
PrivateCopy CopyToPrivateFolder(const std::string& image, const std::string& listBytes);

// When the executable runs from such a private folder, removes the copy, its list and the folder.
void RemovePrivateFolder(const std::string& executable);

} // namespace uninstall
