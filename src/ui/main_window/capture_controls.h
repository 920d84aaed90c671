#pragma once

#include <QString>
#include <vector>

#include "engine/effects/effect_operations.h"
#include "platform/prompts.h"
#include "ui/main_window/message_dialog_call.h"

class OutputSizePanel;
class TPreview;
class QWidget;

// Saving the shown frame as one picture: at the output size, with the filter and the effect of
// the main window, in the file type chosen in the save dialog.
class TCaptureControls {
public:
    TCaptureControls(QWidget& window, const OutputSizePanel& outputSize, TPreview& preview,
                     MessageDialogCall dialog);

    void CaptureButtonClick();

    // The save dialog's fifteen types, "TIFF Bitmap (TIF)" chosen when it opens.
    static std::vector<platform::FileFilter> Filters();

private:
    QString startFolder() const;

    QWidget& window_;
    const OutputSizePanel& outputSize_;
    TPreview& preview_;
    MessageDialogCall dialog_;
    EffectNoise noise_;
    QString lastFolder_;
};
