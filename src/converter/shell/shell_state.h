#pragma once

#include <QString>

#include "converter/conversion/frame_list.h"

// Program-wide values of the converter's shell, shared by the main window's parts.

extern QString ExeFolder; // ends in "/"
extern bool StopFlag;
extern bool EscapeHeld;
extern QString LastOutputPath;
extern TFrameList FrameList;

// Every entry with its thumbnail, then the list itself.
void ReleaseFrameList(TFrameList& list);
