#include "converter/shell/shell_state.h"

void ReleaseFrameList(TFrameList& list) {
    for (std::unique_ptr<FrameEntry>& entry : list) {
        entry->Thumbnail = Bitmap();
        entry.reset();
    }
    list.clear();
}
