#pragma once

#include <cstdint>

#include "engine/job/frame_list.h"

// count empty entries with first .. last selected.
inline TFrameList ListOf(int count, int64_t first, int64_t last) {
    TFrameList list;
    for (int i = 0; i < count; ++i) list.Append(FrameEntry{});
    list.SetSelection(first, last);
    return list;
}
