/*
 * Refuses a run that could not deliver its output, and collects the overwrite answers. CheckSizes
 * and CheckTargets both read framesToWrite_, so it must be set before them. Each check returns
 * false with the reason in result_; CheckTargets also sets the outcome, as its false can mean
 * refused or cancelled. Its answers stay in keep_ and yesToAll_, which WriteNumbered reads later.
 */
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/job/output_run.h"

namespace output_job_detail {

// Compares device and inode, and stat follows symlinks, so another spelling, a symlink or a hard
// link of the same file matches. A path that cannot be read matches nothing.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool ReplaceableOrMissing(const std::string& path) {
    struct stat st;
    // Any lstat failure counts as missing, not only an absent file.
    return lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ||
           S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The slash is kept, "/a/b.gif" giving "/a/", so NameTooLong can subtract the folder's length
    // to get the name's.
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool NameTooLong(const std::string& path) {
    const std::string folder = FolderOf(path);
    long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 for a folder it cannot ask about and for one without a limit. The limit is
    // in bytes, not characters.
    if (limit <= 0) limit = NAME_MAX;
    return static_cast<long>(path.size() - folder.size()) > limit;
}

bool FolderRefusesWriting(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string probe = folder + ".lumaflip-" + std::to_string(::getpid()) + ".probe";
    // O_EXCL keeps an existing file of the probe's name from being opened and then unlinked.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }
    // Other errors, such as a full disk or too many open files, may pass and do not condemn the
    // folder.
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT ||
           errno == ENOTDIR;
}

bool OutputRun::CheckDestination() {
    if (!settings_.ToFolder) return true;
    if (settings_.Folder.empty()) {
        Refuse(OutputRefusal::NoFolder, {});
        return false;
    }
    bool created = false;
    if (PrepareFolder(settings_.Folder, created) == FolderState::Ready) return true;
    Refuse(OutputRefusal::FolderUnusable, settings_.Folder);
    return false;
}

// Every target before anything is decoded: a name the folder cannot hold, something that is
// no file, the input itself, and the files that exist (asked about once each). Temporary files
// that a killed earlier run left for these targets go.
bool OutputRun::CheckTargets() {
    // A numbered run needs framesToWrite_ to be at least 1 here, as targets.front() is read at the
    // end.
    const int64_t count = numbered_ ? framesToWrite_ : 1;
    std::vector<std::string> targets;
    targets.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        targets.push_back(numbered_ ? naming_.NumberedName(i, framesToWrite_)
                                    : naming_.OneFileName());
    auto refuse = [&](OutputRefusal refusal, const std::string& path, std::string reason = {}) {
        Refuse(refusal, path, std::move(reason));
        result_.Outcome = OutputOutcome::Refused;
        return false;
    };
    // All refusals come before the first question, so nobody answers for a run that is then
    // refused.
    for (const std::string& path : targets) {
        if (NameTooLong(path))
            return refuse(OutputRefusal::TargetNameTooLong, path, std::strerror(ENAMETOOLONG));
        if (SameFile(path, job_.FileName)) return refuse(OutputRefusal::TargetIsInput, path);
        if (!ReplaceableOrMissing(path)) return refuse(OutputRefusal::TargetNotAFile, path);
    }
    // True stands for files that do not exist and for those after a "yes to all". A No to the
    // second of three leaves true, false, true, and the check still succeeds.
    keep_.assign(static_cast<size_t>(count), true);
    for (int64_t i = 0; i < count; ++i) {
        const std::string& path = targets[static_cast<size_t>(i)];
        if (yesToAll_ || !Exists(path)) continue;
        NameBuilt(path);
        switch (Ask(path)) {
        case OverwriteAnswer::Cancel:
            ++result_.FilesSkipped;
            result_.Outcome = OutputOutcome::Cancelled;
            return false;
        case OverwriteAnswer::No:
            ++result_.FilesSkipped;
            keep_[static_cast<size_t>(i)] = false;
            break;
        case OverwriteAnswer::YesToAll: yesToAll_ = true; break;
        case OverwriteAnswer::Yes: break;
        }
    }
    if (cb_.TargetsChecked && !cb_.TargetsChecked()) {
        result_.Outcome = OutputOutcome::Cancelled;
        return false;
    }
    // Comes last, so a refused or cancelled run removes nothing. The first target's folder stands
    // for all of them.
    RemoveStaleTemporaries(FolderOf(targets.front()), targets);
    return true;
}

// The size the pictures will have before any is decoded: the output size, or the source's.
bool OutputRun::CheckSizes() {
    // An output size of 0 or less means the cropped source size. Both values are used only once
    // the crop has passed its check.
    const int w = job_.OutputWidth > 0 ? job_.OutputWidth : job_.CroppedWidth();
    const int h = job_.OutputHeight > 0 ? job_.OutputHeight : job_.CroppedHeight();
    if (const CropRefusal crop = CheckCrop(job_.Crop, job_.SourceWidth, job_.SourceHeight)) {
        Refuse(OutputRefusal::Crop, {});
        result_.BadCrop = crop;
        return false;
    }
    SizeRefusal refusal;
    // Only a grid and an animation with the Best palette have a size limit checked here; for other
    // output the refusal stays empty and passes.
    if (job_.TVWall) {
        refusal = MontageRefusal(
            MontageSizeOf(std::max(w, 1), std::max(h, 1), rows_, cols_, space_), settings_.Format);
    } else if (settings_.Format == OutputFormat::AnimatedGif &&
               settings_.Palette == GifPalette::Best) {
        refusal = StripRefusal(std::max(w, 1), std::max(h, 1), framesToWrite_);
    }
    if (!refusal) return true;
    RefuseSize(refusal);
    return false;
}

} // namespace output_job_detail
