/*
 * Turns one set of skin colours into the two forms Qt widgets accept, a QPalette and a style
 * sheet. Both read the struct that Colors hands out, so a change there reaches the palette roles
 * taken from it and the rules marked %1 to %3; the other roles and rules name kit constants or
 * literal values. RunConverter sets the palette on the application right after choosing the Fusion
 * style.
 */
#include <QPalette>

#include "skin/paint_kit.h"
#include "skin/skin.h"

namespace skin {

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// values are matched by position, so reordering them would swap colours.
const Palette& Colors() {
    static const Palette palette{kit::kChromeBottom, kit::kPanel,  kit::kInk,
                                 kit::kChromeInk,    kit::kAccent, QColor(255, 255, 255),
                                 kit::kPanelBorder};
    return palette;
}

QPalette WidgetPalette() {
    const Palette& c = Colors();
    QPalette pal;
    pal.setColor(QPalette::Window, c.panel);
    pal.setColor(QPalette::WindowText, c.panelText);
    pal.setColor(QPalette::Base, c.field);
    pal.setColor(QPalette::AlternateBase, kit::kCard);
    pal.setColor(QPalette::Text, c.panelText);
    pal.setColor(QPalette::Button, QColor(240, 242, 245));
    pal.setColor(QPalette::ButtonText, c.panelText);
    pal.setColor(QPalette::Highlight, c.accent);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Link, kit::kAccentDark);
    pal.setColor(QPalette::ToolTipBase, kit::kTitleTop);
    pal.setColor(QPalette::ToolTipText, c.chromeText);
    pal.setColor(QPalette::Mid, c.fieldBorder);
    // setColor without a group writes every colour group, so the Disabled entries must follow the
    // calls above; placed earlier they would be overwritten.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(158, 158, 158));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(158, 158, 158));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(158, 158, 158));
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(238, 240, 243));
    return pal;
}

QString WidgetStyleSheet() {
    // No `color` on labels, edits, check or radio buttons: the windows set those text colours
    // through the palette (grey for a disabled choice, black for a loaded path), and a style
    // sheet colour would override them.
    const Palette& c = Colors();
    // name() gives "#rrggbb" without alpha, so a translucent colour would come out opaque.
    const QString accent = c.accent.name();
    const QString field = c.field.name();
    const QString border = c.fieldBorder.name();
    // One arg call fills all places in a single pass: %1 field, %2 border, %3 accent. The slider
    // handle's negative margin lets it stand 5 px above and below the 4 px groove, 14 px in all.
    // Property selectors such as [flat="true"] are matched when a widget is polished, so a later
    // property change needs a repolish.
    return QStringLiteral(R"(
QLineEdit {
    background: %1;
    border: 1px solid %2;
    border-radius: 3px;
    padding: 0 3px;
}
QLineEdit:focus { border-color: %3; }
QLineEdit:disabled { background: #eef0f3; border-color: #d3d8de; }
QLineEdit[frame="false"] { border: none; }
QProgressBar {
    background: #d8dde3;
    border: 1px solid %2;
    border-radius: 3px;
    text-align: center;
}
QProgressBar::chunk {
    border-radius: 2px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5cbae8, stop:1 %3);
}
QSlider::groove:horizontal { height: 4px; background: #c4cad2; border-radius: 2px; }
QSlider::sub-page:horizontal { background: %3; border-radius: 2px; }
QSlider::handle:horizontal {
    width: 12px;
    margin: -5px 0;
    border-radius: 6px;
    background: white;
    border: 1px solid #8c95a1;
}
QSlider::handle:horizontal:hover { border-color: %3; }
QPushButton[flat="true"], QToolButton {
    background: transparent;
    border: 1px solid transparent;
    border-radius: 3px;
    padding: 0 2px;
}
QPushButton[flat="true"]:hover, QToolButton:hover { background: #ffffff; border-color: %3; }
QPushButton[flat="true"]:pressed, QToolButton:pressed { background: #d5dbe2; }
QPushButton[flat="true"]:focus, QToolButton:focus { border-color: %3; }
QScrollArea { border: none; background: transparent; }
QScrollBar:horizontal { height: 12px; background: #dfe3e8; border: none; }
QScrollBar::handle:horizontal { background: #a5aeb9; border-radius: 4px; margin: 2px; min-width: 24px; }
QScrollBar::handle:horizontal:hover { background: %3; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QMenu { background: #2a2d32; color: #dee2e8; border: 1px solid #121316; padding: 4px 0; }
QMenu::item { padding: 5px 22px; }
QMenu::item:selected { background: %3; color: white; }
QToolTip { background: #2a2d32; color: #dee2e8; border: 1px solid #121316; padding: 3px; }
)")
        .arg(field, border, accent);
}

} // namespace skin
