/*
 * Shows a job's progress on standard error: on a terminal as one line redrawn in place, elsewhere
 * as one plain line per stage. Show notices a new stage, limits the redraws and builds the text;
 * Draw puts it over the old line, and Finish ends that line. Finish has to be called before other
 * text is printed, or that text lands behind the bar.
 */
#include "cli/progress_display.h"

#include <cstdio>

namespace {

const char* StageLine(JobStage stage) {
    switch (stage) {
    case JobStage::Frames: return "Writing frames...";
    case JobStage::Palette: return "Choosing one palette for the animation...";
    case JobStage::AddingFrames: return "Adding the frames...";
    case JobStage::Optimizing: return "Optimizing the animation...";
    case JobStage::Saving: return "Saving...";
    case JobStage::Fitting: return "Measuring a sample for the size limit...";
    }
    return "Working...";
}

// Rounds to the nearest second: 59.6 gives "1:00". Minutes run on past 59, so an hour is "60:00".
std::string Clock(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

void ProgressDisplay::Show(const JobProgress& p) {
    if (quiet_) return;
    const auto now = std::chrono::steady_clock::now();
    const bool newStage = !shown_ || p.Stage != stage_;
    if (newStage) {
        if (drawn_) Finish();
        shown_ = true;
        stage_ = p.Stage;
        stageStart_ = now;
        if (!terminal_) std::fprintf(stderr, "%s\n", StageLine(stage_));
    }
    if (!terminal_) return;
    // A terminal is redrawn at most ten times a second.
    if (!newStage && now - lastDraw_ < std::chrono::milliseconds(100) && p.Position < p.Maximum)
        return;
    lastDraw_ = now;

    // Measured from the start of the stage, so the rate is not distorted by earlier ones.
    const double elapsed = std::chrono::duration<double>(now - stageStart_).count();
    // At least 1, to keep the divisions below valid when the total is unknown or zero.
    const int64_t max = p.Maximum > 0 ? p.Maximum : 1;
    // Capped at the total, or the bar's remainder would turn negative and become a huge length. 45
    // of 100 fills 45 * 30 / 100 = 13 places and leaves 17.
    const int64_t done = p.Position < max ? p.Position : max;
    const int width = 30;
    const int filled = static_cast<int>(done * width / max);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '-');
    char text[200];
    if (stage_ == JobStage::Frames) {
        const double rate = elapsed > 0 ? p.Position / elapsed : 0;
        const std::string left = rate > 0 ? Clock((max - done) / rate) + " left" : "";
        std::snprintf(text, sizeof text, "[%s] %lld/%lld frames  %.1f fps  %s", bar.c_str(),
                      static_cast<long long>(p.Position), static_cast<long long>(p.Maximum), rate,
                      left.c_str());
    } else {
        std::snprintf(text, sizeof text, "[%s] %s %lld%%", bar.c_str(), StageLine(stage_),
                      static_cast<long long>(done * 100 / max));
    }
    Draw(text);
}

void ProgressDisplay::Draw(const std::string& text) {
    // "\33[K" clears what a longer line left behind.
    std::fprintf(stderr, "\r%s\33[K", text.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressDisplay::Finish() {
    // Makes repeated calls harmless: without an open line nothing is printed.
    if (!drawn_) return;
    std::fprintf(stderr, "\n");
    drawn_ = false;
}
