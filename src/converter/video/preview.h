#pragma once

#include <QString>
#include <string>

#include "converter/conversion/effect_operations.h"
#include "core/bitmap.h"

class QWidget;
struct TVideoControls;

// What the main window shows of the video: the last decoded picture drawn fitted into the
// display with the current effect, and the flags of the loops that decode pictures.
class TPreview {
public:
    TPreview(TVideoControls& controls, QWidget& window);

    // Clear only while the play loop runs. Pause, Stop and the close set it.
    bool StopFlag = false;
    // Held Escape cuts a seek short.
    bool EscapeHeld = false;

    // The current effect: the caption of Label11.
    std::string EffectName() const;

    // Draws the last decoded picture (FrameBitmap) fitted into the display with the current
    // effect. The picture itself keeps no effect, so drawing it again with another effect starts
    // from the decoded pixels. An empty picture leaves the display as it was.
    void ShowFrame();
    // The black display with its hint, as before any video.
    void ClearDisplay();

private:
    TVideoControls& c_;
    QWidget& window_;
    Bitmap canvas_; // the display's pixels
    EffectNoise noise_;
};
