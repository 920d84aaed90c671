#pragma once

#include <string>

// Entries of the format list and of the "Smaller file" list, whose indexes are stored.
inline constexpr int kStoredFormatCount = 9;
inline constexpr int kSmallerFileCount = 5;

// The output window's three stored settings, in "Setup.ini", section "Setup". Values are kept
// exactly as written: no escaping of "\" and no splitting at commas.
struct StoredSettings {
    std::string OutputDir;          // "OutputDir": the folder edit
    std::string OutputOption = "0"; // "OutputOption": "0" the video's folder, else "To Folder "
    int OutputFormat = 0;           // "OutputFormat": index of the format list
    int SmallerFile = 0;            // "SmallerFile": index of the GIF "Smaller file" list

    bool ToFolder() const { return OutputOption != "0"; }
};

// A missing or damaged file, section or key gives the defaults; an "OutputFormat" that is not
// a whole number from 0 to 8 reads as 0, and so does a "SmallerFile" outside its list.
StoredSettings ReadSettingsFile(const std::string& path);
// Sets the three keys and keeps every other line of the file as it was. "SmallerFile" is
// written when it is not 0 or the file has it already, so older files stay as they were. The file
// is replaced through a temporary beside it; throws FileError when that fails.
void WriteSettingsFile(const std::string& path, const StoredSettings& settings);

// "Setup.ini" beside the program when its folder is writable. Otherwise the file is written to
// $XDG_CONFIG_HOME/Lumaflip/Setup.ini (~/.config by default) and read from there once it
// exists, from beside the program before that.
struct SettingsFileLocation {
    std::string ReadPath;
    std::string WritePath;
};
SettingsFileLocation LocateSettingsFile(const std::string& exeFolder);
