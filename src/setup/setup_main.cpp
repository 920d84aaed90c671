/*
 * Runs the wizard, either for a user or by itself to take pictures. Both ways run inside
 * app.exec(); for pictures, a zero timer starts TakeScreenshots there, which calls the form's
 * click handlers in page order and finishes through FinishClick. The exit code is then 0 only if
 * each picture was saved and the finish page was reached.
 */
#include "setup/setup_main.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

#include "platform/prompts.h"
#include "platform/window_frame.h"
#include "setup/installer_window.h"
#include "setup/setup_form.h"

namespace setup {

namespace {

// Nobody is there to answer during a screenshot run: every question gets its default answer
// and is written to the error output instead.
class UnattendedPrompts : public platform::PromptHandler {
public:
    // A Yes/No question is answered No; a box without a No button gets Ok.
    QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
        std::fprintf(stderr, "setup: %s\n", qPrintable(request.text));
        return request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
    std::optional<QString> chooseFolder(const platform::FolderRequest&) override { return {}; }
};

bool Save(TForm1& form, const QString& folder, const QString& name) {
    QApplication::processEvents();
    return form.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

int TakeScreenshots(TForm1& form, const QString& folder) {
    QDir().mkpath(folder);
    UnattendedPrompts prompts;
    platform::ScopedPromptHandler scoped(&prompts);
    form.show();
    bool ok = Save(form, folder, QStringLiteral("setup_1_welcome"));
    form.WelcomeNextClick();
    // setChecked does not emit clicked, so the handler that enables Next is called by hand.
    form.RadioButton1->setChecked(true);
    form.RadioButton1Click();
    ok &= Save(form, folder, QStringLiteral("setup_2_licence"));
    form.LicenceNextClick();
    ok &= Save(form, folder, QStringLiteral("setup_3_destination"));
    form.DestinationNextClick();
    ok &= Save(form, folder, QStringLiteral("setup_4_tasks"));
    form.TasksNextClick();
    ok &= Save(form, folder, QStringLiteral("setup_5_ready"));

    // The installing page is taken in the middle of the run, from inside its event loop.
    bool installingSaved = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A failed save leaves the flag false, so the next tick tries again.
        if (installingSaved || form.ProgressBar1->value() < 3) return;
        installingSaved = form.grab().save(QDir(folder).filePath("setup_6_installing.png"));
    });
    watch.start(5);
    form.InstallClick();
    watch.stop();
    ok &= installingSaved;
    if (form.CurrentPage() != form.Panel6) {
        std::fprintf(stderr, "setup: the installation did not reach the finish page\n");
        return 1;
    }
    ok &= Save(form, folder, QStringLiteral("setup_7_finish"));
    // Unticked, so that FinishClick does not launch the installed program.
    form.CheckBox3->setChecked(false);
    form.FinishClick();
    return ok ? 0 : 1;
}

} // namespace

int RunSetup(QApplication& app, std::vector<PayloadFile> payload) {
    installer::SetUpApplication(QStringLiteral("SETUP-LUMAFLIP"), Qt::white);

    TForm1 form(std::move(payload));
    form.move(platform::CentredOnScreen(form.frameSize()));
    const QString screenshots = qEnvironmentVariable("LUMAFLIP_SCREENSHOTS");
    if (!screenshots.isEmpty()) {
        // Inside the event loop, as a user's run goes: Finish alone must end it.
        int code = 1;
        QTimer::singleShot(0, &form, [&] {
            code = TakeScreenshots(form, screenshots);
            // Still visible means TakeScreenshots returned before FinishClick, so nothing else
            // would end the loop.
            if (form.isVisible()) app.exit(code);
        });
        const int loopCode = app.exec();
        // FinishClick quits with 0, so a failed picture has to be reported from `code`.
        return code != 0 ? code : loopCode;
    }
    form.show();
    return app.exec();
}

} // namespace setup
