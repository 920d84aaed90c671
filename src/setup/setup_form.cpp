#include "setup/setup_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/detached_start.h"
#include "platform/prompts.h"
#include "platform/standard_folders.h"
#include "setup/install_folder.h"
#include "setup/install_layout.h"

namespace setup {

TForm1::TForm1(std::vector<PayloadFile> payload, QWidget* parent)
    : QWidget(parent, installer::kWindowFlags), payload_(std::move(payload)),
      administrator_(platform::IsAdministrator()) {
    installer::SetUpWindow(*this, QStringLiteral("Setup-Lumaflip"), 494, 358, Qt::white);

    buildWelcome();
    buildLicence();
    buildDestination();
    buildTasks();
    buildReady();
    buildInstalling();
    buildFinish();
    pages_ = {Panel1, Panel1_5, Panel2, Panel3, Panel4, Panel5, Panel6};

    // A root install offers no desktop icon (there is no one desktop for all users) and starts
    // nothing as root at the end. The Quick Launch lines move up into the desktop's place.
    if (administrator_) {
        CheckBox1->setChecked(false);
        CheckBox1->hide();
        CheckBox2->move(CheckBox1->pos());
        ReadyQuickLaunchIcon->move(ReadyDesktopIcon->pos());
        CheckBox3->setChecked(false);
        CheckBox3->hide();
    }

    connect(WelcomeNext, &QPushButton::clicked, this, &TForm1::WelcomeNextClick);
    connect(LicenceBack, &QPushButton::clicked, this, &TForm1::LicenceBackClick);
    connect(LicenceNext, &QPushButton::clicked, this, &TForm1::LicenceNextClick);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm1::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm1::RadioButton2Click);
    connect(BrowseButton, &QPushButton::clicked, this, &TForm1::BrowseClick);
    connect(DestinationBack, &QPushButton::clicked, this, &TForm1::DestinationBackClick);
    connect(DestinationNext, &QPushButton::clicked, this, &TForm1::DestinationNextClick);
    connect(TasksBack, &QPushButton::clicked, this, &TForm1::TasksBackClick);
    connect(TasksNext, &QPushButton::clicked, this, &TForm1::TasksNextClick);
    connect(ReadyBack, &QPushButton::clicked, this, &TForm1::ReadyBackClick);
    connect(InstallButton, &QPushButton::clicked, this, &TForm1::InstallClick);
    connect(FinishButton, &QPushButton::clicked, this, &TForm1::FinishClick);
    for (QPushButton* cancel :
         {WelcomeCancel, LicenceCancel, DestinationCancel, TasksCancel, ReadyCancel})
        connect(cancel, &QPushButton::clicked, this, &TForm1::CancelClick);
    // The installing page's Cancel does nothing: the run cannot be left half-done by a click.

    ShowPage(Panel1);
}

void TForm1::ShowPage(QWidget* page) {
    for (QWidget* each : pages_)
        if (each != page) each->hide();
    page->move(0, 0);
    page->show();
}

QWidget* TForm1::CurrentPage() const {
    for (QWidget* page : pages_)
        if (page->isVisibleTo(this)) return page;
    return nullptr;
}

void TForm1::WelcomeNextClick() {
    ShowPage(Panel1_5);
}

void TForm1::LicenceBackClick() {
    ShowPage(Panel1);
}

void TForm1::LicenceNextClick() {
    // Every time: a folder chosen earlier gives way to the default again.
    Edit1->setText(QString::fromStdString(DefaultInstallFolder(administrator_)));
    ShowPage(Panel2);
}

void TForm1::RadioButton1Click() {
    LicenceNext->setEnabled(true);
}

void TForm1::RadioButton2Click() {
    LicenceNext->setEnabled(false);
}

void TForm1::BrowseClick() {
    platform::FolderRequest request;
    request.parent = this;
    request.title = QStringLiteral("Select Destination Location:");
    if (const std::optional<QString> folder = platform::Prompts().chooseFolder(request))
        Edit1->setText(*folder);
}

void TForm1::DestinationBackClick() {
    ShowPage(Panel1_5);
}

void TForm1::DestinationNextClick() {
    ShowPage(Panel3);
}

void TForm1::TasksBackClick() {
    ShowPage(Panel2);
}

void TForm1::TasksNextClick() {
    Label20->setText(Edit1->text());
    FileLabel->setText(Edit1->text());
    ReadyDesktopIcon->setVisible(CheckBox1->isChecked());
    ReadyQuickLaunchIcon->setVisible(CheckBox2->isChecked());
    ShowPage(Panel4);
}

void TForm1::ReadyBackClick() {
    ShowPage(Panel3);
}

void TForm1::FinishClick() {
    hide();
    QApplication::processEvents();
    if (CheckBox3->isChecked() && !administrator_ && !installedFolder_.empty()) {
        try {
            platform::StartDetached({installedFolder_ + kConverterName, {}, installedFolder_});
        } catch (const platform::StartError& error) {
            Tip(nullptr, QString::fromStdString(error.what()), QMessageBox::Ok,
                QMessageBox::Critical);
        }
    }
    closing_ = true;
    close();
    // The window was hidden before it closed, so its closing does not count as the last
    // window's: Finish ends the program itself.
    QCoreApplication::quit();
}

bool TForm1::ConfirmExit() {
    return Tip(this,
               QStringLiteral("Exit Setup is not complete\uff0cIf you exit now, the program will "
                              "not be installed.\nYou may run setup again another time to "
                              "complete the installed.\nExit Setup?"),
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TForm1::CancelClick() {
    if (ConfirmExit()) exitNow();
}

void TForm1::exitNow() {
    closing_ = true;
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (closing_ || CurrentPage() == Panel6) {
        event->accept();
        return;
    }
    event->ignore();
    if (!ConfirmExit()) return;
    if (Installing) {
        // The run stops after the file it is writing and takes back what it made; the window
        // closes once it has.
        ExitRequested = true;
        return;
    }
    exitNow();
}

} // namespace setup
