#include <vector>

#include <gtest/gtest.h>

#include "engine/job/preview_cycle.h"
#include "frame_list_of.h"

namespace {

// What the ticks show (-1 for nothing) until the preview stops or `ticks` have passed.
std::vector<int64_t> Ticks(const TFrameList& list, int loopCount, int ticks, int* stoppedAt) {
    TPreviewCycle cycle;
    std::vector<int64_t> shown;
    *stoppedAt = -1;
    for (int t = 0; t < ticks; ++t) {
        const TPreviewCycle::Tick tick = cycle.Advance(list, loopCount);
        shown.push_back(tick.Draw);
        if (tick.Stop) {
            *stoppedAt = t;
            break;
        }
    }
    return shown;
}

TEST(PreviewCycle, TicksStepPastAnEntryBeforeShowingTheNext) {
    struct Case {
        const char* name;
        int count;
        int64_t first, last;
        int loopCount;
        int ticks;
        std::vector<int64_t> shown;
        int stoppedAt;
    };
    const Case cases[] = {
        {"all selected, always", 5, 0, 4, 0, 11, {1, 2, 3, 4, -1, 1, 2, 3, 4, -1, 1}, -1},
        // The lead-in is skipped together with the first selected entry; the tail shows nothing.
        {"reserves on both sides", 8, 2, 5, 0, 6, {3, 4, 5, -1, -1, 3}, -1},
        {"once", 3, 0, 2, 1, 10, {1, 2, -1}, 2},
        {"two times", 3, 0, 2, 2, 10, {1, 2, -1, 1, 2, -1}, 5},
        {"five times", 2, 0, 1, 5, 20, {1, -1, 1, -1, 1, -1, 1, -1, 1, -1}, 9},
        {"nothing selected", 4, 3, 2, 0, 3, {-1, -1, -1}, -1},
        {"empty list", 0, 0, -1, 1, 2, {-1, -1}, -1},
    };
    for (const Case& c : cases) {
        int stoppedAt = 0;
        EXPECT_EQ(Ticks(ListOf(c.count, c.first, c.last), c.loopCount, c.ticks, &stoppedAt),
                  c.shown)
            << c.name;
        EXPECT_EQ(stoppedAt, c.stoppedAt) << c.name;
    }
}

TEST(PreviewCycle, AStopStartsTheCountAfreshAndRewindKeepsIt) {
    const TFrameList list = ListOf(2, 0, 1);
    TPreviewCycle cycle;
    cycle.Advance(list, 2);
    cycle.Advance(list, 2); // first pass ends
    EXPECT_EQ(cycle.Passes, 1);
    cycle.Rewind();
    EXPECT_EQ(cycle.Passes, 1); // an edit restarts the picture, not the count
    cycle.Advance(list, 2);
    EXPECT_TRUE(cycle.Advance(list, 2).Stop);
    EXPECT_EQ(cycle.Passes, 0);
}

} // namespace
