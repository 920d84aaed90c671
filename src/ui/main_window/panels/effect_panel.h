#pragma once

#include <QImage>
#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QWidget;
class TPictureBox;
class TZUPButton;

// The effect box: the current effect's thumbnail and name, and the button that opens the
// effect chooser.
class EffectPanel {
public:
    explicit EffectPanel(QWidget& window);

    QString EffectName() const;
    // Shows the effect of a chooser tag; an unknown tag changes nothing.
    void ShowEffect(int tag);
    const QImage& Thumbnail(int tag) const { return thumbnails_[tag]; }

    // For wiring and tests.
    TZUPButton* ChooserButton() const { return chooserButton_; }
    QFrame* Frame() const { return frame_; }
    TPictureBox* Icon() const { return icon_; }
    QLabel* NameLabel() const { return name_; }

private:
    std::vector<QImage> thumbnails_; // the twelve effect thumbnails, 32 x 32
    QFrame* frame_;
    TPictureBox* icon_;
    QLabel* name_;
    TZUPButton* chooserButton_;
};
