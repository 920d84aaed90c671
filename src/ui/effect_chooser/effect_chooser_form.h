#pragma once

#include <QWidget>
#include <array>

class TZUPButton;
class TZUPImage;

// The effect chooser: a drawer that slides out of the main window's right edge, offers the twelve
// effects and slides back in once one is chosen or it is closed.
class EffectChooser : public QWidget {
    Q_OBJECT
public:
    explicit EffectChooser(QWidget* parent = nullptr);

    TZUPImage* background; // background
    // The twelve effect buttons, index = Tag = effect number.
    std::array<TZUPButton*, 12> EffectButtons{};
    TZUPButton* closeButton; // close

    // The window the chooser slides out of; set before the first slide.
    QWidget* Host = nullptr;
    // Set while the chooser moves with the main window; cleared during slides and while one
    // window repositions the other.
    bool Attached = false;

    bool sliding() const { return sliding_; }

    // Shows the chooser and pulls it out from behind the main window, 20 pixels a step.
    void SlideOut();
    // Pushes it back behind the main window; it ends hidden.
    void SlideIn();

    // The shared handler of the twelve effect buttons; ignored during a slide.
    void EffectButtonClick(int tag);
    void closeButtonClick();

signals:
    // The user picked effect `tag`: the main window takes it as the current effect.
    void EffectChosen(int tag);
    // The drawer is back in: the main window shows its picture again with the new effect.
    void RedrawRequested();
    // The chooser has closed, however that happened.
    void Closed();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the part of the chooser right of column `hidden`, the rest lying behind the main
    // window at column `hidden` of the chooser.
    void placeDrawer(int hidden);

    bool sliding_ = false;
};
