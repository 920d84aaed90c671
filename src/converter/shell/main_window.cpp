/*
 * Builds the converter's main window at fixed pixel positions and handles its buttons, menu, keys,
 * moves and closing. The constructor lays out the controls, lets FormCreate prepare the working
 * state and then installs an application-wide filter that passes keys to FormKeyDown and
 * FormKeyUp. Play and pause are only announced as signals, from the buttons or the space bar, with
 * StopFlag deciding which one the space bar means. Closing sets StopFlag, waits until running
 * loops have returned and then releases the working state once, which released_ records.
 */
#include "converter/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "build_settings.h"
#include "converter/shell/forms.h"
#include "converter/shell/mouse_hook.h"
#include "converter/shell/picture_box.h"
#include "converter/shell/running_loop.h"
#include "converter/shell/shell_state.h"
#include "platform/exe_folder.h"
#include "platform/shell_open.h"
#include "platform/window_frame.h"
#include "skin/skin.h"

namespace {

constexpr int kClientWidth = 790;
constexpr int kClientHeight = 530;

// setPicture turns Ani on and sizes the button to a quarter of the strip's width, so setAni must
// follow it or a false would be lost. A strip 120 pixels wide makes a button 30 wide.
TZUPButton* imageButton(QWidget* parent, const QImage& strip, int left, int top, bool ani,
                        const QString& hint = {}) {
    auto* button = new TZUPButton(parent);
    button->setPicture(strip);
    button->setAni(ani);
    button->move(left, top);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold = false) {
    auto* result = new QLabel(text, parent);
    if (bold) {
        QFont font = result->font();
        font.setBold(true);
        result->setFont(font);
    }
    // Measured after the font is set, because bold text is wider and would be cut off at the plain
    // width.
    result->adjustSize();
    result->move(left, top);
    return result;
}

QLineEdit* timeEdit(QWidget* parent, int left, bool colonBefore) {
    auto* edit = new QLineEdit(QStringLiteral("00"), parent);
    edit->setMaxLength(2);
    edit->setGeometry(left, 443, 18, 17);
    edit->setAlignment(Qt::AlignCenter);
    edit->setTextMargins(0, 0, 0, 0);
    // The time edits offer no context menu.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    if (colonBefore) {
        auto* colon = new QLabel(QStringLiteral(":"), parent);
        colon->setAlignment(Qt::AlignCenter);
        // The colon fills the gap between two edits: one at 304 covers 304 to 321, the colon 322
        // to 328, and the next edit starts at 329.
        colon->setGeometry(left - 7, 443, 7, 17);
    }
    return edit;
}

QSpinBox* spinEdit(QWidget* parent, QRect geometry, int minimum, int maximum, int value) {
    auto* spin = new QSpinBox(parent);
    // The range goes first because a new QSpinBox spans 0 to 99 and setValue clamps to the range
    // in force.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setGeometry(geometry);
    return spin;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(64))));
    setFixedSize(kClientWidth, kClientHeight);
    // The layout's positions were made for a small dialog font.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(skin::WidgetStyleSheet());
    FAVProbe = std::make_unique<TVideoSource>();
    MouseHook = std::make_unique<TMouseHook>();
    // Font and style sheet are set before this call because labels measure their text while the
    // layout is built. FormCreate follows because it uses the player buttons and the mouse hook.
    buildLayout();
    // Only the interval in milliseconds is set here; the timer is not started.
    Timer1.setInterval(200);
    FormCreate();
    // The window previews every key before the control that has the focus.
    qApp->installEventFilter(this);
}

// The hook is removed here as well as in FormCloseQuery, for a window that is destroyed without
// having been closed.
TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    if (MouseHook) MouseHook->remove();
}

