/*
 * Checks that a TZUPImage wired up by ConnectSpriteButton shows the right cell of a sprite sheet
 * for each mouse state and runs its action once per left click. The sheet encodes column and row
 * in the colour, so one pixel tells which cell was drawn.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "controls/sprite_cells.h"
#include "controls/zup_image.h"

namespace {

// A sheet whose every cell has its own colour: red = column, green = row.
QImage makeSheet() {
    // 300 x 261 holds 4 columns of 75 and 9 rows of 29, keeping red at most 220 and green at most
    // 160.
    QImage sheet(300, 261, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixelColor(x, y, QColor(40 + 60 * (x / 75), 20 * (y / 29), 7));
    return sheet;
}

// rowY is the pixel offset of a row, not its index: 58 gives row 2 and green 40.
QColor cell(int column, int rowY) {
    return QColor(40 + 60 * column, 20 * (rowY / 29), 7);
}

void sendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent e(type, QPointF(3, 3), w.mapToGlobal(QPointF(3, 3)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

TEST(SpriteButton, FacesFollowTheMouseAndRightButtonIsIgnored) {
    const QImage sheet = makeSheet();
    TZUPImage button;
    button.resize(SpriteCellWidth, SpriteCellHeight);
    int actions = 0;
    ConnectSpriteButton(button, sheet, SpriteRowYesAll, [&] { ++actions; });
    PaintSpriteCell(button, sheet, SpriteRowYesAll, SpriteLook::Normal);
    // Samples the last pixel of the 75 x 29 cell, so a cell drawn too small, or read one pixel too
    // far right, is noticed.
    auto face = [&] { return button.Canvas().pixelColor(74, 28); };
    EXPECT_EQ(button.Canvas().size(), QSize(75, 29));
    EXPECT_EQ(face(), cell(0, SpriteRowYesAll));

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(face(), cell(1, SpriteRowYesAll));

    sendMouse(button, QEvent::MouseButtonPress, Qt::RightButton);
    sendMouse(button, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(face(), cell(1, SpriteRowYesAll));
    EXPECT_EQ(actions, 0);

    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    // The press only changes the face to column 2; the action waits for the release, which returns
    // to the hover column because the pointer is still inside.
    EXPECT_EQ(face(), cell(2, SpriteRowYesAll));
    EXPECT_EQ(actions, 0);
    sendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(face(), cell(1, SpriteRowYesAll));
    EXPECT_EQ(actions, 1);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(face(), cell(0, SpriteRowYesAll));
}

} // namespace
