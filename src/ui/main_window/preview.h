#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "core/bitmap.h"
#include "engine/effects/effect.h"
#include "engine/effects/effect_operations.h"
#include "engine/video/crop.h"
#include "engine/video/range.h"
#include "engine/video/video_source.h"
#include "engine/video/video_state.h"
#include "ui/main_window/panels/player_row_panel.h"

class EffectPanel;
class FileRowPanel;
class QWidget;
class TimelinePanel;

// What every time-related feature of the main window shares: the video source and its state,
// the last decoded picture drawn fitted into the display, the primitives that decode and seek,
// the trios of time edits, the timeline and the player buttons.
class TPreview {
public:
    TPreview(QWidget& window, FileRowPanel& fileRow, PlayerRowPanel& player,
             TimelinePanel& timeline, const EffectPanel& effect);

    VideoState State;
    // Clear only while the play loop runs. Pause, Stop and the close set it.
    bool StopFlag = false;
    // Held Escape cuts a seek short.
    bool EscapeHeld = false;
    // Set while the program itself writes the time edits, so that their handlers ignore it.
    bool EditGuard = false;
    // The crop drawn on the display, in SourceWidth x SourceHeight pixels; empty for none. A
    // new video clears it.
    CropRect Crop;
    // Counts the files opened; a seek that sees it change stops, its target being in another
    // file.
    int OpenCount = 0;

    bool Loaded() const { return State.Loaded(); }
    // The current effect: the one the effect box names.
    Effect CurrentEffect() const;

    // The source the window shows; null once released.
    TVideoSource* Source() const { return source_.get(); }
    // Puts a new source in place and hands back the one it replaced.
    std::unique_ptr<TVideoSource> ReplaceSource(std::unique_ptr<TVideoSource> source);
    // The last decoded picture; null once released.
    Bitmap* Frame() const { return frame_.get(); }
    // The window's close: the source and the picture go.
    void Release();

    // Decodes the next picture, advances PositionUs by a frame and shows it. False (nothing
    // changed) when no picture comes.
    bool ShowNextFrame();
    // Seeks near t, decodes forward to the first picture at or after t and shows the one after
    // it. False when held Escape cut it short or another file was opened meanwhile.
    bool SeekToTime(int64_t t);
    // Lets events run for at least ms milliseconds.
    void PumpWait(int ms);

    // The main window shows the busy cursor while one of these lives.
    class BusyCursor {
    public:
        explicit BusyCursor(TPreview& preview);
        ~BusyCursor();
        BusyCursor(const BusyCursor&) = delete;
        BusyCursor& operator=(const BusyCursor&) = delete;

    private:
        QWidget& window_;
    };

    // Draws the last decoded picture (Frame) fitted into the display with the current
    // effect. The picture itself keeps no effect, so drawing it again with another effect starts
    // from the decoded pixels. An empty picture leaves the display as it was.
    void ShowFrame();
    // The black display with its hint, as before any video.
    void ClearDisplay();

    // "Now" for the handlers (the picture's time, or PositionUs when it has none) and for the
    // refresh timer.
    int64_t CurrentTimeUs() const;
    int64_t RefreshTimeUs() const;

    // Writes a time into the start or end trio of edits, under EditGuard.
    void WriteTrio(Marker trio, int64_t timeUs);
    // The same text in the three edits of a trio ("00").
    void WriteTrioText(Marker trio, const QString& text);
    // Paints the timeline's fill up to CurrentFrameIndex.
    void PaintTimeline();

    // Enables or disables the six player buttons.
    void SetPlayerButtons(const PlayerButtons& enabled);

private:
    QWidget& window_;
    FileRowPanel& fileRow_;
    PlayerRowPanel& player_;
    TimelinePanel& timeline_;
    const EffectPanel& effect_;
    std::unique_ptr<TVideoSource> source_;
    std::unique_ptr<Bitmap> frame_;
    Bitmap canvas_; // the display's pixels
    EffectNoise noise_;
};