void TForm1::buildLayout() {
    // Qt stacks siblings in the order they are created, so the background must come first or it
    // would cover the other controls.
    MAIN_IMAGE = new TPictureBox(this);
    MAIN_IMAGE->setGeometry(0, 0, 788, 528);
    MAIN_IMAGE->setPicture(skin::MainBackground());
    connect(MAIN_IMAGE, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) MAIN_IMAGEMouseDown();
    });

    EXIT_BUTTON = imageButton(this, skin::ExitButtonStrip(), 730, 1, true);
    MIN_BUTTON = imageButton(this, skin::MinimizeButtonStrip(), 703, 1, true);
    ZUPButton3 = imageButton(this, skin::MenuButtonStrip(), 631, 2, true, QStringLiteral("Menu"));
    ZUPButton4 =
        imageButton(this, skin::FacebookButtonStrip(), 599, 2, true, QStringLiteral("Facebook"));
    OPEN_BUTTON = imageButton(this, skin::OpenButtonStrip(), 369, 48, true);

    path = new QLineEdit(QStringLiteral("Please click \"Load Video\" to start."), this);
    path->setReadOnly(true);
    path->setFrame(false);
    path->setGeometry(32, 53, 331, 21);

    Panel3 = new QFrame(this);
    Panel3->setGeometry(20, 86, 478, 318);
    Panel3->setAutoFillBackground(true);
    Panel3->setStyleSheet(QStringLiteral("background: black;"));
    // The display is a child of the black panel, so its position counts from the panel's corner
    // and the black shows wherever no picture is drawn.
    display = new TPictureBox(Panel3);
    display->setGeometry(0, 0, 478, 318);

    // Each row names the member to fill, so the loop both creates a button and stores it where the
    // rest of the class finds it.
    const struct {
        TZUPButton** button;
        skin::PlayerButton look;
        const char* hint;
    } players[] = {
        {&PLAY_BUTTON, skin::PlayerButton::Play, "Play"},
        {&PAUSE_BUTTON, skin::PlayerButton::Pause, "Pause"},
        {&STOP_BUTTON, skin::PlayerButton::Stop, "Stop"},
        {&PREV_BUTTON, skin::PlayerButton::Previous, "Previous frame"},
        {&NEXT_BUTTON, skin::PlayerButton::Next, "Next frame"},
        {&CAP_BUTTON, skin::PlayerButton::Capture, "Capture"},
    };
    // Steps of 40 put the six buttons at 25, 65, 105, 145, 185 and 225.
    int left = 25;
    for (const auto& player : players) {
        *player.button = imageButton(this, skin::PlayerButtonStrip(player.look), left, 418, false,
                                     QString::fromLatin1(player.hint));
        left += 40;
    }

    Image1 = skin::Timeline();
    Image2 = skin::TimelineFill();
    PaintBox1 = new TPictureBox(this);
    PaintBox1->setGeometry(273, 426, 219, 15);
    // The box starts with the plain timeline; the filled one is only kept in Image2 here.
    PaintBox1->setPicture(Image1);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(273, 407, 11, 18);
    Panel1->setToolTip(QStringLiteral("Start"));
    Image3 = new TPictureBox(Panel1);
    Image3->setGeometry(0, 0, 11, 18);
    Image3->setPicture(skin::StartMarker());
    Image3->setToolTip(QStringLiteral("Start"));
    Panel2 = new QFrame(this);
    Panel2->setGeometry(480, 407, 11, 18);
    Panel2->setToolTip(QStringLiteral("End"));
    Image4 = new TPictureBox(Panel2);
    Image4->setGeometry(0, 0, 11, 18);
    Image4->setPicture(skin::EndMarker());
    Image4->setToolTip(QStringLiteral("End"));
    work_image = new TPictureBox(this);
    // The bar lies between the markers: the start marker covers 273 to 283, the bar 284 to 478,
    // and the end marker begins at 480.
    work_image->setGeometry(284, 414, 195, 4);
    work_image->setPicture(skin::RangeBar());

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("Start"));
    SpeedButton1->setToolTip(QStringLiteral("Set Start"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(273, 443, 30, 16);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setText(QStringLiteral("End"));
    SpeedButton2->setToolTip(QStringLiteral("Set End"));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setGeometry(391, 443, 30, 16);
    SH_EDIT = timeEdit(this, 304, false);
    SM_EDIT = timeEdit(this, 329, true);
    SS_EDIT = timeEdit(this, 354, true);
    EH_EDIT = timeEdit(this, 422, false);
    EM_EDIT = timeEdit(this, 447, true);
    ES_EDIT = timeEdit(this, 472, true);

    const struct {
        QLabel** value;
        const char* caption;
        int left, top;
    } infos[] = {
        {&duration_info, "Duration:", 562, 77}, {&frame_info, "Total frames:", 696, 77},
        {&size_info, "Size:", 562, 93},         {&fps_info, "Frame Rate:", 696, 93},
        {&aspect_info, "Aspect:", 562, 109},    {&work_info, "Work Area:", 696, 109},
    };
    for (const auto& info : infos) {
        QLabel* caption = label(this, QString::fromLatin1(info.caption), 0, info.top);
        // The caption's width is known only once it exists, so it is created at 0 and then moved
        // to end 4 pixels before its value. A caption 50 wide for a value at 562 lands at 508.
        caption->move(info.left - 4 - caption->width(), info.top);
        *info.value = new QLabel(this);
        (*info.value)->setGeometry(info.left, info.top, 64, caption->height());
    }

    label(this, QStringLiteral("Output Size:"), 512, 160, true);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({QStringLiteral("Original Size"), QStringLiteral("User-defined")});
    ComboBox2->setGeometry(591, 158, 172, 20);
    QLabel* widthCaption = label(this, QStringLiteral("Width:"), 0, 192);
    // Right-aligned in the same way: the caption ends at 620, 4 pixels before its spin edit at
    // 624.
    widthCaption->move(620 - widthCaption->width(), 192);
    pic_width = spinEdit(this, QRect(624, 190, 46, 20), 0, 10000, 0);
    QLabel* heightCaption = label(this, QStringLiteral("Height:"), 0, 192);
    heightCaption->move(712 - heightCaption->width(), 192);
    pic_height = spinEdit(this, QRect(716, 190, 46, 20), 0, 10000, 0);
    CheckBox5 = new QCheckBox(QStringLiteral("Constrain Proportion"), this);
    CheckBox5->setChecked(true);
    CheckBox5->setGeometry(592, 223, 173, 18);
    QLabel* filterCaption = label(this, QStringLiteral("Interpolation Option for resize:"), 0, 0);
    filterCaption->setWordWrap(true);
    filterCaption->setGeometry(512, 244, 140, 28);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(
        {QStringLiteral("Smooth"), QStringLiteral("Sharpen"), QStringLiteral("Sawtooth")});
    // Index 1 is the second entry, so "Sharpen" is the initial choice; reordering the list would
    // change the default.
    ComboBox1->setCurrentIndex(1);
    ComboBox1->setGeometry(657, 248, 105, 20);

    IPS = new QDoubleSpinBox(this);
    IPS->setRange(0, 30);
    IPS->setSingleStep(0.5);
    IPS->setDecimals(1);
    IPS->setValue(1);
    IPS->setGeometry(516, 307, 43, 20);
    label(this, QStringLiteral("Images per sec."), 564, 310);
    total_info = new QLabel(this);
    total_info->setGeometry(643, 310, 130, 16);

    // Radio buttons with the same parent exclude each other in Qt, so choosing either of these two
    // clears the other without further code.
    RadioButton1 = new QRadioButton(QStringLiteral("General"), this);
    RadioButton1->setChecked(true);
    RadioButton1->adjustSize();
    RadioButton1->move(512, 357);
    RadioButton2 = new QRadioButton(QStringLiteral("TV Wall"), this);
    RadioButton2->adjustSize();
    RadioButton2->move(512, 380);
    // Rows and columns start from 1, since a wall needs at least one of each, while the space
    // between pictures may be 0.
    const struct {
        QSpinBox** spin;
        const char* caption;
        int left, minimum, value;
    } walls[] = {{&row_info, "Row:", 603, 1, 5},
                 {&col_info, "Col:", 657, 1, 5},
                 {&space_info, "Space:", 727, 0, 8}};
    // The spin edits sit close together, so their captions go above them.
    for (const auto& wall : walls) {
        label(this, QString::fromLatin1(wall.caption), wall.left, 362);
        *wall.spin = spinEdit(this, QRect(wall.left, 378, 40, 20), wall.minimum, 10000, wall.value);
    }

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(510, 421, 146, 26);
    effects_Image = new TPictureBox(this);
    effects_Image->setGeometry(525, 425, 20, 20);
    effects_Image->setPicture(skin::EffectIcon(0, 20));
    Label11 = label(this, QStringLiteral("None"), 566, 428);
    ZUPButton1 = imageButton(this, skin::EffectsButtonStrip(), 679, 421, true);

    RUN_BUTTON = imageButton(this, skin::RunButtonStrip(), 641, 473, true);
    HELP_BUTTON = imageButton(this, skin::HelpButtonStrip(), 6, 495, false);
    HOME_BUTTON = imageButton(this, skin::HomeButtonStrip(), 91, 495, false);
    ZUPButton2 = imageButton(this, skin::OutputFolderButtonStrip(), 299, 495, true);
    // Stays disabled until SetLastOutputPath names a file to show.
    ZUPButton2->setEnabled(false);

    main_button3 = skin::DialogButtonSheet();

    // The menu is a child of the window and is destroyed with it; it appears only when
    // ZUPButton3Click pops it up.
    PopupMenu = new QMenu(this);
    ProductInfo1 = PopupMenu->addAction(QStringLiteral("Support via Email"));
    CheckUpdate1 = PopupMenu->addAction(QStringLiteral("Support Twitter"));
    CheckUpdate1->setData(99);
    About1 = PopupMenu->addAction(QStringLiteral("About"));

    // The connections come last because they need the buttons and menu actions created above;
    // connecting a pointer that is not yet set would fail.
    connect(EXIT_BUTTON, &TZUPButton::OnClick, this, &TForm1::EXIT_BUTTONClick);
    connect(MIN_BUTTON, &TZUPButton::OnClick, this, &TForm1::MIN_BUTTONClick);
    connect(HELP_BUTTON, &TZUPButton::OnClick, this, &TForm1::HELP_BUTTONClick);
    connect(HOME_BUTTON, &TZUPButton::OnClick, this, &TForm1::HOME_BUTTONClick);
    connect(ZUPButton3, &TZUPButton::OnClick, this, &TForm1::ZUPButton3Click);
    connect(ZUPButton4, &TZUPButton::OnClick, this, &TForm1::ZUPButton4Click);
    connect(ZUPButton2, &TZUPButton::OnClick, this, &TForm1::ZUPButton2Click);
    connect(PLAY_BUTTON, &TZUPButton::OnClick, this, &TForm1::PLAY_BUTTONClick);
    connect(PAUSE_BUTTON, &TZUPButton::OnClick, this, &TForm1::PAUSE_BUTTONClick);
    connect(ProductInfo1, &QAction::triggered, this, &TForm1::ProductInfo1Click);
    connect(CheckUpdate1, &QAction::triggered, this, &TForm1::CheckUpdate1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
}

// Runs once, from the constructor. It needs the finished layout for the player buttons and an
// existing MouseHook to install.
void TForm1::FormCreate() {
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
    MouseHook->install();
    // HELP_BUTTONClick appends a file name directly to this folder, so it relies on the path
    // ending with a separator.
    ExeFolder = QString::fromStdString(platform::ExecutableFolder());
    // Video state of the later parts starts from their own defaults.
    TimelineBitmap = std::make_unique<Bitmap>();
    ReleaseFrameList(FrameList);
    LastOutputPath.clear();
    OpenDialog1 = platform::FileRequest();
    OpenDialog1.parent = this;
    // imageButton leaves buttons enabled, so the player controls are switched off here until
    // something enables them.
    for (TZUPButton* button :
         {PLAY_BUTTON, PAUSE_BUTTON, STOP_BUTTON, PREV_BUTTON, NEXT_BUTTON, CAP_BUTTON})
        button->setEnabled(false);
    FrameBitmap = std::make_unique<Bitmap>();
}

// Reached from showEvent on each show the program itself asks for, so hiding and showing the
// window again centres it anew.
void TForm1::FormShow() {
    move(platform::CentredOnScreen(size()));
}

void TForm1::MAIN_IMAGEMouseDown() {
    platform::StartWindowDrag(this);
}

void TForm1::EXIT_BUTTONClick() {
    close();
}

void TForm1::MIN_BUTTONClick() {
    showMinimized();
}

void TForm1::HELP_BUTTONClick() {
    platform::OpenPath(ExeFolder + QStringLiteral("Lumaflip Help.html"));
}

void TForm1::HOME_BUTTONClick() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::HomePage));
}

