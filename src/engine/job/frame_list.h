#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/frame_entry.h"

// The sampled frames of the last job, in order, each with its thumbnail; the list owns them.
// The selected entries are always one run, FirstSelected .. LastSelected, with the lead-in
// reserve before it and the tail reserve after it. An empty run (FirstSelected > LastSelected)
// means no frame is selected.
class TFrameList {
public:
    std::vector<FrameEntry> Entries;
    int64_t FirstSelected = 0;
    int64_t LastSelected = -1;
    int64_t LastIndex = -1; // Count() - 1
    int32_t SelectedCount = 0;

    int64_t Count() const { return static_cast<int64_t>(Entries.size()); }
    bool Empty() const { return Entries.empty(); }
    FrameEntry& operator[](int64_t index) { return Entries[static_cast<size_t>(index)]; }
    const FrameEntry& operator[](int64_t index) const {
        return Entries[static_cast<size_t>(index)];
    }
    bool IsSelected(int64_t index) const;

    // Frees every entry and its thumbnail; nothing selected.
    void Clear();
    void Append(FrameEntry entry);
    // Selects exactly first .. last, clamped to the list, and recounts.
    void SetSelection(int64_t first, int64_t last);

    // The strip's buttons: move one end of the run by one entry or by up to ten. Adding stops
    // at the reserves' ends, removing keeps at least two frames; a refused press changes
    // nothing and returns the message to show.
    enum class Edit { Done, CannotAdd, CannotRemove };
    Edit AddFront(int most);
    Edit RemoveFront(int most);
    Edit AddBack(int most);
    Edit RemoveBack(int most);
};

// "Total " + count + " frames."
std::string FrameCountText(int32_t selectedCount);
