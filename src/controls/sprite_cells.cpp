/*
 * Switches a button's face by copying cells from a shared sheet into its canvas, driven by the
 * button's mouse signals.
 */
#include "controls/sprite_cells.h"

#include <QPainter>

#include "controls/zup_image.h"

void PaintSpriteCell(TZUPImage& button, const QImage& sheet, int rowY, SpriteLook look) {
    QImage& canvas = button.Canvas();
    if (canvas.isNull()) return;
    QPainter p(&canvas);
    // Source mode replaces the old pixels with their alpha; blending would let the previous face
    // show through transparent parts.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(
        QPoint(0, 0), sheet,
        QRect(static_cast<int>(look) * SpriteCellWidth, rowY, SpriteCellWidth, SpriteCellHeight));
    p.end();
    button.update();
}

void ConnectSpriteButton(TZUPImage& button, const QImage& sheet, int rowY,
                         std::function<void()> action) {
    TZUPImage* b = &button;
    // The button is also the context object, so the connections end with it. The lambdas hold
    // their own copy of the sheet.
    QObject::connect(b, &TZUPImage::OnMouseEnter, b,
                     [=] { PaintSpriteCell(*b, sheet, rowY, SpriteLook::Hover); });
    QObject::connect(b, &TZUPImage::OnMouseLeave, b,
                     [=] { PaintSpriteCell(*b, sheet, rowY, SpriteLook::Normal); });
    QObject::connect(b, &TZUPImage::OnMouseDown, b, [=](Qt::MouseButton mb) {
        if (mb != Qt::RightButton) PaintSpriteCell(*b, sheet, rowY, SpriteLook::Pressed);
    });
    QObject::connect(b, &TZUPImage::OnMouseUp, b,
                     [=, action = std::move(action)](Qt::MouseButton mb) {
                         if (mb == Qt::RightButton) return;
                         // The hover face is painted before the action, which may close the
                         // window.
                         PaintSpriteCell(*b, sheet, rowY, SpriteLook::Hover);
                         if (action) action();
                     });
}
