/*
 * Checks the message dialog by what it shows and what it leaves behind: buttons and their places,
 * wrapped text, background picture, answer and dialog result. Most tests use the fixture, which
 * gives each a new dialog, fill and show it through showMode, and press its buttons with synthetic
 * clicks. Where the dialog would run modally, either a queued click ends it or a recording handler
 * takes the place of the modal loop, so no test waits for a user.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/hint_label.h"
#include "controls/sprite_cells.h"
#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "platform/prompts.h"
#include "skin/skin.h"
#include "ui/dialogs/message_dialog.h"

namespace {

// Sends both events straight to the widget, so its handlers have run by the time this returns and
// the caller can check the outcome on the next line. The release names the button that changed but
// holds no button down, as Qt reports a real one.
void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Cuts a button's expected picture out of the sheet's left column. The row is a distance in pixels
// from the top, not an index, since it goes to copy as y. Both sides of a comparison are turned to
// RGB32, because images in different formats would not compare equal.
QImage normalCell(int row) {
    return skin::DialogButtonSheet()
        .copy(0, row, SpriteCellWidth, SpriteCellHeight)
        .convertToFormat(QImage::Format_RGB32);
}

class MessageDialogTest : public ::testing::Test {
protected:
    // Sets the message before showing, the order the tests of the cleared answer and the wrapped
    // text rely on.
    void showMode(int mode, const QString& message = QStringLiteral("Sure?")) {
        form.SetMessage(static_cast<MessageKind>(mode), message);
        form.show();
    }
    MessageDialog form;
};

TEST_F(MessageDialogTest, CreationClearsTheAnswerAndKind) {
    MessageDialog fresh;
    EXPECT_EQ(fresh.Kind(), MessageKind::Question);
    EXPECT_EQ(fresh.Answer(), MessageAnswer::None);
    EXPECT_EQ(fresh.size(), QSize(363, 197));
}

TEST_F(MessageDialogTest, EachModeShowsItsButtonsAtTheirPlaces) {
    struct Case {
        int mode;
        std::vector<std::pair<TZUPImage*, int>> shown; // button, left
    };
    const Case cases[] = {
        {0, {{form.OK_button, 96}, {form.cancel_button, 192}}},
        {1, {{form.OK_button, 142}}},
        {2,
         {{form.OK_button, 32},
          {form.YESALL_button, 107},
          {form.NO_button, 182},
          {form.cancel_button, 257}}},
    };
    // All four buttons are looked at in each mode, so one that should be hidden but shows is
    // caught as well.
    const std::pair<TZUPImage*, int> all[] = {{form.OK_button, SpriteRowOk},
                                              {form.cancel_button, SpriteRowCancel},
                                              {form.YESALL_button, SpriteRowYesAll},
                                              {form.NO_button, SpriteRowNo}};
    for (const Case& c : cases) {
        showMode(c.mode);
        for (auto [button, row] : all) {
            // A button missing from the case's list must be hidden. Its place is then not checked,
            // but its picture still is.
            auto it = std::find_if(c.shown.begin(), c.shown.end(),
                                   [&](auto& s) { return s.first == button; });
            const bool expected = it != c.shown.end();
            EXPECT_EQ(button->isVisible(), expected) << "mode " << c.mode << " row " << row;
            if (expected) {
                EXPECT_EQ(button->pos(), QPoint(it->second, 148)) << "mode " << c.mode;
            }
            EXPECT_EQ(button->Canvas().convertToFormat(QImage::Format_RGB32), normalCell(row));
        }
        // Hidden again so that the next mode goes through a whole new showing.
        form.hide();
    }
}

TEST_F(MessageDialogTest, MessageBreaksLinesAtCarriageReturns) {
    showMode(0, QStringLiteral("  clip.gif\ralready exist,overwrite currently file?"));
    EXPECT_EQ(form.messageLabel->text(), "  clip.gif\nalready exist,overwrite currently file?");
    EXPECT_EQ(form.messageLabel->pos(), QPoint(56, 70));
}

// A failure names a path and a reason: every word of it shows inside the frame, above the
// buttons and their rule, while the short messages keep their blanks, lines and place.
TEST_F(MessageDialogTest, LongMessagesWrapInsideTheDialog) {
    // The leading blanks indent the two lines, so wrapping must not trim them; only the carriage
    // return changes.
    const QString finished = QStringLiteral("                 Generation process finish!\r"
                                            "         Do you want to open destination folder?");
    showMode(0, finished);
    EXPECT_EQ(form.messageLabel->text(), QString(finished).replace('\r', '\n'));
    EXPECT_EQ(form.messageLabel->pos(), QPoint(56, 70));
    form.hide();

    const QString failure = QStringLiteral(
        "12 files could not be written: Cannot write \"/media/anna/Holiday 2024/"
        "a_folder_name_much_longer_than_the_dialog_is_wide/beach00.png\": Read-only file system");
    showMode(1, failure);
    const QRect at = form.messageLabel->geometry();
    EXPECT_GE(at.left(), 56);
    // QRect's right edge is its last column, left + width - 1. With the dialog 363 wide, the label
    // may reach column 349 at most.
    EXPECT_LE(at.right(), form.width() - 14);
    EXPECT_GE(at.top(), 32);
    EXPECT_LE(at.bottom(), 130); // above the rule over the buttons
    // Measures the text in a huge rectangle and without word wrap, so only the line breaks already
    // in the label count. The result is the room those lines need, which the label must offer.
    const QRect needed = form.messageLabel->fontMetrics().boundingRect(QRect(0, 0, 4000, 4000), 0,
                                                                       form.messageLabel->text());
    EXPECT_LE(needed.width(), at.width());
    EXPECT_LE(needed.height(), at.height());
    // Wrapping may swap a blank for a line break or put a break inside a long word. With both
    // removed, the two texts are equal only if no other character was lost, added or moved.
    EXPECT_EQ(form.messageLabel->text().remove('\n').remove(' ').toStdString(),
              QString(failure).remove(' ').toStdString());
    // A path too long for a line is broken only where a line is full, not at its first "/".
    EXPECT_FALSE(form.messageLabel->text().contains("\"/\n"))
        << form.messageLabel->text().toStdString();
    form.hide();

    // One that fits on a line shows whole, its blank included.
    const QString path = QStringLiteral("\"/mnt/photos/Holiday 2024/beach00.png\"");
    showMode(1, QStringLiteral("Cannot write ") + path + QStringLiteral(": Read-only file system"));
    const QStringList lines = form.messageLabel->text().split('\n');
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.contains(path);
    })) << form.messageLabel->text().toStdString();
}

// A lone OK only ever follows a refusal or a failure: it shows the error mark. Questions, the
// closing one after a successful run among them, show the information mark, never a question
// mark.
TEST_F(MessageDialogTest, ANoticeWithOkAloneShowsTheErrorMark) {
    const QImage notice = skin::MessageBackground(), error = skin::ErrorMessageBackground();
    // Were the two pictures the same, the comparisons below could not tell the modes apart.
    ASSERT_NE(notice, error);
    // Mode 0 comes again after the others, so a background left over from an earlier mode would
    // show up.
    for (int mode : {0, 1, 2, 0}) {
        showMode(mode);
        EXPECT_EQ(form.background->Picture().toImage(), mode == 1 ? error : notice) << mode;
        form.hide();
    }
}

// The dialog result alone is too coarse: No, Cancel and the close button all reject, and OK and
// Yes to all both accept. Only the answer tells them apart.
TEST_F(MessageDialogTest, ButtonsAnswerAndClose) {
    struct Case {
        const char* name;
        QWidget* button;
        MessageAnswer answer;
        int result;
    };
    const Case cases[] = {
        {"OK", form.OK_button, MessageAnswer::Ok, QDialog::Accepted},
        {"Yes all", form.YESALL_button, MessageAnswer::YesToAll, QDialog::Accepted},
        {"No", form.NO_button, MessageAnswer::No, QDialog::Rejected},
        {"Cancel", form.cancel_button, MessageAnswer::Cancel, QDialog::Rejected},
        {"close", form.closeButton, MessageAnswer::None, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        // Leaves an old answer in place before each showing, the first one included, so the check
        // for None below cannot pass by chance.
        form.Choose(MessageAnswer::Cancel); // showing clears it
        showMode(2);
        EXPECT_EQ(form.Answer(), MessageAnswer::None) << c.name;
        click(c.button);
        EXPECT_FALSE(form.isVisible()) << c.name;
        EXPECT_EQ(form.Answer(), c.answer) << c.name;
        EXPECT_EQ(form.result(), c.result) << c.name;
    }
}

TEST_F(MessageDialogTest, RightClickChangesNothing) {
    showMode(2);
    for (TZUPImage* b : {form.OK_button, form.YESALL_button, form.NO_button, form.cancel_button}) {
        // Taken before the click, as a button that reacted to the wrong mouse button would repaint
        // its canvas.
        const QImage before = b->Canvas();
        click(b, Qt::RightButton);
        EXPECT_EQ(b->Canvas(), before);
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Answer(), MessageAnswer::None);
}

TEST_F(MessageDialogTest, ModalRunEndsOnOk) {
    form.SetMessage(MessageKind::Notice, QStringLiteral("Done."));
    // Has to be queued before exec, which does not return until the dialog closes. The timer fires
    // once exec runs its event loop, and the click then ends it.
    QTimer::singleShot(0, &form, [this] { click(form.OK_button); });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.Answer(), MessageAnswer::Ok);
}

TEST(MessageDialogCentring, CentresOverTheCallerByIntegerHalves) {
    MessageDialog form;
    QWidget caller;
    caller.setGeometry(100, 50, 790, 531);
    form.CentreOver(&caller);
    const QRect owner = caller.frameGeometry();
    // Each size is halved by itself and rounded down: 790 / 2 = 395 and 363 / 2 = 181 across, 531
    // / 2 = 265 and 197 / 2 = 98 down. With the owner's frame at 100, 50 the dialog lands at 314,
    // 217.
    EXPECT_EQ(form.pos(), QPoint(owner.left() + 395 - 181, owner.top() + 265 - 98));
}

// Records what the dialog looked like while it was open, then answers Cancel.
class RecordingPrompts : public platform::PromptHandler {
public:
    // Reads the state from before the showing first, then shows the dialog, reads its text and
    // clicks Cancel. It returns the dialog's result as a modal run would. The cast holds only
    // while every dialog run under this handler is a MessageDialog.
    int execModal(QDialog& dialog) override {
        auto& form = static_cast<MessageDialog&>(dialog);
        wasHidden = !form.isVisible();
        position = form.pos();
        tooltip = form.messageLabel->toolTip();
        showHint = form.messageLabel->ShowHint();
        form.show();
        message = form.messageLabel->text();
        click(form.cancel_button);
        return form.result();
    }
    bool wasHidden = false;
    QPoint position;
    QString tooltip;
    bool showHint = false;
    QString message;
};

TEST(MessageDialogCalling, LongFileNameIsCutAndItsFullNameIsTheTooltipWhileOpen) {
    // 37 letters and ".gif" make 41 characters, and dropping the first leaves 40. So 40 is the
    // longest name kept whole; the one of 41 keeps its first 40, ending in ".gi", and gains three
    // dots.
    const QString name41 = QString(37, QLatin1Char('a')) + ".gif";
    const QString name40 = name41.mid(1);
    EXPECT_EQ(DialogFileName(name40), name40);
    EXPECT_EQ(DialogFileName(name41), name41.left(40) + "...");

    MessageDialog form;
    QWidget caller;
    caller.setGeometry(0, 0, 500, 300);
    RecordingPrompts prompts;
    // Declared after the handler it points to, so it is destroyed first.
    platform::ScopedPromptHandler scope(&prompts);
    // Shown beforehand, so that wasHidden proves the call hides an open dialog before running it.
    form.show();
    const MessageAnswer answer = ShowMessageDialog(
        form, &caller, MessageKind::Overwrite, DialogFileName(name41) + "\ralready exist", name41);

    EXPECT_TRUE(prompts.wasHidden);
    const QRect owner = caller.frameGeometry();
    EXPECT_EQ(prompts.position, QPoint(owner.left() + 250 - 181, owner.top() + 150 - 98));
    EXPECT_TRUE(prompts.showHint);
    EXPECT_EQ(prompts.tooltip, name41);
    // Forty wide letters are wider than the dialog in this font: the name wraps, whole.
    EXPECT_EQ(prompts.message.remove('\n'), name41.left(40) + "...already exist");
    // The hint was on while the dialog ran, so the call itself must have turned it off again.
    EXPECT_FALSE(form.messageLabel->ShowHint());
    EXPECT_EQ(form.Kind(), MessageKind::Overwrite);
    EXPECT_EQ(answer, MessageAnswer::Cancel);

    // The full name is passed here too, but nothing was cut from it, so no hint is due. The
    // earlier run left showHint true, so false can only come from this one.
    ShowMessageDialog(form, &caller, MessageKind::Overwrite, DialogFileName(name40), name40);
    EXPECT_FALSE(prompts.showHint);
}

} // namespace
