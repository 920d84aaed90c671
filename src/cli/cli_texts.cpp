/*
 * Puts the results of a run into English, one line per message, and returns the text without
 * printing it. OutcomeLine picks the sentence for the way a run ended and passes a refusal down to
 * RefusalLine, which in turn hands size and crop problems to their own builders. An empty string
 * means there is nothing to say, so a caller such as Convert tests for it where that can happen.
 * The remaining functions describe failures, damaged input, the size limit and the stage of a job.
 */
#include "cli/cli_texts.h"

#include <cstdio>

#include "core/replace_file.h"
#include "engine/job/byte_size.h"

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// The enum's value is the index, so the names must stay in the order of OutputFormat. If the count
// grew without a name being added, the last entry would be a null pointer.
const char* FormatName(OutputFormat format) {
    static const char* const Names[kOutputFormatCount] = {"GIF",  "GIF", "JPEG", "BMP", "TGA",
                                                          "TIFF", "PCX", "PNG",  "ICO"};
    return Names[static_cast<int>(format)];
}

// A double, so that dividing by it keeps the fraction: 1610612736 bytes read as 1.5 GiB.
constexpr double kGiB = double(int64_t(1) << 30);

std::string SizeRefusalLine(const SizeRefusal& r) {
    char text[400];
    // Widened to the type that %lld reads, whatever the width of the fields.
    const auto width = static_cast<long long>(r.Width), height = static_cast<long long>(r.Height);
    switch (r.Problem) {
    case SizeProblem::WallSide:
        std::snprintf(text, sizeof text,
                      "The TV Wall would be %lld x %lld pixels, but %s holds at most %lld pixels "
                      "a side. Lower the rows, columns, spacing or output size.",
                      width, height, FormatName(r.Format), static_cast<long long>(r.SideLimit));
        return text;
    case SizeProblem::WallBmpFile:
        std::snprintf(text, sizeof text,
                      "The TV Wall would be %lld x %lld pixels, but a BMP file holds at most "
                      "4 GiB. Lower the rows, columns, spacing or output size, or choose "
                      "another format.",
                      width, height);
        return text;
    case SizeProblem::WallMemory:
        std::snprintf(text, sizeof text,
                      "The TV Wall would be %lld x %lld pixels (%.1f GiB), more than this "
                      "computer's memory can hold. Lower the rows, columns, spacing or output "
                      "size.",
                      width, height, r.Bytes / kGiB);
        return text;
    case SizeProblem::BestQualityMemory:
        // The memory needed is shown with one decimal, while the limit is shifted down to whole
        // GiB: 4294967296 >> 30 gives 4.
        std::snprintf(text, sizeof text,
                      "\"Best Quality\" keeps all %lld frames of %lld x %lld pixels at once "
                      "(%.1f GiB), above its limit of %lld GiB. Lower the output size, the images "
                      "per second or the length of the range, or choose another quality.",
                      static_cast<long long>(r.Frames), width, height, r.Bytes / kGiB,
                      static_cast<long long>(r.StripLimit >> 30));
        return text;
    case SizeProblem::None: break;
    }
    return {};
}

// Two decimals at most, without closing zeros: 4970000 gives "4.97", and 10000000 goes from
// "10.00" to "10." to "10". The loop halts at the decimal point, so the zero of the 10 itself is
// kept.
std::string Seconds(int64_t us) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", us / 1e6);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// What the result must carry depends on the refusal: the path for a bad target, a finished
// sentence in Reason for an unwritable folder, and a record of its own for a crop or a size.
std::string RefusalLine(const OutputResult& r) {
    switch (r.Refusal) {
    case OutputRefusal::NoFolder: return "Please select output folder!";
    case OutputRefusal::FolderUnusable: return "Error! current path is disabled!";
    case OutputRefusal::TargetNameTooLong: return CannotWriteMessage(r.Path, r.Reason);
    case OutputRefusal::TargetIsInput:
        return Quoted(r.Path) +
               " is the video being converted and cannot be overwritten. Choose another folder "
               "or name for the output.";
    case OutputRefusal::TargetNotAFile: return Quoted(r.Path) + " exists and is not a regular file";
    case OutputRefusal::FolderUnwritable: return r.Reason;
    case OutputRefusal::Crop: return CropRefusalLine(r.BadCrop);
    case OutputRefusal::Size: return SizeRefusalLine(r.TooLarge);
    case OutputRefusal::None: break;
    }
    return {};
}

} // namespace

