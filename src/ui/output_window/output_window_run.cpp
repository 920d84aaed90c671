/*
 * Carries a run from the start button to the closing question: it gathers the panels' choices into
 * one settings object, hands them to the engine with a set of callbacks, and reports the result.
 * The engine is called directly and its callback processes events, so clicks arrive in the middle
 * of a run. The busy flag of the run control then turns start, close and reject into a request to
 * stop. That request reaches the engine as the false returned by the progress callback. The
 * settings file is read into the panels by LoadSettingsFile and written again after each start.
 */
#include <QApplication>
#include <QCloseEvent>
#include <algorithm>
#include <cmath>

#include "core/replace_file.h"
#include "engine/job/output_names.h"
#include "engine/job/overwrite_prompt.h"
#include "engine/job/settings_file.h"
#include "engine/job/size_limit.h"
#include "platform/exe_folder.h"
#include "platform/prompts.h"
#include "platform/running_loop.h"
#include "platform/shell_open.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/overwrite_question.h"
#include "ui/output_window/bmp_options_panel.h"
#include "ui/output_window/caption_panel.h"
#include "ui/output_window/destination_panel.h"
#include "ui/output_window/format_options_panel.h"
#include "ui/output_window/gif_options_panel.h"
#include "ui/output_window/icon_options_panel.h"
#include "ui/output_window/jpeg_options_panel.h"
#include "ui/output_window/output_choices.h"
#include "ui/output_window/output_texts.h"
#include "ui/output_window/output_window.h"
#include "ui/output_window/run_control_panel.h"
#include "ui/output_window/speed_order_panel.h"
#include "ui/output_window/strip_panel.h"
#include "ui/output_window/tga_options_panel.h"
#include "ui/output_window/tiff_options_panel.h"

namespace {

// Takes the string as UTF-8, which is what fromStdString decodes.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Marks the run control busy for a run and clears it on every way out.
class BusyRun {
public:
    explicit BusyRun(RunControlPanel& run) : run_(run) { run_.SetBusy(true); }
    ~BusyRun() { run_.SetBusy(false); }
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;

private:
    RunControlPanel& run_;
};

} // namespace

void OutputWindow::startButtonClick() {
    // A click can get here while GenerateOutput is still on the stack below, because the run
    // processes events. Without this check a second run would start inside the first.
    if (run_->Busy()) {
        run_->AskToStop();
        return;
    }
    // The window stays usable during the run: its start and close buttons stop it.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    GenerateOutput();
    QApplication::restoreOverrideCursor();
    // Saved after the cursor is restored, since a failed write opens a dialog of its own.
    SaveSettingsFile();
}

void OutputWindow::closeButtonClick() {
    if (run_->Busy())
        run_->AskToStop();
    else
        close();
}

