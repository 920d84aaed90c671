#pragma once

#include <QString>

class QLabel;
class QWidget;

// A value of the information panel.
enum class VideoInfo { Duration, TotalFrames, FrameRate, Size, Aspect, WorkArea };

// The information panel at the top of the right-hand column: three columns of a caption over
// its value.
class InformationPanel {
public:
    explicit InformationPanel(QWidget& window);

    void Show(VideoInfo which, const QString& text);
    void Clear();

    // For tests.
    QLabel* Value(VideoInfo which) const;

private:
    QLabel* values_[6];
};