void TForm1::ZUPButton3Click() {
    // The offset opens the menu 20 pixels below the button's top edge, in screen coordinates as
    // popup expects.
    PopupMenu->popup(ZUPButton3->mapToGlobal(QPoint(0, 20)));
}

void TForm1::ProductInfo1Click() {
    platform::OpenMailAddress(QString::fromUtf8(build_settings::SupportMail));
}

void TForm1::CheckUpdate1Click() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::TwitterPage));
}

void TForm1::About1Click() {
    // The form pointers are null before the forms are created and after they are destroyed, so a
    // click at such a time does nothing.
    if (!about_form) return;
    // Centred anew at each opening, since this window may have been dragged elsewhere in the
    // meantime.
    about_form->move(platform::CentredOver(geometry(), about_form->size()));
    platform::Prompts().execModal(*about_form);
}

void TForm1::ZUPButton4Click() {
    platform::OpenWebAddress(QString::fromUtf8(build_settings::FacebookPage));
}

void TForm1::ZUPButton2Click() {
    // The file may have been moved or deleted since its path was recorded, so its existence is
    // checked at each click and not only when the button is enabled.
    if (LastOutputPath.isEmpty() || !QFileInfo::exists(LastOutputPath)) return;
    platform::ShowFileSelected(LastOutputPath);
}

