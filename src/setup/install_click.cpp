// The ready page's Install: checks the folder, runs the installation steps on the installing
// page and moves on to the finish page, or back to the destination page with a message.

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QThread>

#include "build_settings.h"
#include "platform/file_removal.h"
#include "platform/standard_folders.h"
#include "setup/install_folder.h"
#include "setup/setup_form.h"
#include "skin/skin.h"

namespace setup {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The PNG is encoded in memory, as the installer takes the icon as bytes and writes the file
// itself.
std::string IconPng() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    skin::AppIcon(256).save(&buffer, "PNG");
    return bytes.toStdString();
}

// The installing page follows the run.
class PageObserver : public InstallObserver {
public:
    explicit PageObserver(TForm1& form) : form_(form) {}
    void started(int count) override {
        // The upper end is at least 1, so an empty payload still gives a valid range. File numbers
        // start at 1 as well.
        form_.ProgressBar1->setRange(1, std::max(count, 1));
        form_.ProgressBar1->setValue(1);
    }
    // The run occupies the thread that handles events, so they are let through here. The installer
    // asks stopRequested right afterwards and sees a request made by one of those handlers.
    void beforeFile() override { QApplication::processEvents(); }
    void fileWritten(int n, const std::string& fullName) override {
        form_.FileLabel->setText(Q(fullName));
        form_.ProgressBar1->setValue(n);
        QApplication::processEvents();
        // Only paces the display, so each name can be seen.
        QThread::msleep(18);
    }
    bool stopRequested() override { return form_.ExitRequested; }
    // A beep is enough here, as the installation goes on without the desktop icon.
    void desktopEntryFailed() override { QApplication::beep(); }
    void startMenuFolderFailed() override {
        Tip(&form_, QStringLiteral("Error! Can not create Start Menu Folder!"), QMessageBox::Ok,
            QMessageBox::Critical);
    }

private:
    TForm1& form_;
};

const QString kExtractionFailed =
    QStringLiteral("An installation error has occurred. This may be caused by\n"
                   "corrupted/damaged setup file, or insufficient privileges.\n"
                   "Software will auto choosing another installation directory\n"
                   "to continue.\n"
                   "\n"
                   "If you still would like to install to original folder,\n"
                   "please ensure you run the installer with administrator\n"
                   "privileges (right click and select Run as administrator).");

} // namespace

// Two things can send the user back to the destination page before anything is written: a refused
// folder, or a No to the question about an earlier installation. After that, installInto handles
// the outcomes, and exceptions end in the handler below.
void TForm1::InstallClick() {
    try {
        const FolderCheck check = CheckInstallFolder(Label20->text().toStdString());
        if (!check.error.empty()) {
            ShowPage(Panel2);
            Tip(this, Q(check.error), QMessageBox::Ok, QMessageBox::Critical);
            return;
        }
        const std::optional<std::string> recorded = RecordedInstallFolder();
        // The recorded folder was stored with a trailing "/", so it is normalised before the
        // comparison. Installing again into "/opt/Lumaflip/" therefore asks nothing when the
        // checked folder is "/opt/Lumaflip".
        if (recorded && !recorded->empty() && platform::NormalPath(*recorded) != check.folder) {
            const QString question =
                QStringLiteral("Lumaflip is already installed in \"%1\".\nInstall it into \"%2\" "
                               "as well?\nThe uninstall entry will then name the new folder.")
                    .arg(Q(platform::NormalPath(*recorded)), Q(check.folder));
            if (Tip(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) !=
                QMessageBox::Yes) {
                ShowPage(Panel2);
                return;
            }
        }
        installInto(check.folder, false);
    } catch (const std::exception& error) {
        // An exception leaves installInto before it clears the flag, so it is cleared here too.
        Installing = false;
        ShowPage(Panel2);
        Tip(this, Q(error.what()), QMessageBox::Ok, QMessageBox::Critical);
    }
}

// Runs one installation and turns its outcome into a page. `fallback` marks the second attempt,
// which stops a failing fallback folder from starting a third.
void TForm1::installInto(const std::string& folder, bool fallback) {
    ShowPage(Panel5);
    InstallRequest request;
    request.folder = folder;
    request.desktopIcon = CheckBox1->isChecked();
    // This choice puts the menu group into the system's folder and also turns the desktop icon
    // off, whatever the checkbox says.
    request.allUsers = administrator_;
    request.iconBytes = IconPng();
    request.publisher = build_settings::Publisher;
    request.productPage = build_settings::ProductPage;
    PageObserver observer(*this);
    // Set just for the length of the run, during which the observer lets other handlers in.
    Installing = true;
    const InstallResult result = Install(payload_, request, observer);
    Installing = false;

    const QString fallbackFolder = Q(FallbackInstallFolder());
    switch (result.outcome) {
    case InstallOutcome::Installed:
        installedFolder_ = result.folder;
        // The user did not pick this folder, so the finish page names it.
        if (fallback) {
            FinishFolder->setText(QStringLiteral("The files were installed in:\n") +
                                  Q(result.folder));
            FinishFolder->show();
        }
        ShowPage(Panel6);
        return;
    // Install has already taken its files back when it reports a stop.
    case InstallOutcome::Stopped: exitNow(); return;
    case InstallOutcome::FolderFailed:
        // On a first attempt the user gets to choose again. A fallback folder that cannot be made
        // leads to the general message at the end instead.
        if (!fallback) {
            ShowPage(Panel2);
            Tip(this,
                QStringLiteral("Create folder failed ! \nPlease check your system "
                               "privileges,if you don't convinced that,you can setup to "
                               "recommended directory.\n\n") +
                    Q(result.error),
                QMessageBox::Ok, QMessageBox::Critical);
            if (!administrator_) Edit1->setText(Q(DefaultInstallFolder(false)));
            return;
        }
        break;
    case InstallOutcome::Failed:
        // An administrator's install moves, once and without asking, to the documents folder.
        if (administrator_ && !fallback) {
            // The fields are changed before the second run so that they name the folder it uses.
            // That folder goes straight to installInto, without CheckInstallFolder or the question
            // about an earlier installation.
            Edit1->setText(fallbackFolder);
            Label20->setText(fallbackFolder);
            FileLabel->setText(fallbackFolder);
            installInto(fallbackFolder.toStdString(), true);
            return;
        }
        break;
    }
    // Reached when a run without administrator rights fails, or when the fallback attempt fails
    // too. The fallback folder is then only filled in below; no further run starts from here.
    ShowPage(Panel2);
    Tip(this, kExtractionFailed + QStringLiteral("\n\n") + Q(result.error), QMessageBox::Ok,
        QMessageBox::Critical);
    Edit1->setText(fallbackFolder);
}

} // namespace setup
