/*
 * Carries out a removal plan from within a window's first timer tick and reports how it went.
 * Showing the window starts Timer1; its tick checks the plan, calls Remove with a callback that
 * updates label and bar, shows the result and calls finish. Until finish sets closeAllowed_,
 * requests to close are ignored. The finished signal then tells the owner that the exit code can
 * be read.
 */
#include "uninstall/erasel_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "build_settings.h"
#include "platform/shell_open.h"
#include "platform/standard_folders.h"
#include "setup/installer_window.h"
#include "uninstall/erasel_main.h"

namespace erasel {

TForm1::TForm1(uninstall::Plan plan, uninstall::Places places, QWidget* parent)
    : QWidget(parent, installer::kWindowFlags), plan_(std::move(plan)), places_(std::move(places)) {
    installer::SetUpWindow(*this, QStringLiteral("Lumaflip Uninstall"), 496, 360,
                           installer::kBodyGrey);
    installer::Header(this, QStringLiteral("Uninstall Status"),
                      QStringLiteral("Please wait while Lumaflip is removed from your computer."),
                      32);

    const installer::Progress progress =
        installer::ProgressLines(this, QStringLiteral("Uninstall Lumaflip..."));
    Label30 = progress.file;
    ProgressBar1 = progress.bar;
    installer::ButtonLine(this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(408, 328, 75, 21);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // The delay is read once, here, so a change to StartDelayMs reaches only windows made
    // afterwards.
    Timer1->setInterval(StartDelayMs);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the window again during or after the work must not start it a second time.
    if (!removing_ && !closeAllowed_) Timer1->start();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The removal runs inside this window's events: closing now would leave it half done.
    if (!closeAllowed_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit finished();
}

// The order matters: closeEvent ignores the close unless closeAllowed_ is set, and the owner reads
// the exit code once finished() has been emitted.
void TForm1::finish(int exitCode) {
    exitCode_ = exitCode;
    closeAllowed_ = true;
    close();
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    if (RunningFlag) {
        Tip(this, QString::fromUtf8("Lumaflip Runing，Can't Uninstall!"), QMessageBox::Ok,
            QMessageBox::Critical);
        finish(1);
        return;
    }
    // Positions count from 1. An empty plan with a count of 0 still gets the range 1 to 1.
    ProgressBar1->setRange(1, std::max(plan_.progressCount, 1));
    ProgressBar1->reset();
    show();
    QApplication::processEvents();
    QThread::msleep(200);

    // Runs before anything is deleted, so a refusal leaves the installation as it was.
    if (const auto refusal = uninstall::CheckBeforeRemoval(plan_, places_)) {
        Tip(this, QString::fromStdString(*refusal), QMessageBox::Ok, QMessageBox::Critical);
        finish(1);
        return;
    }

    removing_ = true;
    const uninstall::RemovalResult result =
        uninstall::Remove(plan_, places_, [this](int position, const std::string& line) {
            Label30->setText(QString::fromStdString(line));
            ProgressBar1->setValue(position);
            QThread::msleep(10);
            // The removal blocks this thread, so the label and bar are repainted only by handling
            // events here.
            QApplication::processEvents();
        });
    removing_ = false;

    const uninstall::Outcome outcome = uninstall::DescribeResult(result);
    Tip(this, QString::fromStdString(outcome.text), QMessageBox::Ok,
        outcome.success ? QMessageBox::Information : QMessageBox::Critical);
    // Nothing is started as root, a browser least of all.
    if (outcome.success && !platform::IsAdministrator())
        platform::OpenWebAddress(QString::fromUtf8(build_settings::ProductPage));
    QApplication::processEvents();
    // Only failures make the code 1; skipped lines alone leave it 0.
    finish(result.failed.empty() ? 0 : 1);
}

} // namespace erasel
