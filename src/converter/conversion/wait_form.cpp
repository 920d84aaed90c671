/*
 * Sets up a fixed-size dialog that stays above other windows and has a close button.
 */
#include "converter/conversion/wait_form.h"

TForm_wait::TForm_wait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Please waiting..."));
    setFixedSize(372, 80);
}
