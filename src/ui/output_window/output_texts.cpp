#include "ui/output_window/output_texts.h"

#include "core/replace_file.h"

namespace output_texts {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Quoted(const std::string& path) {
    return QLatin1Char('"') + Text(path) + QLatin1Char('"');
}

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
    case OutputRefusal::FolderUnwritable:
    case OutputRefusal::Size:
    case OutputRefusal::Crop: return Text(r.Reason);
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
    case OutputOutcome::Finished:
    case OutputOutcome::Stopped:
    case OutputOutcome::Cancelled: break;
    }
    return {};
}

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
    return caption;
}

} // namespace output_texts
