#pragma once

class QApplication;

// The converter's start: creates the windows, plays the splash, runs the main window until it
// closes. Returns the exit code.
int RunConverter(QApplication& app);
