#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "engine/job/job_progress.h"

class QLabel;
class QProgressBar;
class QWidget;
class TZUPButton;

// The foot of the window: the run's progress, the advice on GIF quality, and the start and close
// buttons, which ask a busy run to stop instead.
class RunControlPanel : public QObject {
    Q_OBJECT
public:
    explicit RunControlPanel(QWidget* window);

    // A run is on: the start button reads "Stop", since that is what pressing it then does.
    bool Busy() const { return busy_; }
    void SetBusy(bool busy);
    // Asked by the start or close button, or by closing the window, while a run is on.
    void AskToStop() { stopAsked_ = true; }
    bool StopAsked() const { return stopAsked_; }
    void ClearStop() { stopAsked_ = false; }

    // "Current Progress :" over an empty gauge.
    void ResetProgress();
    // The gauge and its caption for the run's progress; false once the user asked it to stop.
    bool ShowProgress(const JobProgress& progress);
    void SetProgressCaption(const QString& caption);
    QString ProgressCaption() const;
    // The advice is about the animated GIF's quality list, so it shows only with that format.
    void ShowAdvice(bool shown);

    // What a click on the start or the close button does.
    void PressStart() { emit StartPressed(); }
    void PressClose() { emit ClosePressed(); }

    // For tests: the gauge, the advice and the two buttons themselves.
    QProgressBar* Gauge() const { return progressGauge_; }
    std::array<QLabel*, 3> AdviceLines() const { return advice_; }
    QWidget* StartButton() const;
    QWidget* CloseButton() const;

signals:
    void StartPressed();
    void ClosePressed();

private:
    QLabel* progressCaption_;
    QProgressBar* progressGauge_;
    std::array<QLabel*, 3> advice_; // top to bottom
    TZUPButton* startButton_;       // start; stop while a run is busy
    TZUPButton* closeButton_;       // close; stop while a run is busy
    bool busy_ = false;
    bool stopAsked_ = false;
};
