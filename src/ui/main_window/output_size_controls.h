#pragma once

#include <QObject>

#include "engine/video/output_size.h"

class OutputSizePanel;

// The "Output Size:" group: the size list, the two size fields with the proportion lock, and
// the resampling filter (read when a picture is resampled).
class TOutputSizeControls : public QObject {
public:
    explicit TOutputSizeControls(OutputSizePanel& panel);

    TOutputSize Size;

    // A new video: the source size, the list on "Original Size", the lock re-read.
    void OpenVideo(int sourceWidth, int sourceHeight);
    // The user picked an item of the size list.
    void SizeModeChange(int sourceWidth, int sourceHeight);
    void ConstrainClick();
    // The user changed a field: the other follows once when locked.
    void WidthChange();
    void HeightChange();

protected:
    // Any key in a size field shows "User-defined".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readFields();
    void writeFields();
    void showCaption(const std::optional<std::string>& caption);

    OutputSizePanel& panel_;
};