void OutputWindow::closeEvent(QCloseEvent* event) {
    // Closing the window any other way during a run asks it to stop, as the close button does.
    if (run_->Busy()) {
        run_->AskToStop();
        // The run's callbacks still use this window, so it has to stay open. The wish to close is
        // not remembered: when the run has ended, the user must close the window again.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape in a QDialog calls reject() without going through closeEvent first, so the busy check is
// needed here as well.
void OutputWindow::reject() {
    if (run_->Busy()) {
        run_->AskToStop();
        return;
    }
    QDialog::reject();
}

// Reads the options of every format, whichever one is chosen, into a plain value that no longer
// depends on the widgets. GenerateOutput relies on that, since the user can change the controls
// while the run goes on.
OutputSettings OutputWindow::ReadOutputSettings() const {
    const GifOptionsPanel& gif = format_->Gif();
    const IconOptionsPanel& icon = format_->Icon();
    OutputSettings s;
    s.Format = FormatOfListIndex(format_->FormatIndex());
    s.ToFolder = destination_->ToFolder();
    s.Folder = destination_->Folder().toStdString();
    s.Palette = PaletteOfListIndex(gif.QualityIndex());
    s.Dither = gif.Dither();
    s.Lossy = ToleranceOfSmallerFileIndex(gif.SmallerFileIndex());
    s.LoopCount = LoopCountOfCycleIndex(strip_->CycleIndex());
    s.DelayCentiseconds = DelayCentisecondsOf(strip_->DelayText().toStdString());
    s.Speed = speedOrder_->Speed();
    s.Order = speedOrder_->Order();
    // Megabytes count as 1024 * 1024 bytes, rounded to the nearest byte: 1.5 gives 1572864, and
    // 0.1 gives 104858 from 104857.6. A result of 0 means no limit to GenerateOutput.
    s.MaxBytes = static_cast<int64_t>(std::llround(gif.MaxSizeMegabytes() * 1024 * 1024));
    s.JpegQuality = format_->Jpeg().Quality();
    s.BmpDepth = format_->Bmp().Depth();
    s.TgaDepth = format_->Tga().Depth();
    s.TgaRle = format_->Tga().Rle();
    s.TiffDepth = format_->Tiff().Depth();
    // The list's order must match the values of TiffCompression, as the index is cast straight to
    // it. With nothing selected the index is -1, which becomes 0.
    s.TiffCompress = static_cast<TiffCompression>(std::max(format_->Tiff().CompressionIndex(), 0));
    s.IconSize = icon.Size();
    s.IconDepth = icon.Depth();
    // Without a transparent colour the field keeps its default, so black stays a colour that can
    // be chosen.
    if (icon.TransparentOn()) {
        const QColor c = icon.TransparentColour();
        s.IconTransparent = RgbColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                                     static_cast<uint8_t>(c.blue())};
    }
    s.Caption = caption_->Read();
    return s;
}

MessageAnswer OutputWindow::showDialog(MessageKind kind, const QString& message,
                                       const QString& fileName) {
    if (Dialog) return ShowMessageDialog(*Dialog, this, kind, message, fileName);
    // Without the skinned dialog (a window on its own), a plain box asks the same.
    platform::MessageRequest request;
    request.parent = this;
    request.title = QApplication::applicationName();
    // The message texts break their lines with a carriage return, which a plain box needs as a
    // line feed.
    request.text = QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    request.buttons =
        kind == MessageKind::Question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    switch (platform::Prompts().message(request)) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: return MessageAnswer::None;
    }
}

OverwriteAnswer OutputWindow::askOverwrite(const std::string& path) {
    const OverwritePrompt prompt = OverwritePromptFor(path);
    // Every answer not listed, None among them, counts as No, so a missing answer never becomes
    // leave to overwrite.
    switch (
        showDialog(MessageKind::Overwrite, OverwriteQuestion(prompt), Text(FileNameOnly(path)))) {
    case MessageAnswer::Ok: return OverwriteAnswer::Yes;
    case MessageAnswer::YesToAll: return OverwriteAnswer::YesToAll;
    case MessageAnswer::Cancel: return OverwriteAnswer::Cancel;
    default: return OverwriteAnswer::No;
    }
}

