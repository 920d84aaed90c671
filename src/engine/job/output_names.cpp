/*
 * Splits a video's path into folder, base and extension, which the name builders then join by
 * plain concatenation.
 */
#include "engine/job/output_names.h"

std::string OutputNaming::OneFileName() const {
    return Folder + Base + "." + Extension;
}

std::string OutputNaming::NumberedName(int64_t index, int64_t framesToWrite) const {
    // A negative count is taken as 0, so its minus sign adds no digit.
    const size_t digits = std::to_string(framesToWrite < 0 ? 0 : framesToWrite).size();
    std::string number = std::to_string(index);
    // With 120 to write, index 7 becomes "007"; an index with more digits than the count stays
    // whole.
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return Folder + Base + number + "." + Extension;
}

OutputNaming NamingForVideo(const std::string& videoFileName, const OutputSettings& settings) {
    OutputNaming naming;
    const size_t slash = videoFileName.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? videoFileName : videoFileName.substr(slash + 1);
    if (!settings.ToFolder) {
        naming.Folder = slash == std::string::npos ? "" : videoFileName.substr(0, slash + 1);
    } else {
        naming.Folder = settings.Folder;
        // An empty folder gets no slash, which would make it the root.
        if (!naming.Folder.empty() && naming.Folder.back() != '/') naming.Folder += '/';
    }
    // Only the name is searched, so a dot in a folder cannot cut it; "a.b.mp4" gives "a.b".
    const size_t dot = name.find_last_of('.');
    naming.Base = dot == std::string::npos ? name : name.substr(0, dot);
    naming.Extension = ExtensionOf(settings.Format);
    return naming;
}

bool WritesNumberedFiles(OutputFormat format, bool tvWall) {
    return !tvWall && format != OutputFormat::AnimatedGif;
}
