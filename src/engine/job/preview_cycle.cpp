#include "engine/job/preview_cycle.h"

namespace {

// Passes before the preview stops, by item of the cycle list; 0 never stops.
int32_t PassesOf(int cycleTimes) {
    static const int32_t Passes[4] = {0, 5, 2, 1};
    return cycleTimes >= 0 && cycleTimes < 4 ? Passes[cycleTimes] : 0;
}

} // namespace

TPreviewCycle::Tick TPreviewCycle::Advance(const TFrameList& list, int cycleTimes) {
    Tick tick;
    if (list.Empty()) return tick;
    // A selected entry is stepped over before the next is shown, so the first selected entry
    // of a pass only shows when the pass starts on an unselected one.
    while (Position <= list.LastIndex && !list.IsSelected(Position)) ++Position;
    ++Position;
    if (Position > list.LastIndex) {
        Position = 0;
        const int32_t passes = PassesOf(cycleTimes);
        if (passes > 0 && ++Passes >= passes) {
            Passes = 0;
            tick.Stop = true;
        }
        return tick;
    }
    if (list.IsSelected(Position)) tick.Draw = Position;
    return tick;
}
