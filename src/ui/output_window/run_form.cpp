/*
 * Sets up a frameless dialog of fixed size and handles its format, destination, quality and colour
 * controls. The constructor builds the widgets, gives the strip a frame list and connects the
 * signals, in that order, since each step uses the one before; it then calls some handlers itself
 * to bring the controls into line with their first state. Each time the window is shown, the
 * settings are loaded and the progress is reset. Mouse presses and keys that have no signal of
 * their own here come in through eventFilter.
 */
#include "ui/output_window/run_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <random>

#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "platform/exe_folder.h"
#include "platform/prompts.h"
#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/output_window/frame_strip.h"

namespace {

constexpr int kClientWidth = 457;
constexpr int kClientHeight = 619;
const QColor kGreyCaption(158, 158, 158);

// Sets both roles, because which of them colours a button's caption depends on the style in use.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace

// The noise is seeded from the system's random device, so it is not meant to repeat from one
// window to the next.
TRUN_FORM::TRUN_FORM(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), noise_(std::random_device{}()) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(32))));
    setFixedSize(kClientWidth, kClientHeight);
    // The layout's positions were made for a small dialog font.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(skin::WidgetStyleSheet());
    buildLayout();
    // Puts the empty list in place before any handler can run, so frameList_ is not null from here
    // on.
    SetFrameList(nullptr);
    connectHandlers();
    // The size is fixed, so the rounded outline is set once and needs no update on resizing.
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
    ExeFolder = platform::ExecutableFolder();
    GenerationBusy = 0;
    // The destination choice as the settings left it, without taking the focus.
    if (RadioButton1->isChecked())
        RadioButton1Click();
    else
        RadioButton2Click();
    // RadioButton2Click gives the edit the focus, which is taken away again here.
    Edit1->clearFocus();
    ComboBox1Change();
}

TRUN_FORM::~TRUN_FORM() = default;

// Keeps the pointer without copying the list, so the caller's list must outlive its use here. Null
// selects the window's own empty list, which spares the other methods a null check.
void TRUN_FORM::SetFrameList(TFrameList* list) {
    frameList_ = list ? list : &emptyList_;
    PaintBox2->SetFrameList(frameList_);
    PaintBox2->FitToSelection();
}

void TRUN_FORM::connectHandlers() {
    // A frameless window has no title bar to drag, so a left press on this image moves it instead.
    connect(Image1, &TZUPImage::OnMouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) platform::StartWindowDrag(this);
    });
    // This signal is also sent when code changes the index, so the group on show follows the list
    // in either case. The activated signal used for the other lists answers to the user alone.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TRUN_FORM::ComboBox1Change);
    // A switch toggles both radio buttons, one on and one off; acting on the one turned on runs a
    // single handler for each switch.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton2Click();
    });
    // These three widgets are the ones eventFilter tests for; another widget needs both a line
    // here and a branch there.
    Edit1->installEventFilter(this);
    ico_c->installEventFilter(this);
    ani_delay->installEventFilter(this);
    connect(openfolderbutton, &TZUPButton::OnClick, this, &TRUN_FORM::openfolderbuttonClick);
    connect(jpeg_quality, &QSlider::valueChanged, this, &TRUN_FORM::jpeg_qualityChange);
    connect(ComboBox2, &QComboBox::activated, this, &TRUN_FORM::ani_delay1Select);
    connect(ZUPButton1, &TZUPButton::OnClick, this, &TRUN_FORM::ZUPButton1Click);
    connect(ZUPButton2, &TZUPButton::OnClick, this, &TRUN_FORM::ZUPButton2Click);

    connect(&Timer2, &QTimer::timeout, this, &TRUN_FORM::Timer2Timer);
    connect(ZUPButton7, &TZUPButton::OnClick, this, &TRUN_FORM::ZUPButton7Click);
    connect(ZUPButton8, &TZUPButton::OnClick, this, &TRUN_FORM::ZUPButton8Click);
    connect(ani_delay1, &QComboBox::activated, this, &TRUN_FORM::ani_delay1Select);
    connect(ani_delay, &QLineEdit::textChanged, this, &TRUN_FORM::ani_delayChange);
    connect(CycleTimes, &QComboBox::activated, this, &TRUN_FORM::CycleTimesSelect);
    const std::pair<TZUPButton*, void (TRUN_FORM::*)()> edits[] = {
        {ZUPButton3, &TRUN_FORM::ZUPButton3Click}, {ZUPButton9, &TRUN_FORM::ZUPButton9Click},
        {ZUPButton4, &TRUN_FORM::ZUPButton4Click}, {ZUPButton10, &TRUN_FORM::ZUPButton10Click},
        {ZUPButton5, &TRUN_FORM::ZUPButton5Click}, {ZUPButton11, &TRUN_FORM::ZUPButton11Click},
        {ZUPButton6, &TRUN_FORM::ZUPButton6Click}, {ZUPButton12, &TRUN_FORM::ZUPButton12Click},
    };
    // Each handler must have the plain signature of the table above to be connected in this loop.
    for (auto [button, handler] : edits) connect(button, &TZUPButton::OnClick, this, handler);
}

// Runs at every show, not just the first, so choices changed since the last save are replaced by
// the stored ones when the window is shown again.
void TRUN_FORM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    FormActivate();
}

void TRUN_FORM::FormShow() {
    LoadSettingsFile();
}

