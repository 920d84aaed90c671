/*
 * Drives the setup window through its pages and checks what it shows, asks, writes and starts. The
 * tests build the form on a fake payload in a sandbox of folders, while the fixture's scoped
 * guards send prompts to a queue of prepared replies and program starts to a recorder. A test
 * therefore loads its replies before the click that needs them, then reads the current page, the
 * recorded questions and the disk. Tests of refused, failed or cancelled installs also compare
 * snapshots of the sandbox, where an empty difference means nothing was left behind.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <deque>
#include <filesystem>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "platform/detached_start.h"
#include "platform/key_store.h"
#include "platform/prompts.h"
#include "setup/install_layout.h"
#include "setup/setup_form.h"

namespace fs = std::filesystem;

namespace {

// Compared whole, behind the title "Tip|", so spelling, line breaks and the full-width comma all
// count. That comma is outside ASCII, hence the decoding from UTF-8.
const QString kExitQuestion = QString::fromUtf8(
    "Exit Setup is not complete，If you exit now, the program will not be installed.\n"
    "You may run setup again another time to complete the installed.\nExit Setup?");

// Answers prompts as a user would, from a queue; records what was asked.
struct Answers : platform::PromptHandler {
    QStringList asked;
    // Taken from the front, one per message. Tests assign a whole new queue, which also drops
    // replies left unused.
    std::deque<QMessageBox::StandardButton> replies;
    // Unset stands for a user who cancels the picker. The value is not used up, so repeated calls
    // return it until a test changes it.
    std::optional<QString> folder;
    QString folderTitle;
    QMessageBox::StandardButton message(const platform::MessageRequest& request) override {
        asked << request.title + "|" + request.text;
        if (replies.empty()) return QMessageBox::Ok;
        const auto reply = replies.front();
        replies.pop_front();
        return reply;
    }
    // Picking a folder leaves asked and replies alone, so tests that count questions do not count
    // the picker.
    std::optional<QString> chooseFolder(const platform::FolderRequest& request) override {
        folderTitle = request.title;
        return folder;
    }
};

// Keeps each request whole, so a test can check the program, its arguments and its working folder
// without a process being launched.
struct Recording : platform::Starter {
    std::vector<platform::DetachedStart> started;
    void start(const platform::DetachedStart& request) override { started.push_back(request); }
};

// Member order matters: answers and starter come before the guards that hold their addresses, so
// they are built first and destroyed last. Forms are locals of the test bodies and are gone before
// any of these members.
class SetupFormTest : public ::testing::Test {
protected:
    // Ordinary user unless a test says otherwise; the administrator tests switch this before they
    // build a form, since the form's defaults depend on it.
    void SetUp() override { box.SetAdministrator(false); }
    // Shown at once because isVisible() on a child is true only when its window is visible too.
    std::unique_ptr<setup::TForm1> makeForm() {
        auto form = std::make_unique<setup::TForm1>(payload.files);
        form->show();
        return form;
    }
    // From the welcome page to the ready page with the given folder.
    void walkToReady(setup::TForm1& form, const QString& folder) {
        // Calls the page handlers directly instead of clicking their buttons; the handlers do not
        // check which page is showing, so callers start from the welcome page.
        form.WelcomeNextClick();
        form.RadioButton1->click();
        form.LicenceNextClick();
        // Must come after the licence step: entering the destination page from there writes the
        // default folder into the field and would wipe an earlier text.
        form.Edit1->setText(folder);
        form.DestinationNextClick();
        form.TasksNextClick();
    }

    Sandbox box;
    FakePayload payload;
    Answers answers;
    // Installed for the life of the fixture, so forms built in a test body find the handler in
    // place.
    platform::ScopedPromptHandler scopedPrompts{&answers};
    Recording starter;
    platform::ScopedStarter scopedStarter{&starter};
};

// Walks forwards and backwards with real button clicks, to prove the buttons are wired to their
// handlers and to see which choices survive a step back.
TEST_F(SetupFormTest, PagesFollowTheButtonsAndTheDefaultFolderComesBack) {
    auto form = makeForm();
    EXPECT_EQ(form->windowTitle(), "Setup-Lumaflip");
    EXPECT_EQ(form->size(), QSize(494, 358));
    EXPECT_EQ(form->CurrentPage(), form->Panel1);
    form->WelcomeNext->click();
    EXPECT_EQ(form->CurrentPage(), form->Panel1_5);
    // Nothing is accepted at first: the refusing choice is preselected and Next stays off until
    // the other is clicked.
    EXPECT_FALSE(form->LicenceNext->isEnabled());
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_TRUE(form->LicenceText->isReadOnly());
    EXPECT_TRUE(form->LicenceText->toPlainText().contains("GNU GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE(form->LicenceText->toPlainText().contains("either version 3 of the License, or"));
    form->RadioButton1->click();
    EXPECT_TRUE(form->LicenceNext->isEnabled());
    form->LicenceBack->click();
    form->WelcomeNext->click();
    EXPECT_TRUE(form->LicenceNext->isEnabled()); // the choice survives going back
    form->RadioButton2->click();
    EXPECT_FALSE(form->LicenceNext->isEnabled());
    form->RadioButton1->click();
    form->LicenceNext->click();
    EXPECT_EQ(form->CurrentPage(), form->Panel2);
    EXPECT_EQ(form->Edit1->text().toStdString(), box.documents + "/Lumaflip");

    answers.folder = QStringLiteral("/srv/chosen folder");
    form->BrowseButton->click();
    EXPECT_EQ(answers.folderTitle, "Select Destination Location:");
    EXPECT_EQ(form->Edit1->text(), "/srv/chosen folder");
    // A cancelled picker must leave the folder chosen before in the field.
    answers.folder.reset();
    form->BrowseButton->click();
    EXPECT_EQ(form->Edit1->text(), "/srv/chosen folder");
    // Going back and coming forward again drops the picked folder and restores the default.
    form->DestinationBack->click();
    form->LicenceNext->click();
    EXPECT_EQ(form->Edit1->text().toStdString(), box.documents + "/Lumaflip");

    // Next accepts any text here; unfit folders are refused later, when the install starts.
    form->Edit1->setText(QStringLiteral("relative, not checked yet"));
    form->DestinationNext->click();
    EXPECT_EQ(form->CurrentPage(), form->Panel3);
    form->CheckBox1->setChecked(false);
    form->CheckBox2->setChecked(false);
    form->TasksNext->click();
    EXPECT_EQ(form->CurrentPage(), form->Panel4);
    EXPECT_EQ(form->Label20->text(), "relative, not checked yet");
    // The ready page lists just the icons that were ticked, and is brought up to date each time it
    // is entered, as ticking one box after a step back shows below.
    EXPECT_FALSE(form->ReadyDesktopIcon->isVisible());
    EXPECT_FALSE(form->ReadyQuickLaunchIcon->isVisible());
    form->ReadyBack->click();
    form->CheckBox2->setChecked(true);
    form->TasksNext->click();
    EXPECT_TRUE(form->ReadyQuickLaunchIcon->isVisible());
    form->ReadyBack->click();
    form->TasksBack->click();
    EXPECT_EQ(form->CurrentPage(), form->Panel2);
    EXPECT_TRUE(answers.asked.isEmpty());
}

// Answers No to both ways out of each page before the install, and expects the window to stay.
TEST_F(SetupFormTest, LeavingAsksFirstExceptOnTheFinishPage) {
    auto form = makeForm();
    QPushButton* cancels[] = {form->WelcomeCancel, form->LicenceCancel, form->DestinationCancel,
                              form->TasksCancel, form->ReadyCancel};
    QWidget* pages[] = {form->Panel1, form->Panel1_5, form->Panel2, form->Panel3, form->Panel4};
    for (int i = 0; i < 5; ++i) {
        form->ShowPage(pages[i]);
        // Set again before each attempt, as the reply is used up by one question; a dry queue
        // would answer OK instead of No.
        answers.replies = {QMessageBox::No};
        cancels[i]->click();
        EXPECT_TRUE(form->isVisible()) << i;
        answers.replies = {QMessageBox::No};
        form->close();
        EXPECT_TRUE(form->isVisible()) << i;
    }
    // Five pages, each left once by Cancel and once by closing the window, give 5 x 2 = 10
    // questions.
    EXPECT_EQ(answers.asked.size(), 10);
    EXPECT_EQ(answers.asked.front(), "Tip|" + kExitQuestion);

    // The installing page's Cancel does nothing; its close button still asks.
    form->ShowPage(form->Panel5);
    form->InstallingCancel->click();
    EXPECT_EQ(answers.asked.size(), 10);
    answers.replies = {QMessageBox::No};
    form->close();
    EXPECT_EQ(answers.asked.size(), 11);

    // Yes lets the window go and is question 12, after the ten above and the one on the installing
    // page. The finish page below must not add a thirteenth.
    answers.replies = {QMessageBox::Yes};
    form->ShowPage(form->Panel3);
    form->TasksCancel->click();
    EXPECT_FALSE(form->isVisible());

    auto finished = makeForm();
    finished->ShowPage(finished->Panel6);
    finished->close();
    EXPECT_FALSE(finished->isVisible());
    EXPECT_EQ(answers.asked.size(), 12);
    // Closing the finish page by its window button starts nothing, unlike its Finish button in the
    // next test.
    EXPECT_TRUE(starter.started.empty());
}

// The folder is typed with a leading ~, and the paths checked below show that it is expanded to
// the user's own documents folder.
TEST_F(SetupFormTest, AnInstallEndsOnTheFinishPageWhichStartsTheConverter) {
    auto form = makeForm();
    const std::string d = box.documents + "/My Lumaflip/";
    walkToReady(*form, QString::fromStdString("~/Documents/My Lumaflip"));
    form->InstallButton->click();
    // The install has run to its end by the time click() returns. On failure the recorded
    // questions are printed, as they tell why it stopped.
    ASSERT_EQ(form->CurrentPage(), form->Panel6) << answers.asked.join("\n").toStdString();
    EXPECT_TRUE(answers.asked.isEmpty());
    // The folder is named on the finish page when the install had to move elsewhere, which did not
    // happen here.
    EXPECT_FALSE(form->FinishFolder->isVisible());
    EXPECT_TRUE(fs::exists(d + "Uninstall.txt"));
    EXPECT_EQ(form->FileLabel->text().toStdString(), d + payload.files.back().name);
    // The bar counts files, one step each, so a full run ends at the payload's size.
    EXPECT_EQ(form->ProgressBar1->value(), int(payload.files.size()));
    EXPECT_TRUE(form->CheckBox3->isVisible());
    form->FinishButton->click();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, d + "Lumaflip");
    EXPECT_TRUE(starter.started[0].arguments.empty());
    // The program starts in its own folder, given with the closing slash that d carries.
    EXPECT_EQ(starter.started[0].folder, d);
}

// An administrator gets a system-wide default folder and shared menu entries, no desktop icon, and
// no offer to start the program at the end.
TEST_F(SetupFormTest, AnAdministratorInstallsForEveryoneAndStartsNothing) {
    box.SetAdministrator(true);
    auto form = makeForm();
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_FALSE(form->CheckBox1->isVisibleTo(form.get()));
    form->WelcomeNextClick();
    form->RadioButton1->click();
    form->LicenceNextClick();
    EXPECT_EQ(form->Edit1->text().toStdString(), box.system + "/opt/Lumaflip");
    form->DestinationNextClick();
    form->TasksNextClick();
    EXPECT_FALSE(form->ReadyDesktopIcon->isVisible());
    form->InstallClick();
    ASSERT_EQ(form->CurrentPage(), form->Panel6);
    EXPECT_TRUE(fs::exists(box.system + "/usr/local/share/applications/Lumaflip/Lumaflip.desktop"));
    EXPECT_FALSE(fs::exists(box.desktop + "/Lumaflip.desktop"));
    EXPECT_FALSE(form->CheckBox3->isVisibleTo(form.get()));
    form->FinishClick();
    EXPECT_TRUE(starter.started.empty());
}

// Tries a system folder, a relative path and the documents folder itself. Each passes the page
// walk and is refused by InstallClick with one message.
TEST_F(SetupFormTest, UnfitFoldersAreRefusedOnTheDestinationPage) {
    auto form = makeForm();
    // Taken after the form is built, so the comparison covers the install attempts alone.
    const TreeSnapshot before = Snapshot(box.root);
    for (const QString& folder : {QStringLiteral("/usr"), QStringLiteral("Lumaflip"),
                                  QString::fromStdString(box.documents)}) {
        walkToReady(*form, folder);
        // Cleared for each folder, so the count of one below belongs to this attempt.
        answers.asked.clear();
        form->InstallClick();
        EXPECT_EQ(form->CurrentPage(), form->Panel2) << folder.toStdString();
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_TRUE(answers.asked[0].startsWith("Tip|")) << answers.asked[0].toStdString();
        form->ShowPage(form->Panel1);
    }
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

TEST_F(SetupFormTest, InstallingElsewhereThanTheRecordedFolderAsksFirst) {
    auto first = makeForm();
    walkToReady(*first, QString::fromStdString(box.documents + "/First"));
    first->InstallClick();
    ASSERT_EQ(first->CurrentPage(), first->Panel6);

    auto second = makeForm();
    walkToReady(*second, QString::fromStdString(box.documents + "/Second"));
    answers.replies = {QMessageBox::No};
    second->InstallClick();
    ASSERT_EQ(answers.asked.size(), 1);
    // The question quotes the old folder without its closing slash, though the record itself is
    // kept with one, as the check of RecordedInstallFolder below shows.
    EXPECT_TRUE(
        answers.asked[0].contains(QString::fromStdString("\"" + box.documents + "/First\"")));
    EXPECT_EQ(second->CurrentPage(), second->Panel2);
    EXPECT_FALSE(fs::exists(box.documents + "/Second"));

    // The refusal left the form on the destination page with its folder still in the field, so two
    // steps lead back to the ready page.
    second->DestinationNextClick();
    second->TasksNextClick();
    answers.replies = {QMessageBox::Yes};
    second->InstallClick();
    EXPECT_EQ(second->CurrentPage(), second->Panel6);
    EXPECT_EQ(setup::RecordedInstallFolder(), box.documents + "/Second/");

    // The same folder again is a plain reinstall.
    auto third = makeForm();
    // Typed with the closing slash this time, which must count as the same folder as the record.
    walkToReady(*third, QString::fromStdString(box.documents + "/Second/"));
    answers.asked.clear();
    third->InstallClick();
    EXPECT_EQ(third->CurrentPage(), third->Panel6);
    EXPECT_TRUE(answers.asked.isEmpty());
}

// A folder whose library folder is a link makes every write fail there.
void Trap(const std::string& folder, const Sandbox& box) {
    // Call it before taking a snapshot, as it changes the tree itself. The link's target exists
    // and lies inside the sandbox, so a file written through the link would show up in the
    // comparison.
    fs::create_directories(folder);
    fs::create_directories(box.root + "/elsewhere");
    fs::create_directory_symlink(box.root + "/elsewhere", folder + "/LibAV");
}

TEST_F(SetupFormTest, AUsersFailedInstallSaysSoAndOffersTheOtherFolder) {
    Trap(box.documents + "/Trapped", box);
    auto form = makeForm();
    const TreeSnapshot before = Snapshot(box.root);
    walkToReady(*form, QString::fromStdString(box.documents + "/Trapped"));
    form->InstallClick();
    EXPECT_EQ(form->CurrentPage(), form->Panel2);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(answers.asked[0].startsWith(
        "Tip|An installation error has occurred. This may be caused by\n"))
        << answers.asked[0].toStdString();
    EXPECT_TRUE(answers.asked[0].contains("LibAV"));
    // After a failed write the field offers a different folder, not the usual default, so that
    // trying again does not meet the same obstacle.
    EXPECT_EQ(form->Edit1->text().toStdString(), box.documents + "/VemroPhoto Digital Studio");
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

// Where a user is asked, an administrator's install goes on to the other folder by itself, but
// just once: if that fails as well, it reports and stops.
TEST_F(SetupFormTest, AnAdministratorsFailedInstallMovesOnceWithoutAsking) {
    box.SetAdministrator(true);
    Trap(box.system + "/opt/Lumaflip", box);
    {
        auto form = makeForm();
        walkToReady(*form, QString::fromStdString(box.system + "/opt/Lumaflip"));
        form->InstallClick();
        ASSERT_EQ(form->CurrentPage(), form->Panel6) << answers.asked.join("\n").toStdString();
        EXPECT_TRUE(answers.asked.isEmpty());
        const std::string fallback = box.documents + "/VemroPhoto Digital Studio/";
        EXPECT_TRUE(form->FinishFolder->isVisible());
        EXPECT_TRUE(form->FinishFolder->text().endsWith(QString::fromStdString(fallback)));
        EXPECT_EQ(form->Label20->text().toStdString() + "/", fallback);
        EXPECT_TRUE(fs::exists(fallback + "Uninstall.txt"));
        // Takes back the first install, with its key and menu entries, so the second form starts
        // afresh. The folder must be gone before Trap can put its link there, and a leftover
        // record could add a question to the one expected below.
        fs::remove_all(fallback);
        platform::KeyStore::ForCurrentUser().DeleteKey(setup::kUninstallKey);
        fs::remove_all(box.system + "/usr/local/share/applications/Lumaflip");
    }
    // The other folder fails too: one message, and the destination page.
    Trap(box.documents + "/VemroPhoto Digital Studio", box);
    const TreeSnapshot before = Snapshot(box.root);
    auto form = makeForm();
    walkToReady(*form, QString::fromStdString(box.system + "/opt/Lumaflip"));
    form->InstallClick();
    EXPECT_EQ(form->CurrentPage(), form->Panel2);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(answers.asked[0].contains("An installation error has occurred."));
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

// A plain file stands where a parent folder is needed, so the folder cannot be created. This fails
// before any payload is written and returns the usual default, unlike a failed write, which offers
// the other folder.
TEST_F(SetupFormTest, AFolderThatCannotBeMadeSendsAUserBackWithTheDefault) {
    WriteFileBytes(box.root + "/a file", "x");
    auto form = makeForm();
    walkToReady(*form, QString::fromStdString(box.root + "/a file/Lumaflip"));
    form->InstallClick();
    EXPECT_EQ(form->CurrentPage(), form->Panel2);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(answers.asked[0].startsWith(
        "Tip|Create folder failed ! \nPlease check your system privileges,if you don't "
        "convinced that,you can setup to recommended directory."));
    EXPECT_EQ(form->Edit1->text().toStdString(), box.documents + "/Lumaflip");
}

TEST_F(SetupFormTest, WithoutAMenuFolderTheInstallStillFinishes) {
    // A file in place of the menu folder makes creating entries under it fail. That is reported,
    // but the install still counts as done.
    fs::remove(box.applications);
    WriteFileBytes(box.applications, "not a folder");
    auto form = makeForm();
    walkToReady(*form, QString::fromStdString(box.documents + "/Lumaflip"));
    form->InstallClick();
    EXPECT_EQ(form->CurrentPage(), form->Panel6);
    EXPECT_EQ(answers.asked, QStringList{"Tip|Error! Can not create Start Menu Folder!"});
}

// Closes the window from inside the running install, which works because the install lets events
// through between files.
TEST_F(SetupFormTest, ClosingDuringTheExtractionStopsAndTakesTheRunBack) {
    auto form = makeForm();
    const TreeSnapshot before = Snapshot(box.root);
    walkToReady(*form, QString::fromStdString(box.documents + "/Lumaflip"));
    QTimer closer;
    int closedAt = -1;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Closes once, after at least three steps, so there are files on disk to take back.
        // closedAt is set before close(), so a timer tick that arrives while the question is
        // handled returns here.
        if (closedAt >= 0 || form->ProgressBar1->value() < 3) return;
        closedAt = form->ProgressBar1->value();
        answers.replies = {QMessageBox::Yes};
        form->close();
    });
    // An interval of zero fires whenever events are processed, which gives the timer a chance
    // during the extraction.
    closer.start(0);
    form->InstallClick();
    closer.stop();
    // Still -1 if the timer never got its chance, in which case the checks below would prove
    // nothing about stopping midway.
    EXPECT_GE(closedAt, 3);
    EXPECT_EQ(answers.asked, QStringList{"Tip|" + kExitQuestion});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(TreeDifference(before, Snapshot(box.root)), "");
}

} // namespace
