#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "converter/video/frame_entry.h"

// Program-wide values of the converter's shell, shared by the main window's parts.

// Ordered and owning: releasing an entry releases its thumbnail.
using TFrameList = std::vector<std::unique_ptr<FrameEntry>>;

extern QString ExeFolder; // ends in "/"
extern bool StopFlag;
extern bool EscapeHeld;
extern QString LastOutputPath;
extern TFrameList FrameList;

// Every entry with its thumbnail, then the list itself.
void ReleaseFrameList(TFrameList& list);
