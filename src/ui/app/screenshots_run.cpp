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
#include <QToolButton>
#include <memory>

#include "engine/job/output_settings.h"
#include "platform/prompts.h"
#include "platform/running_loop.h"
#include "ui/app/converter_windows.h"
#include "ui/app/screenshots.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/preview.h"
#include "ui/output_window/caption_panel.h"
#include "ui/output_window/destination_panel.h"
#include "ui/output_window/format_options_panel.h"
#include "ui/output_window/run_control_panel.h"
#include "ui/output_window/speed_order_panel.h"
#include "ui/output_window/strip_panel.h"

// A conversion shown step by step: the progress window while it samples, the output window with
// its strip, while it writes, and the questions of its runs. The prompt seam stands in for the
// user: it takes each picture and answers.

namespace {

class ScreenshotPrompts : public platform::PromptHandler {
public:
    ScreenshotPrompts(ConverterWindows& windows, QString folder, QString output)
        : windows(windows), folder_(folder), output_(output) {}

    bool ok = true;

    int execModal(QDialog& dialog) override {
        if (&dialog == &windows.Progress()) return sampling(dialog);
        if (&dialog == &windows.Output()) {
            QTimer::singleShot(0, &windows.Output(), [this] { shootOutputWindow(); });
            return dialog.exec();
        }
        if (&dialog == &windows.Message()) return question();
        return dialog.exec();
    }

private:
    ConverterWindows& windows;

    // The output window with its question over it, where the question appears. Drawn from
    // the two windows, since a screen without a window manager stacks them as it likes.
    void shootQuestion(const QString& name) {
        QApplication::processEvents();
        QPixmap shot = windows.Output().grab();
        QPainter painter(&shot);
        painter.drawPixmap(windows.Message().pos() - windows.Output().pos(),
                           windows.Message().grab());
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
        const QPixmap shot = windows.Output().screen()->grabWindow(0);
        if (!shot.isNull()) ok &= shot.save(QDir(folder_).filePath(name + QStringLiteral(".png")));
    }

    int sampling(QDialog& dialog) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(
            windows.Progress().progressBar, &QProgressBar::valueChanged, [this, once](int value) {
                if (value * 5 < windows.Progress().progressBar->maximum() * 2) return;
                QObject::disconnect(*once);
                shootWindow(&windows.Progress(), QStringLiteral("progress_running"));
            });
        return dialog.exec();
    }

    void shootOutputWindow() {
        // Some preview ticks, so that the preview shows a picture.
        platform::PumpFor(400);
        shootWindow(&windows.Output(), QStringLiteral("output_strip"));
        shootScreen(QStringLiteral("output_over_main_window"));
        windows.Output().Strip().Edit(skin::FrameEdit::RemoveTenFront); // ten fewer at the front
        windows.Output().Strip().Edit(skin::FrameEdit::AddTenEnd); // ten more from the tail reserve
        platform::PumpFor(200);
        shootWindow(&windows.Output(), QStringLiteral("output_strip_edited"));
        // Twice as fast, forward and back; then as it was for the runs.
        windows.Output().SpeedOrder().ChooseSpeed(6);
        windows.Output().SpeedOrder().BoomerangButton()->click();
        platform::PumpFor(300);
        shootWindow(&windows.Output(), QStringLiteral("output_boomerang_speed"));
        windows.Output().SpeedOrder().BoomerangButton()->click();
        windows.Output().SpeedOrder().ChooseSpeed(kNormalSpeed);
        // A caption in three scripts over the preview; the runs below go without it.
        windows.Output().Caption().SetText(
            QStringLiteral("Hello \u0645\u0631\u062D\u0628\u0627 \u4F60\u597D"));
        windows.Output().Caption().SetSizePx(96);
        windows.Output().Caption().SetColour(QColor(255, 220, 0));
        platform::PumpFor(200);
        shootWindow(&windows.Output(), QStringLiteral("output_caption"));
        windows.Output().Caption().SetText({});
        windows.Output().Caption().SetSizePx(0);

        windows.Output().FormatOptions().ChooseFormat(OutputFormat::Png);
        windows.Output().Destination().SetToFolder(true);
        windows.Output().Destination().SetFolder(QStringLiteral(""));
        answer_ = "notice";
        windows.Output().RunControl().PressStart(); // "Please select output folder!"

        windows.Output().Destination().SetFolder(
            QStringLiteral("/proc")); // takes no file from anyone
        answer_ = "failure";
        windows.Output()
            .RunControl()
            .PressStart(); // "n files could not be written: <path>: <reason>"

        windows.Output().Destination().SetFolder(output_);
        int names = 0;
        const auto midRun =
            QObject::connect(&windows.Output(), &OutputWindow::OutputNameBuilt, [&] {
                if (++names == 8) shootWindow(&windows.Output(), QStringLiteral("output_running"));
            });
        answer_ = "finished";
        windows.Output().RunControl().PressStart(); // writes, then asks to open the folder
        QObject::disconnect(midRun);
        answer_ = "overwrite";
        windows.Output().RunControl().PressStart(); // every file exists now
        windows.Output().RunControl().PressClose();
    }

    // Shows the question over the output window, takes its picture and answers No or Cancel.
    int question() {
        windows.Message().show();
        windows.Message().raise();
        shootQuestion(QStringLiteral("run_dialog_") + QString::fromLatin1(answer_));
        windows.Message().hide();
        windows.Message().Choose(windows.Message().Kind() == MessageKind::Overwrite
                                     ? MessageAnswer::Cancel
                                     : MessageAnswer::No);
        return QDialog::Rejected;
    }

    QString folder_;
    QString output_;
    const char* answer_ = "";
};

} // namespace

bool RunScreenshots(ConverterWindows& windows, const QString& video, const QString& folder) {
    ScreenshotPrompts prompts(windows, folder,
                              QFileInfo(video).absolutePath() + QStringLiteral("/out"));
    platform::ScopedPromptHandler scoped(&prompts);
    windows.Main().show();
    VideoState& state = windows.Main().Preview().State;
    state.StartUs = 6000000;
    state.EndUs = 9000000;
    windows.Main().Sampling().SetImagesPerSecond(10);
    windows.Main().RunButtonClick();
    windows.Main().hide();
    return prompts.ok;
}
