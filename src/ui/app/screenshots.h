#pragma once

#include <QString>

class ConverterWindows;

// A way for tools/screenshots.sh to look at the windows: when LUMAFLIP_SCREENSHOTS names a
// folder, the program saves a picture of each window there instead of running.
QString ScreenshotFolderRequested();

// Shows each window in turn, saves it as a PNG and returns 0, or 1 when a file cannot be
// written.
int TakeScreenshots(ConverterWindows& windows, const QString& folder);

// RUN on the video that is loaded: the progress window while it samples, the output window with
// its strip and during a run, and the questions of a run, saved into the folder. True when
// every picture was saved.
bool RunScreenshots(ConverterWindows& windows, const QString& video, const QString& folder);
