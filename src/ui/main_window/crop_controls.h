#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

#include "engine/video/crop.h"

class QWidget;
class TPictureBox;
class TPreview;

// The crop on the display: a drag draws the rectangle (the outside dimmed, eight handles), a
// drag on a handle moves that edge or corner, one inside moves the rectangle, and a right
// click clears it. A press and release without a drag is still the display's click.
class TCropControls : public QObject {
public:
    TCropControls(TPictureBox& display, TPreview& preview);

    // The display was clicked, not dragged on.
    std::function<void()> OnClick;
    // The crop was drawn, changed or cleared: the output size follows it.
    std::function<void()> OnChanged;

    // The crop, empty for none (preview.Crop); a new video clears it without a call.
    const CropRect& Crop() const;
    void SetCrop(const CropRect& crop);
    void ClearCrop() { SetCrop({}); }

    // Where the whole picture lies on the display, and the crop's rectangle there.
    CropRect PictureOnDisplay() const;
    CropRect CropOnDisplay() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Grip {
        None,
        New,
        Move,
        Left,
        Top,
        Right,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    };
    Grip GripAt(QPoint at) const;
    CropRect Dragged(QPoint to) const;

    TPictureBox& display_;
    TPreview& preview_;
    QWidget* overlay_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressedAt_;
    Grip grip_ = Grip::None;
    CropRect before_; // the crop when the press came
};
