#pragma once

#include <QImage>
#include <functional>

class TZUPImage;

// The shared button sheet main_button3: columns of 75 pixels (normal, hover, pressed, and a
// greyed look nothing draws), one 29-pixel row per caption, the caption part of the art.
constexpr int SpriteCellWidth = 75;
constexpr int SpriteCellHeight = 29;
constexpr int SpriteRowOk = 58;
constexpr int SpriteRowCancel = 87;
constexpr int SpriteRowYesAll = 174;
constexpr int SpriteRowNo = 203;

enum class SpriteLook { Normal = 0, Hover = 1, Pressed = 2 };

// Copies one cell of the sheet to the top-left of the button's canvas.
void PaintSpriteCell(TZUPImage& button, const QImage& sheet, int rowY, SpriteLook look);

// Gives a sheet button the usual faces: hover on enter, normal on leave, pressed on down and
// hover on up, the right button ignored; action runs after any other button comes up.
void ConnectSpriteButton(TZUPImage& button, const QImage& sheet, int rowY,
                         std::function<void()> action);
