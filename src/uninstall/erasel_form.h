#pragma once

#include <QWidget>

#include "uninstall/removal.h"
#include "uninstall/uninstall_list.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace erasel {

// The uninstaller's window: it shows the entry being removed and the progress. Its timer starts
// the work about a second after the window is shown.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1(uninstall::Plan plan, uninstall::Places places, QWidget* parent = nullptr);

    QLabel* Label30; // the entry being removed
    QProgressBar* ProgressBar1;
    QPushButton* CancelButton; // has no action: nothing stops the removal once begun
    QTimer* Timer1;

    // Set by the launcher when the converter runs: the first tick only says so.
    bool RunningFlag = false;

    // The work of the first tick.
    void Timer1Timer();

    bool Removing() const { return removing_; }
    int ExitCode() const { return exitCode_; }

signals:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void finish(int exitCode);

    uninstall::Plan plan_;
    uninstall::Places places_;
    bool removing_ = false;
    bool closeAllowed_ = false;
    int exitCode_ = 1;
};

} // namespace erasel
