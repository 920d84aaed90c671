#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "controls/zup_button.h"
#include "core/replace_file.h"
#include "engine/job/output_names.h"
#include "engine/job/overwrite_prompt.h"
#include "engine/job/settings_file.h"
#include "engine/job/size_limit.h"
#include "platform/exe_folder.h"
#include "platform/prompts.h"
#include "platform/running_loop.h"
#include "platform/shell_open.h"
#include "skin/skin.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/overwrite_question.h"
#include "ui/output_window/output_choices.h"
#include "ui/output_window/output_texts.h"
#include "ui/output_window/output_window.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Sets GenerationBusy for a run and clears it on every way out; the start button reads "Stop"
// meanwhile, since that is what pressing it then does.
class BusyRun {
public:
    BusyRun(uint8_t& busy, TZUPButton& start) : busy_(busy), start_(start) {
        busy_ = 1;
        start_.setPicture(skin::StopButtonStrip());
        start_.setToolTip(QStringLiteral("Stop"));
    }
    ~BusyRun() {
        busy_ = 0;
        start_.setPicture(skin::StartButtonStrip());
        start_.setToolTip(QStringLiteral("Start"));
    }
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;

private:
    uint8_t& busy_;
    TZUPButton& start_;
};

StillDepth DepthOf(bool mono, bool monoDither, bool colors16, bool colors256) {
    if (mono) return StillDepth::Mono;
    if (monoDither) return StillDepth::MonoDither;
    if (colors16) return StillDepth::Colors16;
    if (colors256) return StillDepth::Colors256;
    return StillDepth::TrueColor;
}

} // namespace

void OutputWindow::startButtonClick() {
    if (GenerationBusy) {
        GenerationStop = 1;
        return;
    }
    // The window stays usable during the run: its start and close buttons stop it.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    GenerateOutput();
    QApplication::restoreOverrideCursor();
    SaveSettingsFile();
}

void OutputWindow::closeButtonClick() {
    if (GenerationBusy)
        GenerationStop = 1;
    else
        close();
}

