#pragma once

#include <memory>
#include <vector>

#include "converter/video/frame_entry.h"

// Ordered and owning: releasing an entry releases its thumbnail.
using TFrameList = std::vector<std::unique_ptr<FrameEntry>>;

// Every entry with its thumbnail, then the list itself.
void ReleaseFrameList(TFrameList& list);
