// The seven pages of the wizard and the controls on them, at their places.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "setup/setup_form.h"
#include "skin/skin.h"

namespace setup {

namespace {

// A page is two pixels larger each way than the 494 by 358 window that TForm1's constructor sets,
// so at (0, 0) it covers the window completely and its last two columns and rows are cut off.
constexpr int kPageWidth = 496;
constexpr int kPageHeight = 360;
constexpr int kHeaderHeight = 58;
// With a height of 21 the buttons end at 349, which leaves 9 pixels to the window's lower edge.
constexpr int kButtonTop = 328;
// The same grey as installer::kBodyGrey, held separately here; the two have to change together to
// stay alike.
const QColor kBody(235, 235, 235);

// Pages are siblings stacked at the same spot, so each starts hidden. The explicit hide matters:
// child widgets without it would appear together with the window, and CurrentPage relies on hidden
// pages to find the one in use.
QWidget* NewPage(QWidget* window, const QColor& colour = Qt::white) {
    auto* page = new QWidget(window);
    page->setGeometry(0, 0, kPageWidth, kPageHeight);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, colour);
    page->setPalette(palette);
    page->hide();
    return page;
}

// The label neither wraps nor grows, so text wider than `width` is cut off. That is why the longer
// sentences on the pages are split by hand over two labels, 16 pixels apart.
QLabel* Text(QWidget* page, const QString& text, int x, int y, int width = 440) {
    auto* label = new QLabel(text, page);
    // Folder names are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(x, y, width, 16);
    return label;
}

// The width runs to 12 pixels from the page's right edge: at x 176 it is 496 - 176 - 12 = 308. The
// height is raised afterwards because Text's 16 pixels are too low for a 17 pixel font.
QLabel* Large(QWidget* page, const QString& text, int x, int y) {
    QLabel* label = Text(page, text, x, y, kPageWidth - x - 12);
    QFont font = label->font();
    font.setPixelSize(17);
    font.setBold(true);
    label->setFont(font);
    label->setFixedHeight(24);
    return label;
}

// Callers choose just the caption and x, so the buttons line up across pages. With a width of 75,
// a button at 320 ends at 395 and leaves 13 pixels before one at 408.
QPushButton* Button(QWidget* page, const QString& caption, int x) {
    auto* button = new QPushButton(caption, page);
    button->setGeometry(x, kButtonTop, 75, 21);
    return button;
}

// The white strip with the title, subtitle and icon, over the grey body; the line above the
// buttons.
void Header(QWidget* page, const QString& title, const QString& subtitle) {
    auto* strip = new QWidget(page);
    strip->setGeometry(0, 0, kPageWidth, kHeaderHeight);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    QLabel* titleLabel = Text(strip, title, 20, 10, 400);
    // Starts from the label's own font, so that the size inherited from the window stays and only
    // the weight changes.
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    Text(strip, subtitle, 34, 28, 400);
    auto* icon = new QLabel(strip);
    // Gives x 436 and y 5, which centres 48 pixels in the 58 pixel strip. The icon ends at 484, so
    // 10 pixels remain visible beside it in the 494 pixel window.
    icon->setGeometry(kPageWidth - 48 - 12, 5, 48, 48);
    icon->setPixmap(QPixmap::fromImage(skin::AppIcon(48)));

    // A child of the page, not of the strip: at y 58 it lies just below the strip, which would
    // clip it away.
    auto* line = new QFrame(page);
    line->setGeometry(0, kHeaderHeight, kPageWidth, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
}

void ButtonLine(QWidget* page) {
    auto* line = new QFrame(page);
    // Starts one pixel below the side picture, which covers rows 0 to 311, and 13 pixels above the
    // line's lower edge the button row begins no earlier than 328.
    line->setGeometry(0, 313, kPageWidth, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
}

void SidePicture(QWidget* page) {
    auto* picture = new QLabel(page);
    // The label does not scale its pixmap, so the picture has to be drawn for this size. Text
    // beside it starts at x 176, 12 pixels clear of its right edge.
    picture->setGeometry(0, 0, 164, 312);
    picture->setPixmap(QPixmap::fromImage(skin::SetupSidePicture()));
}

// Puts the short notice in front of the full licence text, which comes from the program's Qt
// resources (the ":/" path) and is decoded as UTF-8, so no file has to lie beside the executable.
QString LicenceAgreement() {
    QFile file(QStringLiteral(":/setup/LICENSE"));
    file.open(QIODevice::ReadOnly);
    return QStringLiteral(
               "Lumaflip is free software: you can redistribute it and/or modify it under the "
               "terms of the GNU General Public License as published by the Free Software "
               "Foundation, either version 3 of the License, or (at your option) any later "
               "version.\n\n"
               "Lumaflip is distributed in the hope that it will be useful, but WITHOUT ANY "
               "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
               "PARTICULAR PURPOSE. See the GNU General Public License below for more details.\n\n"
               "The FFmpeg libraries installed with Lumaflip, and the Qt libraries it uses, are "
               "covered by the GNU Lesser General Public License; their notices are in the help "
               "page.\n\n") +
           QString::fromUtf8(file.readAll());
}

} // namespace

// Like the other build methods, it assigns the page and control members, which hold no usable
// pointer before that. The constructor therefore calls them all before it fills pages_ and
// connects the buttons.
void TForm1::buildWelcome() {
    Panel1 = NewPage(this);
    SidePicture(Panel1);
    Large(Panel1, QStringLiteral("Welcome to the Lumaflip"), 176, 20);
    Large(Panel1, QStringLiteral("Setup Wizard"), 176, 44);
    Text(Panel1, QStringLiteral("This will install Lumaflip 4.4 on your computer."), 176, 96, 310);
    Text(Panel1, QStringLiteral("Click Next to continue,or Cancel to exit Setup."), 176, 130, 310);
    ButtonLine(Panel1);
    WelcomeNext = Button(Panel1, QStringLiteral("Next >"), 320);
    WelcomeCancel = Button(Panel1, QStringLiteral("Cancel"), 408);
}

// This page is the gate to the rest of the wizard: Next stays disabled until RadioButton1Click
// enables it, and RadioButton2Click disables it again.
void TForm1::buildLicence() {
    Panel1_5 = NewPage(this, kBody);
    Header(Panel1_5, QStringLiteral("License Agreement"),
           QStringLiteral("Please read the following important information before continuing."));
    Text(Panel1_5,
         QStringLiteral("Please read the following License Agreement. You must accept the terms of "
                        "this"),
         20, 68, 460);
    Text(Panel1_5, QStringLiteral("agreement before continuing with the installation."), 20, 84,
         460);
    LicenceText = new QPlainTextEdit(LicenceAgreement(), Panel1_5);
    LicenceText->setGeometry(36, 104, 425, 153);
    LicenceText->setReadOnly(true);
    LicenceText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Radio buttons with the same parent exclude each other by default, so no button group is
    // needed for the pair.
    RadioButton1 = new QRadioButton(QStringLiteral("I accept the agreement"), Panel1_5);
    RadioButton1->setGeometry(36, 264, 300, 18);
    RadioButton2 = new QRadioButton(QStringLiteral("I do not accept the agreement"), Panel1_5);
    RadioButton2->setGeometry(36, 284, 300, 18);
    // The starting choice is "not accepted". Setting it here runs no click handler, so LicenceNext
    // is disabled separately below; the two settings have to agree.
    RadioButton2->setChecked(true);
    ButtonLine(Panel1_5);
    LicenceBack = Button(Panel1_5, QStringLiteral("< Back"), 230);
    LicenceNext = Button(Panel1_5, QStringLiteral("Next >"), 320);
    LicenceNext->setEnabled(false);
    LicenceCancel = Button(Panel1_5, QStringLiteral("Cancel"), 408);
}

void TForm1::buildDestination() {
    Panel2 = NewPage(this, kBody);
    Header(Panel2, QStringLiteral("Select Destination Location"),
           QStringLiteral("Where should Lumaflip be install?"));
    auto* folderIcon = new QLabel(Panel2);
    folderIcon->setGeometry(20, 72, 32, 32);
    folderIcon->setPixmap(QPixmap::fromImage(skin::SetupFolderIcon()));
    Text(Panel2, QStringLiteral("Setup will install Lumaflip into the following folder."), 62, 80);
    Text(Panel2,
         QStringLiteral("To continue,click Next,If you would like to select a different "
                        "folder,click Browse."),
         20, 122, 460);
    // This text is a placeholder: LicenceNextClick writes the default folder over it each time
    // before the page is shown. The field stays editable, and TasksNextClick reads whatever it
    // holds by then.
    Edit1 = new QLineEdit(QStringLiteral("/opt/Lumaflip"), Panel2);
    Edit1->setGeometry(20, 146, 325, 21);
    BrowseButton = new QPushButton(QStringLiteral("Browse..."), Panel2);
    // Two pixels taller than the edit field and one pixel higher, so both share the same centre
    // line.
    BrowseButton->setGeometry(355, 145, 75, 23);
    Text(Panel2, QStringLiteral("The program requires at least 12 MB of disk space."), 20, 290);
    ButtonLine(Panel2);
    DestinationBack = Button(Panel2, QStringLiteral("< Back"), 240);
    DestinationNext = Button(Panel2, QStringLiteral("Next >"), 320);
    DestinationCancel = Button(Panel2, QStringLiteral("Cancel"), 408);
}

// Both boxes start ticked for an ordinary user. For an administrator the constructor afterwards
// unticks and hides CheckBox1 and moves CheckBox2 from y 142 + 22 up to 142, so those changes
// depend on the controls already being placed.
void TForm1::buildTasks() {
    Panel3 = NewPage(this, kBody);
    Header(Panel3, QStringLiteral("Select Additional Tasks"),
           QStringLiteral("which additional tasks should be performed?"));
    Text(Panel3,
         QStringLiteral("Select the additional tasks you would like setup to perform while "
                        "installing Lumaflip,"),
         14, 72, 480);
    Text(Panel3, QStringLiteral("then click Next."), 14, 88);
    Text(Panel3, QStringLiteral("Additional icons:"), 20, 122);
    CheckBox1 = new QCheckBox(QStringLiteral("Create a desktop icon"), Panel3);
    CheckBox1->setGeometry(36, 142, 300, 18);
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Create a Quick Launch icon"), Panel3);
    CheckBox2->setGeometry(36, 164, 300, 18);
    CheckBox2->setChecked(true);
    ButtonLine(Panel3);
    TasksBack = Button(Panel3, QStringLiteral("< Back"), 240);
    TasksNext = Button(Panel3, QStringLiteral("Next >"), 320);
    TasksCancel = Button(Panel3, QStringLiteral("Cancel"), 408);
}

void TForm1::buildReady() {
    Panel4 = NewPage(this, kBody);
    Header(Panel4, QStringLiteral("Ready to install"),
           QStringLiteral("Setup now ready to begin installing Lumaflip on your computer."));
    Text(Panel4,
         QStringLiteral("Click install to continue with the installation,or click Back if you "
                        "want to review or"),
         20, 70, 470);
    Text(Panel4, QStringLiteral("change any settings."), 20, 86);
    // The frame is the parent of the summary labels, so their positions count from its corner:
    // Label20 at (26, 24) appears at about (46, 134) on the page. The frame ends at 304, 9 pixels
    // above the button line.
    auto* box = new QFrame(Panel4);
    box->setGeometry(20, 110, 456, 194);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    box->setPalette(palette);
    Text(box, QStringLiteral("Destination location:"), 10, 8);
    // Empty until TasksNextClick copies the folder from Edit1, so going back and choosing another
    // folder refreshes it on the way forward.
    Label20 = Text(box, QString(), 26, 24, 420);
    Text(box, QStringLiteral("Start Menu folder:"), 10, 52);
    Text(box, QStringLiteral("Lumaflip"), 26, 68);
    Text(box, QStringLiteral("Additional tasks:"), 10, 96);
    Text(box, QStringLiteral("Additional icons:"), 26, 112);
    // These two labels are kept as members because TasksNextClick shows or hides each to match its
    // check box; the fixed lines above need no pointer.
    ReadyDesktopIcon = Text(box, QStringLiteral("Create a desktop icon"), 42, 128);
    ReadyQuickLaunchIcon = Text(box, QStringLiteral("Create a Quick Launch icon"), 42, 144);
    ButtonLine(Panel4);
    ReadyBack = Button(Panel4, QStringLiteral("< Back"), 240);
    InstallButton = Button(Panel4, QStringLiteral("Install"), 320);
    ReadyCancel = Button(Panel4, QStringLiteral("Cancel"), 408);
}

void TForm1::buildInstalling() {
    Panel5 = NewPage(this, kBody);
    Header(Panel5, QStringLiteral("Installing"),
           QStringLiteral("Please wait while Setup installs Lumaflip on your Computer."));
    Text(Panel5, QStringLiteral("Extracting files..."), 20, 80);
    // TasksNextClick puts the install folder here before the run, so the line is not blank when
    // the page first appears.
    FileLabel = Text(Panel5, QString(), 20, 100, 456);
    // TakeScreenshots polls this bar's value to catch the run midway, so the value has to reach 3
    // during an installation for that picture to be taken.
    ProgressBar1 = new QProgressBar(Panel5);
    ProgressBar1->setGeometry(20, 124, 410, 17);
    ProgressBar1->setTextVisible(false);
    ButtonLine(Panel5);
    // Left out of the constructor's list of Cancel buttons on purpose. A user stops the run by
    // closing the window, where closeEvent asks first and then sets ExitRequested.
    InstallingCancel = Button(Panel5, QStringLiteral("Cancel"), 408);
}

// There is no Back or Cancel here: the files are in place, and closeEvent accepts a close on this
// page without asking.
void TForm1::buildFinish() {
    Panel6 = NewPage(this);
    SidePicture(Panel6);
    Large(Panel6, QStringLiteral("Completing the Setup Wizard."), 176, 20);
    Text(Panel6, QStringLiteral("Setup has finished installing Lumaflip on your "), 176, 70, 310);
    Text(Panel6, QStringLiteral("computer. The application may be launched by click the"), 176, 86,
         310);
    Text(Panel6, QStringLiteral("installed icon."), 176, 102, 310);
    Text(Panel6, QStringLiteral("Click Finish to exit Setup"), 176, 130, 310);
    // Made directly instead of through Text because a long folder may need to wrap; 48 pixels hold
    // about three lines and end at 204, above the check box at 212.
    FinishFolder = new QLabel(Panel6);
    FinishFolder->setGeometry(176, 156, 310, 48);
    FinishFolder->setWordWrap(true);
    FinishFolder->setTextFormat(Qt::PlainText);
    // Hidden explicitly, so that showing the page does not bring up an empty label.
    FinishFolder->hide();
    CheckBox3 = new QCheckBox(QStringLiteral("Launch Lumaflip"), Panel6);
    CheckBox3->setGeometry(176, 212, 300, 18);
    // Ticked by default; the constructor clears it for an administrator, and FinishClick reads it
    // to decide whether to start the program.
    CheckBox3->setChecked(true);
    ButtonLine(Panel6);
    FinishButton = Button(Panel6, QStringLiteral("Finish"), 328);
}

} // namespace setup
