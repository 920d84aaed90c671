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
#include <QTimer>
#include <memory>

#include "engine/job/output_settings.h"
#include "platform/prompts.h"
#include "platform/running_loop.h"
#include "ui/app/screenshots.h"
#include "ui/main_window/forms.h"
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
        if (&dialog == Form_wait) return sampling(dialog);
        if (&dialog == RUN_FORM) {
            QTimer::singleShot(0, RUN_FORM, [this] { outputWindow(); });
            return dialog.exec();
        }
        if (&dialog == sure_Form) return question();
        return dialog.exec();
    }

private:
    // The output window with its question over it, where the question appears. Drawn from
    // the two windows, since a screen without a window manager stacks them as it likes.
    void shootQuestion(const QString& name) {
        QApplication::processEvents();
        QPixmap shot = RUN_FORM->grab();
        QPainter painter(&shot);
        painter.drawPixmap(sure_Form->pos() - RUN_FORM->pos(), sure_Form->grab());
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
        const QPixmap shot = RUN_FORM->screen()->grabWindow(0);
        if (!shot.isNull()) ok &= shot.save(QDir(folder_).filePath(name + QStringLiteral(".png")));
    }

    int sampling(QDialog& dialog) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(Form_wait->ProgressBar1, &QProgressBar::valueChanged,
                                 [this, once](int value) {
                                     if (value * 5 < Form_wait->ProgressBar1->maximum() * 2) return;
                                     QObject::disconnect(*once);
                                     shootWindow(Form_wait, QStringLiteral("progress_running"));
                                 });
        return dialog.exec();
    }

    void outputWindow() {
        // Some preview ticks, so that the preview shows a picture.
        platform::PumpFor(400);
        shootWindow(RUN_FORM, QStringLiteral("output_strip"));
        shootScreen(QStringLiteral("output_over_main_window"));
        RUN_FORM->ZUPButton10Click(); // ten fewer at the front
        RUN_FORM->ZUPButton11Click(); // ten more from the tail reserve
        platform::PumpFor(200);
        shootWindow(RUN_FORM, QStringLiteral("output_strip_edited"));

        RUN_FORM->ComboBox1->setCurrentIndex(static_cast<int>(OutputFormat::Png));
        RUN_FORM->RadioButton2->setChecked(true);
        RUN_FORM->Edit1->setText(QStringLiteral(""));
        answer_ = "notice";
        RUN_FORM->ZUPButton1Click(); // "Please select output folder!"

        RUN_FORM->Edit1->setText(QStringLiteral("/proc")); // takes no file from anyone
        answer_ = "failure";
        RUN_FORM->ZUPButton1Click(); // "n files could not be written: <path>: <reason>"

        RUN_FORM->Edit1->setText(output_);
        int names = 0;
        const auto midRun = QObject::connect(RUN_FORM, &TRUN_FORM::OutputNameBuilt, [&] {
            if (++names == 8) shootWindow(RUN_FORM, QStringLiteral("output_running"));
        });
        answer_ = "finished";
        RUN_FORM->ZUPButton1Click(); // writes, then asks to open the folder
        QObject::disconnect(midRun);
        answer_ = "overwrite";
        RUN_FORM->ZUPButton1Click(); // every file exists now
        RUN_FORM->ZUPButton2Click();
    }

    // Shows the question over the output window, takes its picture and answers No or Cancel.
    int question() {
        sure_Form->show();
        sure_Form->raise();
        shootQuestion(QStringLiteral("run_dialog_") + QString::fromLatin1(answer_));
        sure_Form->hide();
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
    Form1->show();
    VideoState& state = Form1->Preview().State;
    state.StartUs = 6000000;
    state.EndUs = 9000000;
    Form1->IPS->setValue(10);
    Form1->RUN_BUTTONClick();
    Form1->hide();
    return prompts.ok;
}
