#pragma once

#include <cstdint>
#include <vector>

#include "engine/job/frame_list.h"
#include "engine/job/frame_order.h"

// The small looping animation of the selected frames. Each tick steps past the current entry
// and shows the next selected one; stepping off the list ends a pass, which shows nothing and,
// with a finite loop count (OutputSettings::LoopCount), counts towards the stop.
class TPreviewCycle {
public:
    int64_t Position = 0;
    int32_t Passes = 0;

    struct Tick {
        int64_t Draw = -1; // the entry to show, -1 for none
        bool Stop = false; // the last pass of a finite loop count has ended
    };
    Tick Advance(const TFrameList& list, int loopCount);
    // The same through a sequence of entries (a reordered or faster animation): each tick shows
    // the next, and the tick after the last ends the pass.
    Tick AdvanceThrough(const std::vector<int64_t>& sequence, int loopCount);

    // A new job or an edited selection: the next tick starts from the front.
    void Rewind() { Position = 0; }
};

// The selected entries as the animation will play them: the first and every keepEvery-th after
// it, in the order.
std::vector<int64_t> PreviewSequence(const TFrameList& list, FrameOrder order, int64_t keepEvery);
