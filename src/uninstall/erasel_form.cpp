#include "uninstall/erasel_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "build_settings.h"
#include "platform/prompts.h"
#include "platform/shell_open.h"
#include "platform/special_folders.h"
#include "skin/skin.h"
#include "uninstall/erasel_main.h"

namespace erasel {

namespace {

QLabel* Text(QWidget* parent, const QString& text, int x, int y, int width = 440) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(x, y, width, 16);
    return label;
}

} // namespace

TForm1::TForm1(uninstall::Plan plan, uninstall::Places places, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      plan_(std::move(plan)), places_(std::move(places)) {
    setWindowTitle(QStringLiteral("Lumaflip Uninstall"));
    setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(32))));
    setFixedSize(496, 360);
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(235, 235, 235)); // the body's grey, 15461355
    setPalette(palette);

    auto* header = new QWidget(this);
    header->setGeometry(0, 0, 496, 58);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    QLabel* title = Text(header, QStringLiteral("Uninstall Status"), 20, 10, 400);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    Text(header, QStringLiteral("Please wait while Lumaflip is removed from your computer."), 34,
         28, 400);
    auto* icon = new QLabel(header);
    icon->setGeometry(496 - 32 - 16, 13, 32, 32);
    icon->setPixmap(QPixmap::fromImage(skin::AppIcon(32)));
    auto* line = new QFrame(this);
    line->setGeometry(0, 58, 496, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    Text(this, QStringLiteral("Uninstall Lumaflip..."), 20, 80);
    Label30 = Text(this, QString(), 20, 100, 456);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(20, 124, 410, 17);
    ProgressBar1->setTextVisible(false);
    auto* bottom = new QFrame(this);
    bottom->setGeometry(0, 313, 496, 2);
    bottom->setFrameShape(QFrame::HLine);
    bottom->setFrameShadow(QFrame::Sunken);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(408, 328, 75, 21);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(StartDelayMs);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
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
    ProgressBar1->setRange(1, std::max(plan_.progressCount, 1));
    ProgressBar1->reset();
    show();
    QApplication::processEvents();
    QThread::msleep(200);

    if (const auto refusal = uninstall::CheckBeforeRemoval(plan_, places_)) {
        Tip(this, QString::fromStdString(*refusal), QMessageBox::Ok, QMessageBox::Warning);
        finish(1);
        return;
    }

    removing_ = true;
    const uninstall::RemovalResult result =
        uninstall::Remove(plan_, places_, [this](int position, const std::string& line) {
            Label30->setText(QString::fromStdString(line));
            ProgressBar1->setValue(position);
            QThread::msleep(10);
            QApplication::processEvents();
        });
    removing_ = false;

    const uninstall::Outcome outcome = uninstall::DescribeResult(result);
    Tip(this, QString::fromStdString(outcome.text), QMessageBox::Ok,
        outcome.success ? QMessageBox::Question : QMessageBox::Warning);
    // Nothing is started as root, a browser least of all.
    if (outcome.success && !platform::IsAdministrator())
        platform::OpenWebAddress(QString::fromUtf8(build_settings::ProductPage));
    QApplication::processEvents();
    finish(result.failed.empty() ? 0 : 1);
}

} // namespace erasel
