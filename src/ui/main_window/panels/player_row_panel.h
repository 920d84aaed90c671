#pragma once

class QWidget;
class TZUPButton;

// Which of the player buttons can be pressed.
struct PlayerButtons {
    bool Play, Pause, Stop, Previous, Next, Capture;
};

// The player row under the display: Play, Pause, Stop, Previous and Next frame, Capture.
class PlayerRowPanel {
public:
    explicit PlayerRowPanel(QWidget& window);

    void SetEnabled(const PlayerButtons& enabled);
    // The player is stopped while its Play button can be pressed.
    bool PlayEnabled() const;

    TZUPButton* PlayButton() const { return play_; }
    TZUPButton* PauseButton() const { return pause_; }
    TZUPButton* StopButton() const { return stop_; }
    TZUPButton* PreviousButton() const { return previous_; }
    TZUPButton* NextButton() const { return next_; }
    TZUPButton* CaptureButton() const { return capture_; }

private:
    TZUPButton* play_;
    TZUPButton* pause_;
    TZUPButton* stop_;
    TZUPButton* previous_;
    TZUPButton* next_;
    TZUPButton* capture_;
};
