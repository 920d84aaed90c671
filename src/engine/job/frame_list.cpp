/*
 * Keeps the selection both as a pair of ends and as a flag in each entry. The four edit methods
 * only work out new ends and pass them to SetSelection, which rewrites flags and count together.
 * Append leaves the selection alone, so it has to be set after the entries are in.
 */
#include "engine/job/frame_list.h"

#include <algorithm>

bool TFrameList::IsSelected(int64_t index) const {
    return index >= 0 && index < Count() && Entries[static_cast<size_t>(index)].Selected != 0;
}

void TFrameList::Clear() {
    Entries.clear();
    // clear() alone keeps the vector's capacity; this asks for that memory back too.
    Entries.shrink_to_fit();
    FirstSelected = 0;
    LastSelected = -1;
    LastIndex = -1;
    SelectedCount = 0;
}

void TFrameList::Append(FrameEntry entry) {
    Entries.push_back(std::move(entry));
    LastIndex = Count() - 1;
}

void TFrameList::SetSelection(int64_t first, int64_t last) {
    LastIndex = Count() - 1;
    // The start may be Count(), one past the last entry, so an empty run can stand behind a list
    // of nothing but lead-in: four entries give 4 and 3.
    FirstSelected = std::clamp<int64_t>(first, 0, Count());
    LastSelected = std::clamp<int64_t>(last, -1, LastIndex);
    SelectedCount = 0;
    for (int64_t i = 0; i < Count(); ++i) {
        const bool on = i >= FirstSelected && i <= LastSelected;
        Entries[static_cast<size_t>(i)].Selected = on ? 1 : 0;
        SelectedCount += on ? 1 : 0;
    }
}

TFrameList::Edit TFrameList::AddFront(int most) {
    const int64_t k = std::min<int64_t>(FirstSelected, most);
    if (k <= 0) return Edit::CannotAdd;
    // An empty run grows from the entry just before FirstSelected: 3 .. 2 with one step becomes 2
    // .. 2.
    SetSelection(FirstSelected - k,
                 LastSelected < FirstSelected ? FirstSelected - 1 : LastSelected);
    return Edit::Done;
}

TFrameList::Edit TFrameList::AddBack(int most) {
    const int64_t k = std::min<int64_t>(LastIndex - LastSelected, most);
    if (k <= 0) return Edit::CannotAdd;
    SetSelection(LastSelected < FirstSelected ? LastSelected + 1 : FirstSelected, LastSelected + k);
    return Edit::Done;
}

namespace {

// One frame goes while more than two are left; up to ten go while at least two stay.
int64_t Removable(int64_t selected, int most) {
    if (most <= 1) return selected <= 2 ? 0 : 1;
    // 12 selected lose 10 and 5 lose 3; below two the result is negative, which callers refuse.
    // Keeping two relies on most being at most 11.
    return selected <= 12 ? selected - 2 : most;
}

} // namespace

TFrameList::Edit TFrameList::RemoveFront(int most) {
    const int64_t k = Removable(LastSelected - FirstSelected + 1, most);
    if (k <= 0) return Edit::CannotRemove;
    SetSelection(FirstSelected + k, LastSelected);
    return Edit::Done;
}

TFrameList::Edit TFrameList::RemoveBack(int most) {
    const int64_t k = Removable(LastSelected - FirstSelected + 1, most);
    if (k <= 0) return Edit::CannotRemove;
    SetSelection(FirstSelected, LastSelected - k);
    return Edit::Done;
}

std::string FrameCountText(int32_t selectedCount) {
    return "Total " + std::to_string(selectedCount) + " frames.";
}
