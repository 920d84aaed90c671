#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <vector>

#include "setup/installer.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace setup {

// The set-up wizard: one window of seven pages, exactly one shown at a time. The list of files
// to install and the uninstall list being built live in the installation steps (installer.h),
// and so does the Start-menu step.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(std::vector<PayloadFile> payload, QWidget* parent = nullptr);

    // Pages, in the order the user meets them.
    QWidget* Panel1;   // welcome
    QWidget* Panel1_5; // licence
    QWidget* Panel2;   // destination
    QWidget* Panel3;   // tasks
    QWidget* Panel4;   // ready
    QWidget* Panel5;   // installing
    QWidget* Panel6;   // finish

    QPushButton* WelcomeNext;
    QPushButton* WelcomeCancel;
    QPlainTextEdit* LicenceText;
    QRadioButton* RadioButton1; // "I accept the agreement"
    QRadioButton* RadioButton2; // "I do not accept the agreement"
    QPushButton* LicenceBack;
    QPushButton* LicenceNext;
    QPushButton* LicenceCancel;
    QLineEdit* Edit1; // the install folder
    QPushButton* BrowseButton;
    QPushButton* DestinationBack;
    QPushButton* DestinationNext;
    QPushButton* DestinationCancel;
    QCheckBox* CheckBox1; // desktop icon
    QCheckBox* CheckBox2; // Quick Launch icon
    QPushButton* TasksBack;
    QPushButton* TasksNext;
    QPushButton* TasksCancel;
    QLabel* Label20; // the folder shown on the ready page; Install installs into it
    QLabel* ReadyDesktopIcon;
    QLabel* ReadyQuickLaunchIcon;
    QPushButton* ReadyBack;
    QPushButton* InstallButton;
    QPushButton* ReadyCancel;
    QLabel* FileLabel; // the file just written
    QProgressBar* ProgressBar1;
    QPushButton* InstallingCancel;
    QLabel* FinishFolder; // where the files went, after a fallback
    QCheckBox* CheckBox3; // "Launch Lumaflip"
    QPushButton* FinishButton;

    // Always empty here: there is no 32-bit Program Files folder.
    QString ProgramFilesSuffix;

    void ShowPage(QWidget* page);
    QWidget* CurrentPage() const;

    void WelcomeNextClick();
    void LicenceBackClick();
    void LicenceNextClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void BrowseClick();
    void DestinationBackClick();
    void DestinationNextClick();
    void TasksBackClick();
    void TasksNextClick();
    void ReadyBackClick();
    void InstallClick(); // install_click.cpp
    void FinishClick();
    // The Cancel buttons: ends the program when the user confirms.
    void CancelClick();
    // Yes to "Exit Setup?".
    bool ConfirmExit();

    // Set by a confirmed close during the extraction: the run stops after the current file.
    bool ExitRequested = false;
    bool Installing = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWelcome();
    void buildLicence();
    void buildDestination();
    void buildTasks();
    void buildReady();
    void buildInstalling();
    void buildFinish();
    void installInto(const std::string& folder, bool fallback);
    void exitNow();

    std::vector<PayloadFile> payload_;
    std::vector<QWidget*> pages_;
    std::string installedFolder_; // D of the last successful run, ending in "/"
    bool administrator_;
    bool closing_ = false;
};

// The wizard's message boxes: caption "Tip", through the prompt seam.
QMessageBox::StandardButton Tip(QWidget* parent, const QString& text,
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                QMessageBox::Icon icon = QMessageBox::NoIcon);

} // namespace setup