void TForm1::SetLastOutputPath(const QString& fileName) {
    LastOutputPath = fileName;
    ZUPButton2->setEnabled(true);
}

void TForm1::FormKeyDown(int key) {
    // StopFlag set means nothing is playing, so the space bar plays; otherwise it pauses. Both go
    // through the button handlers, so key and mouse send the same signals.
    if (key == Qt::Key_Space) {
        if (StopFlag)
            PLAY_BUTTONClick();
        else
            PAUSE_BUTTONClick();
    } else if (key == Qt::Key_Escape) {
        // Escape closes nothing here; it only records that the key is down, and FormKeyUp clears
        // the flag when it is released.
        EscapeHeld = true;
    }
}

void TForm1::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) EscapeHeld = false;
}

void TForm1::PLAY_BUTTONClick() {
    emit playClicked();
}

void TForm1::PAUSE_BUTTONClick() {
    emit pauseClicked();
}

// Releases the working state; closeEvent calls it only when no counted loop is running. StopFlag
// and the timer come first, so that no tick follows the release of the probe and bitmaps. After
// this the pointers are null, and released_ lets a further close pass straight through.
void TForm1::FormCloseQuery() {
    StopFlag = true;
    Timer1.stop();
    FAVProbe.reset();
    FrameBitmap.reset();
    MouseHook->remove();
    TimelineBitmap.reset();
    ReleaseFrameList(FrameList);
    released_ = true;
}