// Runs after FormShow, so the quality caption and the visible group match the settings just
// loaded.
void TRUN_FORM::FormActivate() {
    jpeg_qualityChange();
    Gauge1->setValue(0);
    Label4->setText(QStringLiteral("Current Progress :"));
    ComboBox1Change();
}

// The cases are positions in the format list, so reordering that list means changing them too.
// Positions 1, 6 and 7, and -1 for no selection, have no group and give null.
QGroupBox* TRUN_FORM::groupOfFormat(int format) const {
    switch (format) {
    case 0: return gif_setup;
    case 2: return jpeg_setup;
    case 3: return bmp_setup;
    case 4: return tga_setup;
    case 5: return TIF_SETUP;
    case 8: return ICO_SETUP;
    default: return nullptr;
    }
}

void TRUN_FORM::ComboBox1Change() {
    // All groups are hidden first, because they share one place and at most one may show.
    for (QGroupBox* box : {gif_setup, jpeg_setup, bmp_setup, tga_setup, TIF_SETUP, ICO_SETUP})
        box->hide();
    const int format = ComboBox1->currentIndex();
    if (QGroupBox* box = groupOfFormat(format)) {
        box->move(120, 445);
        box->show();
    }
    for (QLabel* advice : {Label13, Label15, Label16}) advice->setVisible(format == 0);
}

void TRUN_FORM::RadioButton1Click() {
    // Does nothing unless its own button is checked, so a stray call cannot grey out the active
    // choice.
    if (!RadioButton1->isChecked()) return;
    setTextColour(RadioButton2, kGreyCaption);
    setTextColour(RadioButton1, Qt::black);
    Edit1->setEnabled(false);
    openfolderbutton->setEnabled(false);
}

void TRUN_FORM::RadioButton2Click() {
    if (!RadioButton2->isChecked()) return;
    setTextColour(RadioButton1, kGreyCaption);
    setTextColour(RadioButton2, Qt::black);
    Edit1->setEnabled(true);
    // The edit must be enabled first, as a disabled widget does not take the focus.
    Edit1->setFocus();
    openfolderbutton->setEnabled(true);
}

void TRUN_FORM::Edit1Click() {
    if (!RadioButton2->isChecked()) return;
    RadioButton2Click();
    // A reference to the button's own picture, so painting on it changes the button's face. The
    // top left 20 by 20 pixels of the other button's picture are copied over it.
    QImage& face = openfolderbutton->pictureCanvas();
    QPainter painter(&face);
    painter.drawImage(QPoint(0, 0), MAIN_BUTTON5->Picture().toImage(), QRect(0, 0, 20, 20));
    // Painting has to be finished before the image is used again to draw the button.
    painter.end();
    openfolderbutton->update();
}

void TRUN_FORM::openfolderbuttonClick() {
    platform::FolderRequest request;
    request.parent = this;
    request.title = QStringLiteral("Destination Folder");
    // Start where the edit points when that folder exists, else in the home folder.
    const QString typed = Edit1->text().trimmed();
    request.folder = !typed.isEmpty() && QDir(typed).exists() ? typed : QDir::homePath();
    // A cancelled dialog returns nothing and leaves the edit as it was.
    if (const auto chosen = platform::Prompts().chooseFolder(request))
        Edit1->setText(QDir::toNativeSeparators(*chosen));
}

void TRUN_FORM::jpeg_qualityChange() {
    Label8->setText(QStringLiteral("Quality : ") + QString::number(jpeg_quality->value()));
    // The caption grows with the number, as from "Quality : 9" to "Quality : 10", and no layout
    // widens the label.
    Label8->adjustSize();
}

// The swatch's own palette is where the colour is kept, so what is shown and what is read cannot
// differ.
QColor TRUN_FORM::TransparentColour() const {
    return ico_c->palette().color(QPalette::Window);
}

void TRUN_FORM::SetTransparentColour(const QColor& colour) {
    QPalette palette = ico_c->palette();
    palette.setColor(QPalette::Window, colour);
    ico_c->setPalette(palette);
    ico_c->update();
}

void TRUN_FORM::ico_cMouseDown() {
    // The swatch answers to a click only while transparency is switched on.
    if (!ico_tc->isChecked()) return;
    platform::ColourRequest request;
    request.parent = this;
    request.title = QStringLiteral("Transparent Color");
    request.initial = TransparentColour();
    if (const auto colour = platform::Prompts().chooseColour(request))
        SetTransparentColour(*colour);
}

// Returning true drops the event, and false lets the widget have it. A press on Edit1 goes on to
// the base class after its handler, so the edit still places its cursor; a press on ico_c ends
// here.
bool TRUN_FORM::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::MouseButtonPress) {
        Edit1Click();
    } else if (watched == ico_c && event->type() == QEvent::MouseButtonPress) {
        ico_cMouseDown();
        return true;
    } else if (watched == ani_delay && event->type() == QEvent::KeyPress) {
        // Only digits, "." and backspace type into the delay; keys that type nothing (arrows,
        // Delete, shortcuts) keep their usual work.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Ctrl+C carries a control character, which is not printable, so shortcuts pass. Text
        // pasted that way is therefore not checked here.
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
            return false;
        const QChar c = text.at(0);
        // "5" and "." give false and are typed; "a" gives true and is swallowed. Each key is
        // judged alone, so "1.2.3" can still be typed.
        return !(text.size() == 1 &&
                 ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')));
    }
    return QDialog::eventFilter(watched, event);
}
