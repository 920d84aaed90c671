#include "ui/output_window/panel_layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "controls/zup_button.h"

namespace output_layout {

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold) {
    auto* result = withWindowFont(new QLabel(text, parent));
    if (bold) {
        QFont font = result->font();
        font.setBold(true);
        result->setFont(font);
    }
    result->adjustSize();
    result->move(left, top);
    return result;
}

QRadioButton* radio(QWidget* parent, const QString& text, QPoint at, bool checked) {
    auto* button = withWindowFont(new QRadioButton(text, parent));
    button->adjustSize();
    button->move(at);
    button->setChecked(checked);
    return button;
}

QCheckBox* check(QWidget* parent, const QString& text, QPoint at, bool checked) {
    auto* box = withWindowFont(new QCheckBox(text, parent));
    box->adjustSize();
    box->move(at);
    box->setChecked(checked);
    return box;
}

void fitToWidth(const std::initializer_list<QLabel*>& lines, int width) {
    QFont font = (*lines.begin())->font();
    font.setStretch(QFont::SemiCondensed);
    for (int pixels = font.pixelSize(); pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (QLabel* line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line->text()));
        if (widest <= width) break;
    }
    for (QLabel* line : lines) {
        line->setFont(font);
        line->adjustSize();
    }
}

QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control) {
    QLabel* caption = label(parent, text, 0, 0);
    const QRect at = control->geometry();
    caption->move(at.left() - kCaptionGap - caption->width(),
                  at.top() + (at.height() - caption->height()) / 2);
    return caption;
}

QGroupBox* group(QWidget* parent, int height) {
    auto* box = new QGroupBox(QStringLiteral("Setup"), parent);
    box->setGeometry(kGroupLeft, kGroupTop, kGroupWidth, height);
    box->hide();
    return box;
}

TZUPButton* imageButton(QWidget* parent, const QImage& strip, QPoint at, bool ani,
                        const QString& hint) {
    auto* button = new TZUPButton(parent);
    button->setPicture(strip);
    button->setAni(ani);
    button->move(at);
    button->setToolTip(hint);
    return button;
}

} // namespace output_layout
