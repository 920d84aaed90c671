#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/job/job_progress.h"

// Progress on standard error: a bar redrawn in place on a terminal (frames done, rate, time
// left), one line per stage otherwise, nothing when quiet.
class ProgressDisplay {
public:
    ProgressDisplay(bool quiet, bool terminal) : quiet_(quiet), terminal_(terminal) {}
    ~ProgressDisplay() { Finish(); }

    void Show(const JobProgress& progress);
    // Ends the bar's line, so that the next message starts on its own.
    void Finish();

private:
    void Draw(const std::string& text);

    bool quiet_;
    bool terminal_;
    bool shown_ = false; // a stage has been shown
    JobStage stage_ = JobStage::Frames;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point stageStart_;
    std::chrono::steady_clock::time_point lastDraw_;
};
