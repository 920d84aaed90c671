#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <cstdint>

class HintLabel;
class TZUPButton;
class TZUPImage;

// Shared with every caller: the caller writes the first two before showing the dialog and reads
// the flags after it closes. The flags keep their values until the next showing clears them.
extern int32_t DialogMode;      // 0 OK/Cancel question, 1 notice with OK, 2 overwrite question
extern QString DialogMessage;   // "\r" breaks the line
extern uint8_t DialogYes;       // OK or Yes all
extern uint8_t DialogYesToAll;  // Yes all
extern uint8_t DialogCancelled; // Cancel

// The skinned message dialog, created once at start-up and shown modally for every message.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    explicit MessageDialog(QWidget* parent = nullptr);

    // Left = caller left + caller width / 2 - dialog width / 2 (integers); the top likewise.
    void CentreOver(const QWidget* caller);

    // Runs at every showing: clears the flags, lays out the buttons of DialogMode, shows
    // DialogMessage, and the error mark for a notice with OK alone (mode 1).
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
    void buttonUp(uint8_t yes, uint8_t yesToAll, uint8_t cancelled);

    QImage sheet_;          // dialogButtonSprites
    QImage notice_, error_; // the backgrounds with their marks
};

// A file name as a message shows it: up to 40 characters, a longer one cut to 40 and "...".
QString DialogFileName(const QString& fileName);

// The calling sequence: sets DialogMode and DialogMessage, centres the dialog over the caller
// and shows it modally through the prompt seam; the caller then reads the flags. When the
// message names a file too long to show whole (see DialogFileName), pass its full name: it is
// messageLabel's tooltip while the dialog is open.
void ShowMessageDialog(MessageDialog& form, QWidget* caller, int32_t mode, const QString& message,
                       const QString& fileName = {});
