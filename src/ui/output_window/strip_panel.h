#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>

#include "engine/job/frame_list.h"
#include "engine/job/preview_cycle.h"
#include "skin/skin.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class SpeedOrderPanel;
class TFramePreview;
class TFrameStrip;
class TZUPButton;

// The upper half of the window: the strip of selected frames with its eight buttons that add
// or remove frames at either end, the animation preview, and the row under them with the delay,
// the cycle count and the preview's play and stop buttons. The preview plays the frames as the
// animation will: at the delay, the speed and in the order chosen.
class StripPanel : public QObject {
    Q_OBJECT
public:
    // Builds the strip, the preview and the edit buttons; the row under them comes with
    // BuildAnimationRow, after the controls the window places between the two, so that Tab
    // keeps walking the window top to bottom.
    explicit StripPanel(QWidget* window);
    // The delay, cycle and preview row; the preview follows `playback`'s speed and order.
    void BuildAnimationRow(const SpeedOrderPanel& playback);

    // Tells the user why an edit could not be made.
    std::function<void(const QString& message)> Notify;

    // The list shown and edited; the owner keeps it alive.
    void SetFrameList(TFrameList* list);
    TFrameList& FrameList() const { return *frameList_; }

    // What extraction leaves the strip for a new job: strip, preview, timer, cycle, count.
    void PrepareForNewJob();
    // Adds or removes frames at one end of the selection, as the button `edit` does.
    void Edit(skin::FrameEdit edit);

    // The preview: one tick of it, the play and stop buttons, and a pause that leaves them.
    void TickPreview();
    void PlayPreview();
    void StopPreview();
    void PausePreview() { previewTimer_.stop(); }
    bool PreviewPlaying() const { return previewTimer_.isActive(); }
    int PreviewInterval() const { return previewTimer_.interval(); }
    // The preview from its start, after the speed or the order changed.
    void RestartPreview();
    void RewindPreview() { previewCycle_.Rewind(); }
    int64_t PreviewPosition() const { return previewCycle_.Position; }

    // The delay in seconds, as typed.
    QString DelayText() const;
    void SetDelayText(const QString& text);
    // Picks a delay preset as the user does: the edit takes its number, selected.
    void ChooseDelayPreset(int index);
    // Copies the preset the list shows into the edit again.
    void ApplyDelayPreset();
    // Picks a row of the cycle list (kCycleItems) as the user does.
    void ChooseCycles(int index);
    int CycleIndex() const;
    // The GIF loop count the cycle list chose: 0 always (and once), 4 for five, 1 for two.
    int32_t LoopCount() const { return loopCount_; }
    // "Total n frames."
    QString CountCaption() const;

    // For tests, the screenshots and the tab order: the controls themselves.
    TFrameStrip* Strip() const { return frameStrip_; }
    QScrollArea* StripScroll() const { return stripScroll_; }
    TFramePreview* FramePreview() const { return framePreview_; }
    QWidget* EditButton(skin::FrameEdit edit) const;
    QWidget* PlayButton() const;
    QWidget* StopButton() const;
    QLabel* DelayCaption() const { return delayCaption_; }
    QComboBox* DelayList() const { return delayList_; }
    QLineEdit* DelayEdit() const { return delayEdit_; }
    QLabel* CycleCaption() const { return cycleCaption_; }
    QComboBox* CycleList() const { return cycleList_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void delayEdited();
    void cyclesChosen();
    void setTimerFromDelay();
    // The strip after a selection edit: width, count, repaint, preview from the start, and the
    // strip scrolled to the end that moved.
    enum class StripEnd { Front, Back };
    void showEditedSelection(StripEnd end);
    // Runs one selection edit; the timer is stopped for it and started after when asked.
    void editSelection(TFrameList::Edit (TFrameList::*edit)(int), int most, StripEnd end,
                       bool pausesTimer);

    QWidget* window_;
    const SpeedOrderPanel* playback_ = nullptr;
    TFrameList* frameList_ = nullptr;

    QScrollArea* stripScroll_;
    TFrameStrip* frameStrip_;
    TFramePreview* framePreview_;
    QLabel* frameCountLabel_;                // "Total n frames."
    std::array<TZUPButton*, 8> editButtons_; // in skin::FrameEdit's order

    QLabel* delayCaption_;
    QComboBox* delayList_; // delay presets, under the edit
    QLineEdit* delayEdit_; // the delay in seconds
    QLabel* cycleCaption_;
    QComboBox* cycleList_;
    TZUPButton* playPreviewButton_;
    TZUPButton* stopPreviewButton_;
    QTimer previewTimer_;        // preview tick
    TPreviewCycle previewCycle_; // the preview's position and completed passes
    int32_t loopCount_ = 0;
};
