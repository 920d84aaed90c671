#pragma once

// The converter's artwork, drawn by code. Every function paints a fresh, opaque picture of the
// size in its comment; the same call gives the same pixels on every run. Button strips hold four
// looks side by side (normal, hover, pressed, disabled), so a strip is 4 x the button's width.
// Each button's normal and disabled looks are painted over the part of its window's background
// that lies under the button, so the button blends into the window when placed where its comment
// says. Text is drawn with the desktop's default sans-serif font; a QGuiApplication must exist.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>

namespace skin {

// ---- main window (client 790 x 530) ----
QImage MainBackground();      // 790 x 530, at 0, 0: the whole window
QImage ExitButtonStrip();     // 180 x 21, button at 730, 1
QImage MinimizeButtonStrip(); // 108 x 21, button at 703, 1
QImage MenuButtonStrip();     // 120 x 23, button at 631, 2
QImage FacebookButtonStrip(); // 120 x 23, button at 599, 2
QImage OpenButtonStrip();     // 448 x 30, button at 369, 48, captioned "Load Video"

enum class PlayerButton { Play, Pause, Stop, Previous, Next, Capture };
QImage PlayerButtonStrip(PlayerButton button); // 136 x 31, buttons at 25 + 40 * n, 418

QImage EffectsButtonStrip();      // 264 x 25, button at 679, 421, captioned "Effects"
QImage RunButtonStrip();          // 432 x 43, button at 641, 473, captioned "RUN"
QImage HelpButtonStrip();         // 268 x 21, button at 6, 495, captioned "Help"
QImage HomeButtonStrip();         // 268 x 21, button at 91, 495, captioned "Home"
QImage OutputFolderButtonStrip(); // 120 x 21, button at 299, 495 (open the output folder)

QImage Timeline();     // 219 x 15; track from x = 6, 207 pixels long
QImage TimelineFill(); // 1 x 15; stamped over the timeline once per filled column
QImage StartMarker();  // 11 x 18; its tip is column 5
QImage EndMarker();    // 11 x 18; its tip is column 5
QImage RangeBar();     // 195 x 4, shown stretched to the range's width

// The twelve effects in chooser order: None, Black/White, GrayScale, Emboss, Invert, Blur,
// Sharpen, Noise, Brighten, Red, Green, Blue. An index outside 0..11 gives a null image.
constexpr int kEffectCount = 12;
QImage EffectIcon(int index, int size); // size x size: 32 for the image list, 20 for the box

// ---- title-bar close button shared by the about box, message dialog, output window and
// effect chooser (all title bars have the same vertical profile) ----
QImage CloseButtonStrip(); // 180 x 19

// ---- splash and about box ----
QImage Splash();          // 390 x 217
QImage AboutBackground(); // 400 x 234; free for the version and link labels at x >= 140, y >= 98

// ---- message dialog ----
// 363 x 197; message at 56, 70; buttons in the band y 148..177. Notices and questions show an
// information mark, failures an error mark.
QImage MessageBackground();
QImage ErrorMessageBackground();
// The progress window: frame, title bar and panel, the panel from y 30 to height - 5.
QImage ProgressBackground(int width, int height);

// The sprite sheet `main_button3`: 300 x 261, columns of 75 (normal, hover, pressed, greyed),
// rows of 29; each row's caption is part of the art.
QImage DialogButtonSheet();
constexpr int kDialogCellWidth = 75;
constexpr int kDialogCellHeight = 29;
constexpr int kDialogRowOk = 58;
constexpr int kDialogRowCancel = 87;
constexpr int kDialogRowYesAll = 174;
constexpr int kDialogRowNo = 203;

// ---- output window (client 458 x 619) ----
QImage OutputBackground();       // 457 x 619, at 0, 0
QImage StartButtonStrip();       // 336 x 84, button at 354, 522, captioned "Start"
QImage StopButtonStrip();        // 336 x 84, the same button while a run is on, "Stop"
QImage FolderButtonStrip();      // 80 x 20, button at 400, 376 (also `MAIN_BUTTON5`'s face)
QImage PreviewPlayButtonStrip(); // 116 x 28, button at 366, 287
QImage PreviewStopButtonStrip(); // 116 x 28, button at 401, 287

enum class FrameEdit {
    AddOneFront,    // 40, 78
    AddTenFront,    // 92, 78
    RemoveOneFront, // 40, 111
    RemoveTenFront, // 92, 111
    AddOneEnd,      // 324, 78
    AddTenEnd,      // 376, 78
    RemoveOneEnd,   // 324, 111
    RemoveTenEnd,   // 376, 111
};
QImage FrameEditButtonStrip(FrameEdit edit); // 156 x 28

// ---- effect chooser (client 202 x 529) ----
QImage EffectChooserBackground(); // 202 x 529, title "Effects" in its top strip
QImage EffectStrip(int index);    // 768 x 40, button at 4, 28 + 40 * index; null outside 0..11

// ---- set-up wizard and uninstaller ----
QImage SetupSidePicture(); // 164 x 312, the left side of the first and last pages
QImage SetupFolderIcon();  // 32 x 32, transparent around the folder

// ---- the program's icon (window icons) ----
QImage AppIcon(int size); // size x size

// ---- colours and style for the standard widgets that sit on the pictures ----
// Widgets sit on light panels framed by dark chrome; plain black label text is legible there.
struct Palette {
    QColor chrome;      // dark body; also the window colour beyond a background picture
    QColor panel;       // the light panels where controls sit
    QColor panelText;   // text on the panels
    QColor chromeText;  // text on the dark body
    QColor accent;      // the single accent colour
    QColor field;       // background of edits, spin boxes and lists
    QColor fieldBorder; // their 1-px border
};
const Palette& Colors();

// The application palette for the standard widgets (meant for the Fusion style, which draws spin
// boxes and drop-down lists from the palette), and a style sheet for edits, progress bars,
// sliders, flat push and tool buttons, scroll bars, menus and tooltips in the skin's colours.
// Neither sets a text colour on labels, check or radio buttons.
QPalette WidgetPalette();
QString WidgetStyleSheet();

} // namespace skin