void TForm1::showEvent(QShowEvent* event) {
    // Restoring from the task bar is a spontaneous show and keeps the user's position.
    if (!event->spontaneous()) FormShow();
    QWidget::showEvent(event);
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Attached is cleared around the move so that the chooser, while it is being positioned, does
    // not count as moving with this window and move it in turn.
    if (Form3 && Form3->Attached) {
        Form3->Attached = false;
        // The chooser overlaps the right edge by 2 pixels: with this window at x = 100 and 790
        // wide, it goes to 888.
        Form3->move(x() + width() - 2, y());
        Form3->Attached = true;
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The state is already released, so a repeated close is accepted without releasing again or
    // emitting closed a second time.
    if (released_) {
        event->accept();
        return;
    }
    // A loop that pumps events may be running under this close: it ends at its next check of
    // StopFlag, and the release waits until it has returned.
    StopFlag = true;
    if (RunningLoop::depth() > 0) {
        // The close is refused for now and asked for again once the loops have returned; that
        // second call finds a depth of 0 and goes on to the release.
        event->ignore();
        // Further close requests during the same loop set StopFlag again but queue nothing more.
        if (!closeDeferred_) {
            closeDeferred_ = true;
            RunningLoop::afterLoops([this] { close(); });
        }
        return;
    }
    FormCloseQuery();
    event->accept();
    // Sent after the release, so a slot on this signal must not expect the probe or the bitmaps to
    // exist.
    emit closed();
}

// Installed on the application, this sees the events of every object, so the cheap type test comes
// first. It returns false on each path, so the focused control still receives the key after the
// preview.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys typed in another window, such as a dialog opened over this one, have a different
    // top-level window and are left alone.
    if (!widget || widget->window() != this) return false;
    // A key the focused control ignores travels on to its parents; preview it only once, at
    // the control it was sent to first.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (widget != first) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A held key can produce repeated releases between its repeated presses. Those are dropped, or
    // EscapeHeld would flicker to false while the key is still down.
    if (type == QEvent::KeyPress)
        FormKeyDown(key->key());
    else if (!key->isAutoRepeat())
        FormKeyUp(key->key());
    return false;
}