void OutputWindow::GenerateOutput() {
    // The preview rests while the run uses the video source.
    strip_->StopPreview();
    // A stop asked for in the last run stays set until it is cleared. Left set, it would make the
    // first ShowProgress of this run return false.
    run_->ClearStop();
    run_->ResetProgress();
    // Emptied before the early return below, so that a run that could not begin does not leave the
    // previous run's result behind.
    lastResult_ = OutputResult();
    TVideoSource* source = VideoSource ? VideoSource() : nullptr;
    if (!source || !ReadJobSettings) return;

    // Everything the run uses is read now; the window stays usable while it runs.
    const JobSettings job = ReadJobSettings();
    const OutputSettings settings = ReadOutputSettings();
    // Kept as the run saw it, because the edit may be changed before the text is normalised after
    // the run.
    const std::string delayText = strip_->DelayText().toStdString();
    const OutputNaming naming = NamingForVideo(job.FileName, settings);
    OutputCallbacks callbacks;
    // This is what lets clicks, repaints and close requests through during the run, and why the
    // handlers above must check Busy().
    callbacks.LetEventsRun = [] { QCoreApplication::processEvents(); };
    callbacks.AskOverwrite = [this](const std::string& path) { return askOverwrite(path); };
    callbacks.Progress = [this](const JobProgress& progress) {
        return run_->ShowProgress(progress);
    };
    callbacks.NameBuilt = [this](const std::string& path) { emit OutputNameBuilt(Text(path)); };
    lastSizeSummary_.clear();
    {
        // This block ends before any of the notices below is shown, so by then the start button
        // reads "Start" again and close really closes.
        BusyRun busy(*run_);
        platform::RunningLoop running;
        // The size limit applies to an animated GIF outside the TVWall case with a limit above 0;
        // everything else takes the ordinary run.
        if (settings.Format == OutputFormat::AnimatedGif && settings.MaxBytes > 0 && !job.TVWall) {
            const SizeLimitResult fitted = GenerateWithinSize(
                *source, job, settings, naming, settings.MaxBytes, FrameList(), noise_, callbacks);
            lastResult_ = fitted.Output;
            if (fitted.Output.Outcome == OutputOutcome::Finished)
                lastSizeSummary_ = output_texts::SizeLimitText(fitted);
        } else {
            // The leading :: picks the engine's function; without it the name would find this
            // method.
            lastResult_ =
                ::GenerateOutput(*source, job, settings, naming, FrameList(), noise_, callbacks);
        }
    }
    const OutputResult& result = lastResult_;
    // A run that reached no frame leaves the delay as the user typed it.
    if (settings.Format == OutputFormat::AnimatedGif && result.FramesReached > 0)
        strip_->SetDelayText(Text(NormalizedDelayText(delayText)));

    // What the run returned, told as it is: a refusal, failed files (also when a stop or a
    // Cancel ended the run), then the closing question when at least one file was written.
    if (result.Outcome == OutputOutcome::Refused ||
        result.Outcome == OutputOutcome::NothingSelected ||
        result.Outcome == OutputOutcome::OutOfMemory) {
        showDialog(MessageKind::Notice, output_texts::OutcomeText(result));
        return;
    }
    // No return here: when some files failed and others were written, the closing question still
    // follows.
    if (result.FilesFailed > 0) showDialog(MessageKind::Notice, output_texts::FailureText(result));
    // A limit nothing could meet is told; what was chosen goes with the closing question.
    if (!lastSizeSummary_.isEmpty() && result.FilesWritten == 0) {
        showDialog(MessageKind::Notice, lastSizeSummary_);
        return;
    }
    if (const QString damage = output_texts::DamageText(result); !damage.isEmpty())
        showDialog(MessageKind::Notice, damage);
    // From here the size summary, if there is one, goes into the progress caption, where it can be
    // read beside the question.
    if (!result.OfferOpenFolder()) return;
    if (!lastSizeSummary_.isEmpty()) run_->SetProgressCaption(lastSizeSummary_);
    if (showDialog(MessageKind::Question, QString::fromLatin1(output_texts::kFinishedQuestion)) ==
        MessageAnswer::Ok)
        platform::OpenPath(Text(platform::FolderOf(result.LastOutputPath)));
}

void OutputWindow::LoadSettingsFile() {
    // The path to read and the path to write are separate results of LocateSettingsFile, so the
    // two may differ; SaveSettingsFile uses the other one.
    const StoredSettings stored = ReadSettingsFile(LocateSettingsFile(settingsFolder_).ReadPath);
    destination_->SetFolder(Text(stored.OutputDir));
    destination_->SetToFolder(stored.ToFolder());
    format_->SetFormatIndex(stored.OutputFormat);
    format_->Gif().SetSmallerFileIndex(stored.SmallerFile);
}

void OutputWindow::SaveSettingsFile() {
    StoredSettings stored;
    stored.OutputDir = destination_->Folder().toStdString();
    // The choice is stored as a one-character string, "1" for the folder and "0" otherwise.
    stored.OutputOption.assign(1, destination_->ToFolder() ? '1' : '0');
    stored.OutputFormat = format_->FormatIndex();
    // A list with nothing selected gives -1, which is stored as 0.
    stored.SmallerFile = std::max(format_->Gif().SmallerFileIndex(), 0);
    try {
        WriteSettingsFile(LocateSettingsFile(settingsFolder_).WritePath, stored);
    } catch (const FileError& error) {
        // A failed write costs a notice and no more; the choices stay as they are in the window.
        showDialog(MessageKind::Notice, QString::fromUtf8(error.what()));
    }
}
