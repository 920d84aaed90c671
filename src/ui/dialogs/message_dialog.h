#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class HintLabel;
class TZUPButton;
class TZUPImage;

// What the dialog asks, and so which buttons it shows.
enum class MessageKind {
    Question,  // OK, Cancel
    Notice,    // OK alone, after a refusal or a failure
    Overwrite, // OK, Yes all, No, Cancel
};

// The button that closed the dialog. The close box answers None, which callers take as No.
enum class MessageAnswer { None, Ok, YesToAll, No, Cancel };

// The skinned message dialog, created once at start-up and shown modally for every message.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    explicit MessageDialog(QWidget* parent = nullptr);

    // Left = caller left + caller width / 2 - dialog width / 2 (integers); the top likewise.
    void CentreOver(const QWidget* caller);

    // What the next showing asks; "\r" breaks the line. Clears the answer.
    void SetMessage(MessageKind kind, const QString& message);
    MessageKind Kind() const { return kind_; }
    const QString& Message() const { return message_; }
    // Kept until the next showing clears it.
    MessageAnswer Answer() const { return answer_; }
    // Closes the dialog with an answer, as its button does.
    void Choose(MessageAnswer answer);

    // Runs at every showing: clears the answer, lays out the buttons of the kind, shows the
    // message, and the error mark for a notice.
    void FormActivate();

    TZUPImage* background;
    HintLabel* messageLabel;
    TZUPImage* OK_button;
    TZUPImage* cancel_button;
    TZUPImage* YESALL_button;
    TZUPImage* NO_button;
    TZUPButton* closeButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MessageKind kind_ = MessageKind::Question;
    QString message_;
    MessageAnswer answer_ = MessageAnswer::None;
    QImage sheet_;          // dialogButtonSprites
    QImage notice_, error_; // the backgrounds with their marks
};

// A file name as a message shows it: up to 40 characters, a longer one cut to 40 and "...".
QString DialogFileName(const QString& fileName);

// The calling sequence: sets the message, centres the dialog over the caller, shows it modally
// through the prompt seam and returns the answer. When the message names a file too long to
// show whole (see DialogFileName), pass its full name: it is messageLabel's tooltip while the
// dialog is open.
MessageAnswer ShowMessageDialog(MessageDialog& form, QWidget* caller, MessageKind kind,
                                const QString& message, const QString& fileName = {});
