#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <memory>

#include "engine/job/output_settings.h"
#include "platform/prompts.h"
#include "platform/running_loop.h"
#include "ui/app/screenshots.h"
#include "ui/main_window/converter_windows.h"
#include "ui/main_window/preview.h"

// A conversion shown step by step: the progress window while it samples, the output window with
// its strip, while it writes, and the questions of its runs. The prompt seam stands in for the
// user: it takes each picture and answers.

namespace {

class ScreenshotPrompts : public platform::PromptHandler {
public:
    ScreenshotPrompts(QString folder, QString output) : folder_(folder), output_(output) {}

    bool ok = true;

    int execModal(QDialog& dialog) override {
        if (&dialog == progressWindow) return sampling(dialog);
        if (&dialog == outputWindow) {
            QTimer::singleShot(0, outputWindow, [this] { shootOutputWindow(); });
            return dialog.exec();
        }
        if (&dialog == messageDialog) return question();
        return dialog.exec();
    }

private:
    // The output window with its question over it, where the question appears. Drawn from
    // the two windows, since a screen without a window manager stacks them as it likes.
    void shootQuestion(const QString& name) {
        QApplication::processEvents();
        QPixmap shot = outputWindow->grab();
        QPainter painter(&shot);
        painter.drawPixmap(messageDialog->pos() - outputWindow->pos(), messageDialog->grab());
        painter.end();
        ok &= shot.save(QDir(folder_).filePath(name + QStringLiteral(".png")));
    }
    void shootWindow(QWidget* window, const QString& name) {
        QApplication::processEvents();
        ok &= window->grab().save(QDir(folder_).filePath(name + QStringLiteral(".png")));
    }

    // The whole screen as it is seen, the main window behind the output window; platforms
    // without a screen to read give no picture.
    void shootScreen(const QString& name) {
        QApplication::processEvents();
        const QPixmap shot = outputWindow->screen()->grabWindow(0);
        if (!shot.isNull()) ok &= shot.save(QDir(folder_).filePath(name + QStringLiteral(".png")));
    }

    int sampling(QDialog& dialog) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(
            progressWindow->progressBar, &QProgressBar::valueChanged, [this, once](int value) {
                if (value * 5 < progressWindow->progressBar->maximum() * 2) return;
                QObject::disconnect(*once);
                shootWindow(progressWindow, QStringLiteral("progress_running"));
            });
        return dialog.exec();
    }

    void shootOutputWindow() {
        // Some preview ticks, so that the preview shows a picture.
        platform::PumpFor(400);
        shootWindow(outputWindow, QStringLiteral("output_strip"));
        shootScreen(QStringLiteral("output_over_main_window"));
        outputWindow->removeTenStartFramesButtonClick(); // ten fewer at the front
        outputWindow->addTenEndFramesButtonClick();      // ten more from the tail reserve
        platform::PumpFor(200);
        shootWindow(outputWindow, QStringLiteral("output_strip_edited"));
        // A caption in three scripts over the preview; the runs below go without it.
        outputWindow->captionEdit->setText(
            QStringLiteral("Hello \u0645\u0631\u062D\u0628\u0627 \u4F60\u597D"));
        outputWindow->captionSize->setValue(96);
        outputWindow->SetCaptionColour(QColor(255, 220, 0));
        platform::PumpFor(200);
        shootWindow(outputWindow, QStringLiteral("output_caption"));
        outputWindow->captionEdit->clear();
        outputWindow->captionSize->setValue(0);

        outputWindow->formatList->setCurrentIndex(static_cast<int>(OutputFormat::Png));
        outputWindow->toFolderOption->setChecked(true);
        outputWindow->folderEdit->setText(QStringLiteral(""));
        answer_ = "notice";
        outputWindow->startButtonClick(); // "Please select output folder!"

        outputWindow->folderEdit->setText(QStringLiteral("/proc")); // takes no file from anyone
        answer_ = "failure";
        outputWindow->startButtonClick(); // "n files could not be written: <path>: <reason>"

        outputWindow->folderEdit->setText(output_);
        int names = 0;
        const auto midRun = QObject::connect(outputWindow, &OutputWindow::OutputNameBuilt, [&] {
            if (++names == 8) shootWindow(outputWindow, QStringLiteral("output_running"));
        });
        answer_ = "finished";
        outputWindow->startButtonClick(); // writes, then asks to open the folder
        QObject::disconnect(midRun);
        answer_ = "overwrite";
        outputWindow->startButtonClick(); // every file exists now
        outputWindow->closeButtonClick();
    }

    // Shows the question over the output window, takes its picture and answers No or Cancel.
    int question() {
        messageDialog->show();
        messageDialog->raise();
        shootQuestion(QStringLiteral("run_dialog_") + QString::fromLatin1(answer_));
        messageDialog->hide();
        DialogYes = 0;
        DialogYesToAll = 0;
        DialogCancelled = DialogMode == 2 ? 1 : 0;
        return QDialog::Rejected;
    }

    QString folder_;
    QString output_;
    const char* answer_ = "";
};

} // namespace

bool RunScreenshots(const QString& video, const QString& folder) {
    ScreenshotPrompts prompts(folder, QFileInfo(video).absolutePath() + QStringLiteral("/out"));
    platform::ScopedPromptHandler scoped(&prompts);
    mainWindow->show();
    VideoState& state = mainWindow->Preview().State;
    state.StartUs = 6000000;
    state.EndUs = 9000000;
    mainWindow->IPS->setValue(10);
    mainWindow->RUN_BUTTONClick();
    mainWindow->hide();
    return prompts.ok;
}
