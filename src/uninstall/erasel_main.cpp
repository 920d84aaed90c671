/*
 * Decides which stage of the uninstaller this process is and runs it. The launcher asks for
 * consent, checks that the list belongs to its folder, and starts a private copy of the program
 * with a copy of that list beside it. The worker loads the list next to itself, turns it into a
 * plan and lets TForm1 remove it, then deletes its private folder. Errors met before a window
 * exists go through Refuse, which gives exit code 1.
 */
#include "uninstall/erasel_main.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "platform/detached_start.h"
#include "platform/exe_folder.h"
#include "platform/file_removal.h"
#include "platform/window_frame.h"
#include "setup/install_layout.h"
#include "uninstall/erasel_form.h"
#include "uninstall/launcher.h"

namespace erasel {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

int Refuse(const std::string& reason) {
    Tip(nullptr, QStringLiteral("Uninstall error!\n") + Q(reason), QMessageBox::Ok,
        QMessageBox::Critical);
    return 1;
}

// Shows the window until it closes and returns its exit code.
int RunWindow(TForm1& form) {
    QEventLoop loop;
    // TForm1 emits this from its closeEvent, after the exit code is set, so the value read below
    // is final.
    QObject::connect(&form, &TForm1::finished, &loop, &QEventLoop::quit);
    form.move(platform::CentredOnScreen(form.frameSize()));
    form.show();
    loop.exec();
    return form.ExitCode();
}

int TakeScreenshot(const QString& folder) {
    uninstall::Plan plan;
    TForm1 form(plan, {});
    // Set before show(), which starts the timer: about 12 days, so the removal never begins while
    // the picture is taken.
    form.Timer1->setInterval(1 << 30);
    form.show();
    form.Label30->setText(QStringLiteral("/home/user/Documents/Lumaflip/LibAV/libavcodec.so.59"));
    form.ProgressBar1->setRange(1, 16);
    form.ProgressBar1->setValue(9);
    // Lets the pending show and paint events through before the window is grabbed.
    QApplication::processEvents();
    QDir().mkpath(folder);
    const bool saved = form.grab().save(QDir(folder).filePath(QStringLiteral("erasel.png")));
    form.hide();
    return saved ? 0 : 1;
}

// Compares real paths, so two spellings of one folder agree. A plan without a folder matches
// nothing.
bool NamesItsFolder(const uninstall::Plan& plan, const std::string& folder) {
    return !plan.folder.empty() && platform::RealPath(plan.folder) == platform::RealPath(folder);
}

int RefuseForeignList(const std::string& folder) {
    return Refuse("The uninstall list in \"" + folder + "\" does not name that folder.");
}

int RunLauncher(const std::string& executable, const std::string& image) {
    // Closing the question counts as No, and declining is no error: the exit code is 0.
    if (Tip(nullptr,
            QStringLiteral("Are you sure you want to completely remove Lumaflip and all of it's "
                           "components?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return 0;
    if (uninstall::ConverterRunning()) {
        // The empty plan is never used: with RunningFlag set, the first tick shows its message and
        // finishes with 1.
        TForm1 form({}, {});
        form.RunningFlag = true;
        return RunWindow(form);
    }
    const std::string folder = platform::FolderOf(executable);
    const uninstall::ListLoad load = uninstall::LoadList(folder + setup::kListFileName);
    if (!load.ok) return Refuse(load.reason);
    // The copy works from the list alone; it must be this folder's own list.
    if (!NamesItsFolder(uninstall::MakePlan(load.lines, uninstall::CurrentPlaces()), folder))
        return RefuseForeignList(folder);
    uninstall::PrivateCopy copy;
    try {
        // Hands over the bytes just checked rather than the file's name, so the worker's list is
        // the one that passed, even if the file changes now.
        copy = uninstall::CopyToPrivateFolder(image, load.bytes);
        platform::StartDetached({copy.program, {}, copy.folder});
    } catch (const std::exception& error) {
        // The name is still empty if the copying itself threw, and that has tidied up already.
        // Only a copy that could not be started is left to remove.
        if (!copy.program.empty()) uninstall::RemovePrivateFolder(copy.program);
        return Refuse(error.what());
    }
    return 0;
}

int RunWorker(const std::string& executable) {
    const std::string folder = platform::FolderOf(executable);
    const uninstall::ListLoad load = uninstall::LoadList(folder + setup::kListFileName);
    // Collected rather than returned at once, so that each outcome passes the clean-up at the end.
    int code;
    if (!load.ok) {
        code = Refuse(load.reason);
    } else {
        const uninstall::Places places = uninstall::CurrentPlaces();
        uninstall::Plan plan = uninstall::MakePlan(load.lines, places);
        // Only the launcher's private copy may act on a folder other than the list's own.
        if (!uninstall::RunsFromPrivateFolder(executable) && !NamesItsFolder(plan, folder)) {
            code = RefuseForeignList(folder);
        } else {
            TForm1 form(std::move(plan), places);
            code = RunWindow(form);
        }
    }
    // Does nothing when the program does not run from a private folder, so a worker started
    // elsewhere keeps its files.
    uninstall::RemovePrivateFolder(executable);
    return code;
}

} // namespace

int RunErasel(const std::string& executable, const std::string& image) {
    installer::SetUpApplication(QStringLiteral("Lumaflip Uninstall"), installer::kBodyGrey);

    const QString screenshots = qEnvironmentVariable("LUMAFLIP_SCREENSHOTS");
    // Comes before the choice of stage, so taking a picture neither asks nor removes anything.
    if (!screenshots.isEmpty()) return TakeScreenshot(screenshots);
    if (uninstall::StageFor(executable) == uninstall::Stage::Launcher)
        return RunLauncher(executable, image);
    return RunWorker(executable);
}

} // namespace erasel
