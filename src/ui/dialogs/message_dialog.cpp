#include "ui/dialogs/message_dialog.h"

#include <QFontMetrics>
#include <algorithm>

#include "controls/hint_label.h"
#include "controls/sprite_cells.h"
#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "platform/prompts.h"
#include "platform/window_frame.h"
#include "skin/skin.h"

namespace {

constexpr int FormWidth = 363;
constexpr int FormHeight = 197;
constexpr int ButtonTop = 148;
constexpr int LongestFileName = 40;
// The room of the message: right of the icon, inside the frame, between the title and the
// rule above the buttons (at 134 in the art).
constexpr int MessageLeft = 56;
constexpr int MessageTop = 70;
constexpr int MessageRight = FormWidth - 14;
constexpr int MessageHighest = 32;
constexpr int MessageLowest = 130;

struct SheetButton {
    TZUPImage* MessageDialog::*field;
    int row;
};

constexpr SheetButton SheetButtons[] = {
    {&MessageDialog::OK_button, SpriteRowOk},
    {&MessageDialog::cancel_button, SpriteRowCancel},
    {&MessageDialog::YESALL_button, SpriteRowYesAll},
    {&MessageDialog::NO_button, SpriteRowNo},
};

QString WithoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

// The message in lines no wider than width: a line that is too long breaks at blanks, a quoted
// name (a path, which may hold blanks) counting as one word. A word longer than a line is broken
// only where the line is full, never at a "/" that leaves room. Lines that fit stay exactly as
// written.
QString WrappedMessage(const QString& message, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    auto fits = [&](const QString& text) {
        return metrics.horizontalAdvance(WithoutTrailingBlanks(text)) <= width;
    };
    QStringList lines;
    for (const QString& paragraph : message.split(QLatin1Char('\n'))) {
        QStringList words; // each with the blanks after it
        QString word;
        bool quoted = false;
        for (const QChar c : paragraph) {
            if (c != QLatin1Char(' ') && !word.isEmpty() && word.back() == QLatin1Char(' ') &&
                !quoted) {
                words << word;
                word.clear();
            }
            word += c;
            if (c == QLatin1Char('"')) quoted = !quoted;
        }
        words << word;
        QString line;
        for (QString next : words) {
            if (fits(line + next)) {
                line += next;
                continue;
            }
            if (!line.isEmpty()) lines << WithoutTrailingBlanks(line);
            while (!fits(next)) {
                qsizetype n = 1;
                while (n < next.size() && fits(next.left(n + 1))) ++n;
                lines << next.left(n);
                next = next.mid(n);
            }
            line = next;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), sheet_(skin::DialogButtonSheet()),
      notice_(skin::MessageBackground()), error_(skin::ErrorMessageBackground()) {
    setFixedSize(FormWidth, FormHeight);
    setWindowIcon(QPixmap::fromImage(skin::AppIcon(32)));

    background = new TZUPImage(this);
    background->setGeometry(0, 0, FormWidth, FormHeight);
    background->setPicture(notice_);
    // Any button pressed on the picture drags the window, as a caption would.
    connect(background, &TZUPImage::OnMouseDown, this, [this] { platform::StartWindowDrag(this); });

    messageLabel = new HintLabel(this);
    messageLabel->move(56, 70);
    messageLabel->setTextFormat(Qt::PlainText);
    QFont font = messageLabel->font();
    font.setPixelSize(12);
    messageLabel->setFont(font);
    QPalette palette = messageLabel->palette();
    palette.setColor(QPalette::WindowText, skin::Colors().panelText);
    messageLabel->setPalette(palette);

    OK_button = new TZUPImage(this);
    cancel_button = new TZUPImage(this);
    YESALL_button = new TZUPImage(this);
    NO_button = new TZUPImage(this);
    for (const SheetButton& b : SheetButtons)
        (this->*b.field)->resize(SpriteCellWidth, SpriteCellHeight);
    ConnectSpriteButton(*OK_button, sheet_, SpriteRowOk, [this] { Choose(MessageAnswer::Ok); });
    ConnectSpriteButton(*YESALL_button, sheet_, SpriteRowYesAll,
                        [this] { Choose(MessageAnswer::YesToAll); });
    ConnectSpriteButton(*NO_button, sheet_, SpriteRowNo, [this] { Choose(MessageAnswer::No); });
    ConnectSpriteButton(*cancel_button, sheet_, SpriteRowCancel,
                        [this] { Choose(MessageAnswer::Cancel); });

    closeButton = new TZUPButton(this);
    closeButton->setPicture(skin::CloseButtonStrip());
    closeButton->move(306, 1);
    connect(closeButton, &TZUPButton::OnClick, this, &QDialog::reject);

    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
}

void MessageDialog::CentreOver(const QWidget* caller) {
    if (caller)
        move(platform::CentredOver(caller->frameGeometry(), size()));
    else
        move(platform::CentredOnScreen(size()));
}

void MessageDialog::SetMessage(MessageKind kind, const QString& message) {
    kind_ = kind;
    message_ = message;
    answer_ = MessageAnswer::None;
}

void MessageDialog::FormActivate() {
    answer_ = MessageAnswer::None;
    for (const SheetButton& b : SheetButtons) {
        PaintSpriteCell(*(this->*b.field), sheet_, b.row, SpriteLook::Normal);
        (this->*b.field)->hide();
    }
    auto place = [](TZUPImage* button, int left) {
        button->move(left, ButtonTop);
        button->show();
    };
    // A lone OK only ever follows a refusal or a failure.
    background->setPicture(kind_ == MessageKind::Notice ? error_ : notice_);
    switch (kind_) {
    case MessageKind::Question:
        place(OK_button, 96);
        place(cancel_button, 192);
        break;
    case MessageKind::Notice: place(OK_button, 142); break;
    case MessageKind::Overwrite:
        place(OK_button, 32);
        place(YESALL_button, 107);
        place(NO_button, 182);
        place(cancel_button, 257);
        break;
    }
    // Refusals and failures name paths and reasons that can be longer than the dialog is
    // wide: they wrap, and a message of many lines moves up to stay above the buttons.
    const QString message = QString(message_).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    messageLabel->setText(
        WrappedMessage(message, messageLabel->font(), MessageRight - MessageLeft));
    messageLabel->adjustSize();
    const int top =
        std::max(MessageHighest, std::min(MessageTop, MessageLowest - messageLabel->height()));
    messageLabel->setGeometry(MessageLeft, top, messageLabel->width(),
                              std::min(messageLabel->height(), MessageLowest - top));
}

void MessageDialog::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void MessageDialog::Choose(MessageAnswer answer) {
    answer_ = answer;
    if (answer == MessageAnswer::Ok || answer == MessageAnswer::YesToAll)
        accept();
    else
        reject();
}

QString DialogFileName(const QString& fileName) {
    if (fileName.size() <= LongestFileName) return fileName;
    return fileName.left(LongestFileName) + QStringLiteral("...");
}

MessageAnswer ShowMessageDialog(MessageDialog& form, QWidget* caller, MessageKind kind,
                                const QString& message, const QString& fileName) {
    form.SetMessage(kind, message);
    form.CentreOver(caller);
    const bool hint = DialogFileName(fileName) != fileName;
    if (hint) {
        form.messageLabel->setToolTip(fileName);
        form.messageLabel->setShowHint(true);
    }
    form.hide();
    platform::Prompts().execModal(form);
    if (hint) form.messageLabel->setShowHint(false);
    return form.Answer();
}