void OutputWindow::closeEvent(QCloseEvent* event) {
    // Closing the window any other way during a run asks it to stop, as the close button does.
    if (GenerationBusy) {
        GenerationStop = 1;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OutputWindow::reject() {
    if (GenerationBusy) {
        GenerationStop = 1;
        return;
    }
    QDialog::reject();
}

OutputSettings OutputWindow::ReadOutputSettings() const {
    OutputSettings s;
    s.Format = FormatOfListIndex(formatList->currentIndex());
    s.ToFolder = toFolderOption->isChecked();
    s.Folder = folderEdit->text().toStdString();
    s.Palette = PaletteOfListIndex(gifQualityList->currentIndex());
    s.Dither = DitherColor->isChecked();
    s.Lossy = ToleranceOfSmallerFileIndex(SmallerFile->currentIndex());
    s.LoopCount = LoopCountOfCycleIndex(CycleTimes->currentIndex());
    s.DelayCentiseconds = DelayCentisecondsOf(delayEdit->text().toStdString());
    s.Speed = Speed();
    s.Order = Order();
    s.MaxBytes = static_cast<int64_t>(std::llround(maxSizeEdit->value() * 1024 * 1024));
    s.JpegQuality = jpeg_quality->value();
    s.BmpDepth = DepthOf(bmp_bw->isChecked(), bmp_bw1->isChecked(), bmp_16->isChecked(),
                         bmp_256->isChecked());
    s.TgaDepth = DepthOf(tga_bw->isChecked(), false, false, tga_256->isChecked());
    s.TgaRle = tga_comession->isChecked();
    s.TiffDepth = DepthOf(TIF_BW->isChecked(), false, false, TIF_256->isChecked());
    s.TiffCompress = static_cast<TiffCompression>(std::max(TIF_COMPRESSION->currentIndex(), 0));
    s.IconSize = ico_size_16->isChecked() ? 16 : ico_size_64->isChecked() ? 64 : 32;
    s.IconDepth = ico_16->isChecked()   ? IconColors::Colors16
                  : ico_32->isChecked() ? IconColors::Colors16M
                                        : IconColors::Colors256;
    if (ico_tc->isChecked()) {
        const QColor c = TransparentColour();
        s.IconTransparent = RgbColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                                     static_cast<uint8_t>(c.blue())};
    }
    s.Caption = ReadCaption();
    return s;
}

MessageAnswer OutputWindow::showDialog(MessageKind kind, const QString& message,
                                       const QString& fileName) {
    if (Dialog) return ShowMessageDialog(*Dialog, this, kind, message, fileName);
    // Without the skinned dialog (a window on its own), a plain box asks the same.
    platform::MessageRequest request;
    request.parent = this;
    request.title = QApplication::applicationName();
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
    switch (
        showDialog(MessageKind::Overwrite, OverwriteQuestion(prompt), Text(FileNameOnly(path)))) {
    case MessageAnswer::Ok: return OverwriteAnswer::Yes;
    case MessageAnswer::YesToAll: return OverwriteAnswer::YesToAll;
    case MessageAnswer::Cancel: return OverwriteAnswer::Cancel;
    default: return OverwriteAnswer::No;
    }
}

bool OutputWindow::ShowProgress(const JobProgress& progress) {
    const int maximum = static_cast<int>(std::clamp<int64_t>(progress.Maximum, 0, INT32_MAX));
    progressGauge->setRange(0, std::max(maximum, 1));
    progressGauge->setValue(static_cast<int>(std::clamp<int64_t>(progress.Position, 0, maximum)));
    progressLabel->setText(output_texts::ProgressCaption(progress));
    progressLabel->adjustSize();
    return GenerationStop == 0;
}

void OutputWindow::GenerateOutput() {
    // The preview rests while the run uses the video source.
    previewTimer.stop();
    playPreviewButton->setEnabled(true);
    stopPreviewButton->setEnabled(false);
    GenerationStop = 0;
    progressGauge->setRange(0, 100);
    progressGauge->setValue(0);
    progressLabel->setText(QStringLiteral("Current Progress :"));
    progressLabel->adjustSize();
    LastResult = OutputResult();
    TVideoSource* source = VideoSource ? VideoSource() : nullptr;
    if (!source || !ReadJobSettings) return;

    // Everything the run uses is read now; the window stays usable while it runs.
    const JobSettings job = ReadJobSettings();
    const OutputSettings settings = ReadOutputSettings();
    const std::string delayText = delayEdit->text().toStdString();
    const OutputNaming naming = NamingForVideo(job.FileName, settings);
    OutputCallbacks callbacks;
    callbacks.LetEventsRun = [] { QCoreApplication::processEvents(); };
    callbacks.AskOverwrite = [this](const std::string& path) { return askOverwrite(path); };
    callbacks.Progress = [this](const JobProgress& progress) { return ShowProgress(progress); };
    callbacks.NameBuilt = [this](const std::string& path) { emit OutputNameBuilt(Text(path)); };
    LastSizeSummary.clear();
    {
        BusyRun busy(GenerationBusy, *startButton);
        platform::RunningLoop running;
        if (settings.Format == OutputFormat::AnimatedGif && settings.MaxBytes > 0 && !job.TVWall) {
            const SizeLimitResult fitted = GenerateWithinSize(
                *source, job, settings, naming, settings.MaxBytes, frameList_, noise_, callbacks);
            LastResult = fitted.Output;
            if (fitted.Output.Outcome == OutputOutcome::Finished)
                LastSizeSummary = Text(fitted.Summary());
        } else {
            LastResult =
                ::GenerateOutput(*source, job, settings, naming, frameList_, noise_, callbacks);
        }
    }
    const OutputResult& result = LastResult;
    if (settings.Format == OutputFormat::AnimatedGif && result.FramesReached > 0)
        delayEdit->setText(Text(NormalizedDelayText(delayText)));

    // What the run returned, told as it is: a refusal, failed files (also when a stop or a
    // Cancel ended the run), then the closing question when at least one file was written.
    if (result.Outcome == OutputOutcome::Refused ||
        result.Outcome == OutputOutcome::NothingSelected ||
        result.Outcome == OutputOutcome::OutOfMemory) {
        showDialog(MessageKind::Notice, output_texts::OutcomeText(result));
        return;
    }
    if (result.FilesFailed > 0) showDialog(MessageKind::Notice, Text(result.FailureSummary()));
    // A limit nothing could meet is told; what was chosen goes with the closing question.
    if (!LastSizeSummary.isEmpty() && result.FilesWritten == 0) {
        showDialog(MessageKind::Notice, LastSizeSummary);
        return;
    }
    if (const std::string damage = result.DamageSummary(); !damage.empty())
        showDialog(MessageKind::Notice, Text(damage));
    if (!result.OfferOpenFolder()) return;
    if (!LastSizeSummary.isEmpty()) progressLabel->setText(LastSizeSummary);
    progressLabel->adjustSize();
    if (showDialog(MessageKind::Question, QString::fromLatin1(output_texts::kFinishedQuestion)) ==
        MessageAnswer::Ok)
        platform::OpenPath(Text(platform::FolderOf(result.LastOutputPath)));
}

void OutputWindow::LoadSettingsFile() {
    const StoredSettings stored = ReadSettingsFile(LocateSettingsFile(ExeFolder).ReadPath);
    folderEdit->setText(Text(stored.OutputDir));
    if (stored.ToFolder())
        toFolderOption->setChecked(true);
    else
        originalFolderOption->setChecked(true);
    formatList->setCurrentIndex(stored.OutputFormat);
    SmallerFile->setCurrentIndex(stored.SmallerFile);
}

void OutputWindow::SaveSettingsFile() {
    StoredSettings stored;
    stored.OutputDir = folderEdit->text().toStdString();
    stored.OutputOption.assign(1, originalFolderOption->isChecked() ? '0' : '1');
    stored.OutputFormat = formatList->currentIndex();
    stored.SmallerFile = std::max(SmallerFile->currentIndex(), 0);
    try {
        WriteSettingsFile(LocateSettingsFile(ExeFolder).WritePath, stored);
    } catch (const FileError& error) {
        showDialog(MessageKind::Notice, QString::fromUtf8(error.what()));
    }
}
