/*
 * Checks the selected run of a frame list and the name shown in the overwrite prompt. A list can
 * hold entries outside its selection on both sides, a reserve into which the two ends can grow.
 * ListOf builds such a list from a count and two inclusive ends. An edit reports through its
 * result whether it could move its end, and the tests check that result together with the run it
 * leaves.
 */
#include <gtest/gtest.h>

#include "engine/job/frame_list.h"
#include "engine/job/overwrite_prompt.h"
#include "frame_list_of.h"

TEST(FrameList, SelectionIsClampedAndEmptyRunsSelectNothing) {
    // The last index is held to the entries there are: 3 .. 20 of ten entries becomes 3 .. 9,
    // which selects 9 - 3 + 1 = 7.
    TFrameList list = ListOf(10, 3, 20);
    EXPECT_EQ(list.LastSelected, 9);
    EXPECT_EQ(list.SelectedCount, 7);
    EXPECT_TRUE(list.IsSelected(3));
    EXPECT_FALSE(list.IsSelected(2));
    EXPECT_FALSE(list.IsSelected(10));

    // A last index below the first stands for an empty run, not for a swapped one.
    list.SetSelection(6, 5);
    EXPECT_EQ(list.SelectedCount, 0);
    list.SetSelection(-4, 1);
    EXPECT_EQ(list.FirstSelected, 0);
    EXPECT_EQ(list.SelectedCount, 2);
    EXPECT_EQ(FrameCountText(list.SelectedCount), "Total 2 frames.");

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SelectedCount, 0);
    EXPECT_EQ(list.LastIndex, -1);
}

TEST(FrameList, StripButtonsMoveTheEndsWithinTheReserves) {
    using Edit = TFrameList::Edit;
    // Removing up to ten with 13, 12, 3 and 2 selected.
    struct Remove {
        int selected;
        Edit result;
        int32_t left;
    };
    // At least two frames stay selected. 13 and 12 can lose the full ten, 3 can lose just one and
    // still reports Done, and 2 is refused without a change.
    for (Remove c : {Remove{13, Edit::Done, 3}, Remove{12, Edit::Done, 2}, Remove{3, Edit::Done, 2},
                     Remove{2, Edit::CannotRemove, 2}}) {
        // Both ends are inclusive, hence the - 1: 13 selected run from 5 to 17 and fit the 20
        // entries.
        TFrameList front = ListOf(20, 5, 5 + c.selected - 1);
        EXPECT_EQ(front.RemoveFront(10), c.result) << c.selected;
        EXPECT_EQ(front.SelectedCount, c.left) << c.selected;
        TFrameList back = ListOf(20, 5, 5 + c.selected - 1);
        EXPECT_EQ(back.RemoveBack(10), c.result) << c.selected;
        EXPECT_EQ(back.SelectedCount, c.left) << c.selected;
    }
    TFrameList two = ListOf(10, 4, 5);
    EXPECT_EQ(two.RemoveFront(1), Edit::CannotRemove);
    EXPECT_EQ(two.SelectedCount, 2);

    // Four reserve entries behind: up to ten adds four, then nothing more.
    TFrameList list = ListOf(10, 0, 5);
    EXPECT_EQ(list.AddBack(10), Edit::Done);
    EXPECT_EQ(list.LastSelected, 9);
    EXPECT_EQ(list.AddBack(10), Edit::CannotAdd);
    EXPECT_EQ(list.AddBack(1), Edit::CannotAdd);
    // No lead-in reserve: nothing to add in front.
    EXPECT_EQ(list.AddFront(1), Edit::CannotAdd);

    // Entries 0 .. 2 lie in front. Adding one leaves two, so the request for ten adds those two
    // and is still Done; the run is then 0 .. 6.
    TFrameList lead = ListOf(10, 3, 6);
    EXPECT_EQ(lead.AddFront(1), Edit::Done);
    EXPECT_EQ(lead.FirstSelected, 2);
    EXPECT_EQ(lead.AddFront(10), Edit::Done);
    EXPECT_EQ(lead.FirstSelected, 0);
    EXPECT_EQ(lead.SelectedCount, 7);

    // From no selection, adding starts a run at the reserve's edge.
    TFrameList none = ListOf(6, 3, 2);
    // The empty run 3 .. 2 keeps its place, so one step at the back makes it 3 .. 3.
    EXPECT_EQ(none.AddBack(1), Edit::Done);
    EXPECT_EQ(none.FirstSelected, 3);
    EXPECT_EQ(none.LastSelected, 3);
}

TEST(OverwritePrompt, LongNamesAreShortenedWithTheWholeNameAsHint) {
    OverwritePrompt p = OverwritePromptFor("/videos/clip00.png");
    EXPECT_EQ(p.ShownName, "clip00.png");
    EXPECT_EQ(p.Hint, "");
    const std::string name = "a-rather-long-name-of-forty-five-characters.png"; // 47
    p = OverwritePromptFor("/out/" + name);
    EXPECT_EQ(p.ShownName, name.substr(0, 40) + "...");
    EXPECT_EQ(p.Hint, name);
    // Characters, not bytes: an accented name is never cut inside a letter.
    const std::string accents = "\u00e9t\u00e9-\u00e0-la-plage-du-nord-de-la-c\u00f4te-sauvage.png";
    p = OverwritePromptFor(accents);
    // The name has 45 characters, four of them two bytes long in UTF-8. The 40 that are kept take
    // 44 bytes, so the cut is found by looking for the dots and not at a byte offset.
    EXPECT_EQ(p.ShownName.substr(0, p.ShownName.find("...")),
              "\u00e9t\u00e9-\u00e0-la-plage-du-nord-de-la-c\u00f4te-sauvag");
}
