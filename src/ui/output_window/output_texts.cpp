/*
 * Turns the results of an output job into text for the user. OutcomeText handles how the run ended
 * and passes a refusal to RefusalText, which leaves crop and size problems to their own functions.
 * FailureText and DamageText report separately on failed files and on damaged input, whatever the
 * outcome, and an empty string from these means there is nothing to tell. The functions keep no
 * state and read just the result they are given.
 */
#include "ui/output_window/output_texts.h"

#include "core/replace_file.h"
#include "engine/job/byte_size.h"

namespace output_texts {

namespace {

// fromStdString reads the bytes as UTF-8, so paths and reasons must arrive in that encoding.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Quoted(const std::string& path) {
    return QLatin1Char('"') + Text(path) + QLatin1Char('"');
}

// The enumerator's number is the index, not the row of the format list, so the names must follow
// the order of OutputFormat. A new format needs its name at the matching place.
const char* FormatName(OutputFormat format) {
    static const char* const Names[kOutputFormatCount] = {"GIF",  "GIF", "JPEG", "BMP", "TGA",
                                                          "TIFF", "PCX", "PNG",  "ICO"};
    return Names[static_cast<int>(format)];
}

// A double keeps the fraction in the divisions below: 1610612736 bytes show as 1.5 GiB.
constexpr double kGiB = double(int64_t(1) << 30);

// The values are cast to long long because %lld demands exactly that type, which int64_t is not on
// all platforms. Problem decides which other fields are read, so Frames and StripLimit matter for
// the Best Quality case alone.
QString SizeRefusalText(const SizeRefusal& r) {
    const auto width = static_cast<long long>(r.Width), height = static_cast<long long>(r.Height);
    switch (r.Problem) {
    case SizeProblem::WallSide:
        return QString::asprintf("The TV Wall would be %lld x %lld pixels, but %s holds at most "
                                 "%lld pixels a side. Lower the rows, columns, spacing or output "
                                 "size.",
                                 width, height, FormatName(r.Format),
                                 static_cast<long long>(r.SideLimit));
    case SizeProblem::WallBmpFile:
        return QString::asprintf("The TV Wall would be %lld x %lld pixels, but a BMP file holds "
                                 "at most 4 GiB. Lower the rows, columns, spacing or output size, "
                                 "or choose another format.",
                                 width, height);
    case SizeProblem::WallMemory:
        return QString::asprintf("The TV Wall would be %lld x %lld pixels (%.1f GiB), more than "
                                 "this computer's memory can hold. Lower the rows, columns, "
                                 "spacing or output size.",
                                 width, height, r.Bytes / kGiB);
    // The need is shown with one decimal, but the shift drops any fraction of the limit:
    // 4294967296 >> 30 is 4.
    case SizeProblem::BestQualityMemory:
        return QString::asprintf("\"Best Quality\" keeps all %lld frames of %lld x %lld pixels at "
                                 "once (%.1f GiB), above its limit of %lld GiB. Lower the output "
                                 "size, the images per second or the length of the range, or "
                                 "choose another quality.",
                                 static_cast<long long>(r.Frames), width, height, r.Bytes / kGiB,
                                 static_cast<long long>(r.StripLimit >> 30));
    case SizeProblem::None: break;
    }
    return {};
}

QString CropRefusalText(const CropRefusal& r) {
    switch (r.Problem) {
    case CropProblem::Outside:
        // The two arg calls bind to the last literal before the strings are joined, so a % in the
        // crop text would not be taken for a placeholder.
        return QStringLiteral("the crop ") + Text(CropText(r.Crop)) +
               QStringLiteral(" does not fit inside the picture of %1 x %2 pixels")
                   .arg(r.PictureWidth)
                   .arg(r.PictureHeight);
    case CropProblem::None: break;
    }
    return {};
}

// Two decimals at most, with trailing zeros and then a bare point removed: 12500000 gives "12.50"
// and then "12.5", while 10000000 gives "10.00", "10." and then "10". The zeros of a whole number
// survive because the loop stops at the point.
QString Seconds(int64_t us) {
    QString s = QString::asprintf("%.2f", us / 1e6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// Each refusal relies on particular fields being filled: Path for those that name the target,
// Reason for a name too long or an unwritable folder, BadCrop and TooLarge for the last two.
QString RefusalText(const OutputResult& r) {
    switch (r.Refusal) {
    case OutputRefusal::NoFolder: return QString::fromLatin1(kSelectFolder);
    case OutputRefusal::FolderUnusable: return QString::fromLatin1(kFolderDisabled);
    case OutputRefusal::TargetNameTooLong: return Text(CannotWriteMessage(r.Path, r.Reason));
    case OutputRefusal::TargetIsInput:
        return Quoted(r.Path) +
               QStringLiteral(" is the video being converted and cannot be overwritten. Choose "
                              "another folder or name for the output.");
    case OutputRefusal::TargetNotAFile:
        return Quoted(r.Path) + QStringLiteral(" exists and is not a regular file");
    // The reason is shown as it stands, so it has to be a full message by itself.
    case OutputRefusal::FolderUnwritable: return Text(r.Reason);
    case OutputRefusal::Crop: return CropRefusalText(r.BadCrop);
    case OutputRefusal::Size: return SizeRefusalText(r.TooLarge);
    case OutputRefusal::None: break;
    }
    return {};
}

} // namespace

QString OutcomeText(const OutputResult& r) {
    switch (r.Outcome) {
    case OutputOutcome::Refused: return RefusalText(r);
    case OutputOutcome::NothingSelected: return QString::fromLatin1(kNothingSelected);
    case OutputOutcome::OutOfMemory:
        return QStringLiteral("not enough memory for ") + Quoted(r.Path) +
               QStringLiteral(": lower the output size or the images per second");
    // These endings have no message of their own here, so the result is empty.
    case OutputOutcome::Finished:
    case OutputOutcome::Stopped:
    case OutputOutcome::Cancelled: break;
    }
    return {};
}

// Just the first failure is spelled out, however many there were: three failed files give "3 files
// could not be written: " and the first one's message.
QString FailureText(const OutputResult& r) {
    if (r.FilesFailed == 0) return {};
    return QString::number(r.FilesFailed) +
           (r.FilesFailed == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
           QStringLiteral(" could not be written: ") + Text(r.FirstFailure);
}

QString DamageText(const OutputResult& r) {
    QString text;
    // kNoTimeUs marks an input with no early end to report. Otherwise an end at 12500000 in a
    // range to 20000000 reads "the video ends at 12.5 s, before the range's end (20 s)", followed
    // by the picture counts.
    if (r.InputEndUs != kNoTimeUs)
        text = QStringLiteral("the video ends at ") + Seconds(r.InputEndUs) +
               QStringLiteral(" s, before the range's end (") + Seconds(r.RangeEndUs) +
               QStringLiteral(" s); %1 of %2 pictures written")
                   .arg(r.FramesReached)
                   .arg(r.PicturesExpected);
    // Both kinds of damage can occur in one run. The semicolon goes in only if the first clause
    // was written, so this one can also stand alone.
    if (r.PicturesUndecodable > 0) {
        if (!text.isEmpty()) text += QStringLiteral("; ");
        text += QString::number(r.PicturesUndecodable) +
                (r.PicturesUndecodable == 1 ? QStringLiteral(" picture")
                                            : QStringLiteral(" pictures")) +
                QStringLiteral(" could not be decoded");
    }
    return text;
}

namespace {

// Describes the settings a size limit led to, as one comma-separated run that SizeLimitText embeds
// in its sentence.
QString ChoiceText(const SizeLimitChoice& c) {
    // The two Best palettes are described by their number of colours, the others by name. A Colors
    // of 0 stands for the full number: 256, or 255 when a tolerance is set.
    const QString colors =
        c.Palette == GifPalette::Best || c.Palette == GifPalette::BestPerFrame
            ? QString::number(c.Colors > 0 ? c.Colors : (c.Lossy > 0 ? 255 : 256)) +
                  QStringLiteral(" colours")
            : QString::fromLatin1(PaletteName(c.Palette));
    // Four significant digits keep 29.97 whole and show 10 without decimals.
    QString text =
        QString::asprintf("%.4g images/s, %d \u00d7 %d, ", c.ImagesPerSecond, c.Width, c.Height) +
        colors;
    // Dithering is mentioned when off and tolerance when on, so a choice with dither and no
    // tolerance ends after its colours.
    if (!c.Dither) text += QStringLiteral(", no dither");
    if (c.Lossy > 0) text += QStringLiteral(", tolerance ") + QString::number(c.Lossy);
    return text;
}

} // namespace

// Chosen and Bytes are read only when a setting fitted, and Smallest only when none did. In the
// second case the text also says that no file was written.
QString SizeLimitText(const SizeLimitResult& r) {
    if (r.Fits)
        return Text(SizeText(r.LimitBytes)) + QStringLiteral(" limit: ") + ChoiceText(r.Chosen) +
               QStringLiteral(", ") + Text(SizeText(r.Bytes));
    return QStringLiteral("even the smallest setting gives about ") + Text(SizeText(r.Smallest)) +
           QStringLiteral(", above the ") + Text(SizeText(r.LimitBytes)) +
           QStringLiteral(" limit: nothing was written");
}

// Position and Maximum are used in the Frames stage alone, where 12 and 300 give "Current Progress
// : frame 12 of 300". The other stages show a name without a count.
QString ProgressCaption(const JobProgress& p) {
    QString caption = QStringLiteral("Current Progress : ");
    switch (p.Stage) {
    case JobStage::Frames:
        return caption + QStringLiteral("frame %1 of %2").arg(p.Position).arg(p.Maximum);
    case JobStage::Palette: return caption + QStringLiteral("Palette");
    case JobStage::AddingFrames: return caption + QStringLiteral("Adding frames");
    case JobStage::Optimizing: return caption + QStringLiteral("Optimizing");
    case JobStage::Saving: return caption + QStringLiteral("Saving");
    case JobStage::Fitting: return caption + QStringLiteral("Fitting");
    }
    // Reached only by a stage value outside the cases above, which leaves the caption without a
    // stage.
    return caption;
}

} // namespace output_texts
