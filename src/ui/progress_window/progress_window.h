#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>

#include "engine/job/extraction.h"
#include "engine/video/job_settings.h"

class QLabel;
class QProgressBar;
class QPushButton;
class OutputWindow;
class TVideoSource;

// The progress window of frame extraction. Showing it samples the job's range into the frame
// list and readies the output window; Cancel, the close box and Escape all stop the sampling.
// The window closes 100 ms after the sampling ends: with OK, or with Cancel when it was
// cancelled.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    QLabel* progressLabel;
    QProgressBar* progressBar;
    QPushButton* cancelButton; // "Cancel"
    QPushButton* okButton;     // hidden; ends the window with OK
    QTimer closeTimer;         // closes the window once the sampling has ended

    uint8_t ExtractCancelled = 0;

    // What the next showing samples, set by RUN before it shows the window.
    TVideoSource* VideoSource = nullptr;
    TFrameList* FrameList = nullptr;
    OutputWindow* Output = nullptr;
    JobSettings Job;
    // What the last showing did.
    ExtractionResult LastResult;

    bool Extracting() const { return extracting_; }

    void FormActivate();
    void cancelButtonClick();
    void closeTimerTick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool extracting_ = false;
};
