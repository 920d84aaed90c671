#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "engine/video/range.h"

class QFrame;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;
class TPictureBox;

// The three edits of a time: hours, minutes, seconds.
enum class TimeField { Hours, Minutes, Seconds };

// The timeline under the display and the range over and under it: the bar with its fill, the
// start and end markers with the range bar between them, the "Start" and "End" buttons and the
// two trios of time edits.
class TimelinePanel {
public:
    explicit TimelinePanel(QWidget& window);

    // Paints the bar with `columns` columns of fill from the track's left end. Nothing once the
    // picture has been released.
    void PaintFill(int columns);
    // The off-screen picture of the bar goes with the window's close.
    void ReleasePicture();
    bool HoldsPicture() const { return picture_ != nullptr; }

    MarkerPositions Markers() const;
    // Moves both markers and fits the range bar between them.
    void SetMarkers(const MarkerPositions& markers);
    void ShowRangeBar();
    // Which marker the object is part of, if any.
    bool IsMarker(const QObject* object, Marker& which) const;

    TimeTrio Trio(Marker trio) const;
    void SetTrio(Marker trio, const TimeTrio& text);
    void SetField(Marker trio, TimeField field, const QString& text);
    // Which trio and field an edit is, if it is one of the six.
    bool FieldOf(const QObject* edit, Marker& trio, TimeField& field) const;

    // For wiring and tests.
    TPictureBox* Bar() const { return bar_; }
    QFrame* MarkerFrame(Marker which) const;
    TPictureBox* MarkerImage(Marker which) const;
    QWidget* RangeBarImage() const;
    const QImage& FillColumn() const { return fill_; }
    QToolButton* FrameButton(Marker which) const;
    QLineEdit* TimeEdit(Marker trio, TimeField field) const;

private:
    QImage background_;
    QImage fill_;                     // one column of the fill
    std::unique_ptr<QImage> picture_; // the bar painted off screen
    TPictureBox* bar_;
    QFrame* startMarker_;
    TPictureBox* startMarkerImage_;
    QFrame* endMarker_;
    TPictureBox* endMarkerImage_;
    TPictureBox* rangeBar_;
    QToolButton* startButton_;
    QToolButton* endButton_;
    QLineEdit* startEdits_[3];
    QLineEdit* endEdits_[3];
};
