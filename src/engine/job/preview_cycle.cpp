#include "engine/job/preview_cycle.h"

#include <algorithm>

TPreviewCycle::Tick TPreviewCycle::AdvanceThrough(const std::vector<int64_t>& sequence,
                                                  int loopCount) {
    Tick tick;
    if (Position < 0) Position = 0;
    if (Position < static_cast<int64_t>(sequence.size())) {
        tick.Draw = sequence[static_cast<size_t>(Position++)];
        return tick;
    }
    Position = 0;
    // A loop count of 0 plays for ever.
    if (loopCount > 0 && ++Passes >= loopCount) {
        Passes = 0;
        tick.Stop = true;
    }
    return tick;
}

std::vector<int64_t> PreviewSequence(const TFrameList& list, FrameOrder order, int64_t keepEvery) {
    std::vector<int64_t> selected;
    int64_t seen = 0;
    for (int64_t i = 0; i < list.Count(); ++i)
        if (list.IsSelected(i) && seen++ % std::max<int64_t>(keepEvery, 1) == 0)
            selected.push_back(i);
    std::vector<int64_t> sequence;
    for (int64_t place : PlaybackOrder(static_cast<int64_t>(selected.size()), order))
        sequence.push_back(selected[static_cast<size_t>(place)]);
    return sequence;
}

TPreviewCycle::Tick TPreviewCycle::Advance(const TFrameList& list, int loopCount) {
    Tick tick;
    if (list.Empty()) return tick;
    // A selected entry is stepped over before the next is shown, so the first selected entry
    // of a pass only shows when the pass starts on an unselected one.
    while (Position <= list.LastIndex && !list.IsSelected(Position)) ++Position;
    ++Position;
    if (Position > list.LastIndex) {
        Position = 0;
        if (loopCount > 0 && ++Passes >= loopCount) {
            Passes = 0;
            tick.Stop = true;
        }
        return tick;
    }
    if (list.IsSelected(Position)) tick.Draw = Position;
    return tick;
}
