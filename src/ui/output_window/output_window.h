#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "engine/effects/effect_operations.h"
#include "engine/job/frame_list.h"
#include "engine/job/output_job.h"
#include "engine/job/output_settings.h"
#include "engine/video/job_settings.h"
#include "ui/dialogs/message_dialog.h"

class CaptionPanel;
class DestinationPanel;
class FormatOptionsPanel;
class RunControlPanel;
class SpeedOrderPanel;
class StripPanel;
class TZUPImage;

// The output window: destination, format and the format's settings above the start button, and
// in its upper half the frame strip with its selection buttons, the animation preview, the delay
// and the cycle count. It reads and edits the frame list of the last extraction, which the main
// window owns. Each part of the window is a panel that owns its controls; the window joins them
// and runs the job.
class OutputWindow : public QDialog {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);
    ~OutputWindow() override;

    // The list the strip shows and the writer reads; set once by whoever owns it.
    void SetFrameList(TFrameList* list);
    TFrameList* FrameList() const;

    // What a run takes from the main window: its video source and the job as its controls
    // stand when the start button is pressed.
    std::function<TVideoSource*()> VideoSource;
    std::function<JobSettings()> ReadJobSettings;
    // The message dialog of the run's questions; the owner keeps it alive.
    MessageDialog* Dialog = nullptr;

    // The folder "Setup.ini" belongs in (ending in "/"); the program's own at first.
    void SetSettingsFolder(const std::string& folder) { settingsFolder_ = folder; }

    // What extraction leaves the window for a new job: strip, preview, timer, cycle, count.
    void PrepareForNewJob();
    // Holds the preview while something else uses the video source.
    void PausePreview();
    // The window's settings as the writer takes them, read from the controls now.
    OutputSettings ReadOutputSettings() const;
    // A run is on.
    bool Running() const;
    // The outcome of the last run, as the engine returned it.
    const OutputResult& LastResult() const { return lastResult_; }

    // The window's parts, top to bottom.
    StripPanel& Strip() const { return *strip_; }
    SpeedOrderPanel& SpeedOrder() const { return *speedOrder_; }
    CaptionPanel& Caption() const { return *caption_; }
    DestinationPanel& Destination() const { return *destination_; }
    FormatOptionsPanel& FormatOptions() const { return *format_; }
    RunControlPanel& RunControl() const { return *run_; }

signals:
    // A run built an output file name (the main window's LastOutputPath).
    void OutputNameBuilt(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void connectPanels();
    // The settings group and the advice of the format chosen.
    void formatListChange();

    // The start and close buttons (output_window_run.cpp).
    void startButtonClick();
    void closeButtonClick();
    // The run: checks, frames, the file or files, the closing question.
    void GenerateOutput();
    // The three settings "Setup.ini" keeps.
    void LoadSettingsFile();
    void SaveSettingsFile();
    OverwriteAnswer askOverwrite(const std::string& path);
    // Shows the message dialog centred on this window.
    MessageAnswer showDialog(MessageKind kind, const QString& message,
                             const QString& fileName = {});

    // The panels and the background are Qt children of the window.
    TZUPImage* background_;
    StripPanel* strip_;
    SpeedOrderPanel* speedOrder_;
    CaptionPanel* caption_;
    DestinationPanel* destination_;
    FormatOptionsPanel* format_;
    RunControlPanel* run_;

    std::string settingsFolder_;
    OutputResult lastResult_;
    // What the last run under a size limit chose, or why nothing fitted; empty without one.
    QString lastSizeSummary_;
    TFrameList emptyList_;
    EffectNoise noise_;
};