namespace {

std::string ChoiceLine(const SizeLimitChoice& c) {
    char text[160];
    // Colours are counted for the two Best palettes, and others go by their name. A count of 0
    // stands for the full number, which is 255 with a tolerance and 256 without: Colors 0 and
    // Lossy 20 give "255 colours".
    std::string colors =
        c.Palette == GifPalette::Best || c.Palette == GifPalette::BestPerFrame
            ? std::to_string(c.Colors > 0 ? c.Colors : (c.Lossy > 0 ? 255 : 256)) + " colours"
            : std::string(PaletteName(c.Palette));
    // %.4g keeps four significant digits and drops closing zeros: 12 stays "12" and 8.33333
    // becomes "8.333".
    std::snprintf(text, sizeof text, "%.4g images/s, %d \u00d7 %d, %s", c.ImagesPerSecond, c.Width,
                  c.Height, colors.c_str());
    std::string out = text;
    // Dither and tolerance are mentioned only when they differ from the plain case, which keeps
    // the line short.
    if (!c.Dither) out += ", no dither";
    if (c.Lossy > 0) out += ", tolerance " + std::to_string(c.Lossy);
    return out;
}

} // namespace

// Chosen and Bytes are read when a setting fitted, Smallest when none did.
std::string SizeLimitLine(const SizeLimitResult& r) {
    if (r.Fits)
        return SizeText(r.LimitBytes) + " limit: " + ChoiceLine(r.Chosen) + ", " +
               SizeText(r.Bytes);
    return "even the smallest setting gives about " + SizeText(r.Smallest) + ", above the " +
           SizeText(r.LimitBytes) + " limit: nothing was written";
}

// Starts in lower case because RunConversion puts "option --crop: " in front; RefusalLine uses the
// same text unprefixed.
std::string CropRefusalLine(const CropRefusal& r) {
    switch (r.Problem) {
    case CropProblem::Outside:
        return "the crop " + CropText(r.Crop) + " does not fit inside the picture of " +
               std::to_string(r.PictureWidth) + " x " + std::to_string(r.PictureHeight) + " pixels";
    case CropProblem::None: break;
    }
    return {};
}

// Finished and Stopped give an empty string, as Convert reports both in its own words.
std::string OutcomeLine(const OutputResult& r) {
    switch (r.Outcome) {
    case OutputOutcome::Refused: return RefusalLine(r);
    case OutputOutcome::NothingSelected:
        return "the range holds no picture to write: nothing was written";
    case OutputOutcome::OutOfMemory:
        return "not enough memory for " + Quoted(r.Path) +
               ": lower the output size or the images per second";
    case OutputOutcome::Cancelled: return "cancelled: nothing more was written";
    case OutputOutcome::Finished:
    case OutputOutcome::Stopped: break;
    }
    return {};
}

// However many files failed, the reason given is that of the first.
std::string FailureLine(const OutputResult& r) {
    if (r.FilesFailed == 0) return {};
    return std::to_string(r.FilesFailed) + (r.FilesFailed == 1 ? " file" : " files") +
           " could not be written: " + r.FirstFailure;
}

std::string DamageLine(const OutputResult& r) {
    std::string line;
    // kNoTimeUs marks that no early end was recorded; 0 could not serve, being a time itself.
    if (r.InputEndUs != kNoTimeUs)
        line = "the video ends at " + Seconds(r.InputEndUs) + " s, before the range's end (" +
               Seconds(r.RangeEndUs) + " s); " + std::to_string(r.FramesReached) + " of " +
               std::to_string(r.PicturesExpected) + " pictures written";
    if (r.PicturesUndecodable > 0) {
        // The separator is added only after a first part, so either half can stand alone.
        if (!line.empty()) line += "; ";
        line += std::to_string(r.PicturesUndecodable) +
                (r.PicturesUndecodable == 1 ? " picture" : " pictures") + " could not be decoded";
    }
    return line;
}

// Convert writes these words into the tab-separated lines for a parent process. Changing one
// changes what the parent receives, and a word must not contain a tab or a line break.
const char* StageWord(JobStage stage) {
    switch (stage) {
    case JobStage::Frames: return "Frames";
    case JobStage::Palette: return "Palette";
    case JobStage::AddingFrames: return "Adding frames";
    case JobStage::Optimizing: return "Optimizing";
    case JobStage::Saving: return "Saving";
    case JobStage::Fitting: return "Fitting";
    }
    return "Working";
}
