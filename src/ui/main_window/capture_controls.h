#pragma once

#include <QString>
#include <vector>

#include "engine/effects/effect_operations.h"
#include "platform/prompts.h"
#include "ui/main_window/message_dialog_call.h"

class TPreview;
class QWidget;
struct TVideoControls;

// Saving the shown frame as one picture: at the output size, with the filter and the effect of
// the main window, in the file type chosen in the save dialog.
class TCaptureControls {
public:
    TCaptureControls(TVideoControls& controls, QWidget& window, TPreview& preview,
                     MessageDialogCall dialog);

    void CAP_BUTTONClick();

    // The save dialog's fifteen types, "TIFF Bitmap (TIF)" chosen when it opens.
    static std::vector<platform::FileFilter> Filters();

private:
    QString startFolder() const;

    TVideoControls& c_;
    QWidget& window_;
    TPreview& preview_;
    MessageDialogCall dialog_;
    EffectNoise noise_;
    QString lastFolder_;
};
