#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/bitmap.h"
#include "engine/job/job_progress.h"
#include "engine/job/ordered_tasks.h"
#include "engine/job/output_settings.h"
#include "engine/job/size_refusal.h"
#include "gif/gif_image.h"
#include "gif/lossy_frames.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"
#include "imaging/shared_palette.h"

// The animated GIF of one run. "Best Quality" keeps every frame until the end so that one
// palette, learnt from all of them, serves the whole animation; the frames are then mapped to
// it on worker threads. The other qualities quantise each frame to indices and a palette
// (QuantizeFrame), on worker threads, as the frames come, and optimise it against the frame before
// at once; its pixels then wait in a scratch file (unnamed, gone with the process) until the
// merged colour table is known, so memory does not grow with the frame count. Frames join the
// document in order, so the file is the one a single thread would write.
class TAnimatedGif {
public:
    // Every frame added has the same size.
    TAnimatedGif(const OutputSettings& settings, bool tvWall, int64_t expectedFrames);
    ~TAnimatedGif();

    bool UsesStrip() const { return useStrip_; }
    // One picture at the frame size, 24 bits. A frame whose reduction fails is left out and
    // counted.
    void Add(Bitmap picture);
    int64_t Count() const { return added_; }
    int64_t FailedFrames() const { return failed_; }
    const std::string& FirstFailure() const { return firstFailure_; }

    // Finishes the document (one palette for all frames, or the colour maps merged) and saves
    // it to path through a temporary file, reporting each finishing stage in percent. Throws on
    // failure, or OperationStopped when progress answers false; the target is then untouched.
    void Save(const std::string& path, const JobProgressCallback& progress);

private:
    struct Reduced;
    void AddExtensions(int index);
    void Append(Reduced&& reduced);

    OutputSettings settings_;
    bool useStrip_;
    TGIFImage document_;
    std::unique_ptr<SharedPalette> palette_;
    std::vector<Bitmap> kept_; // "Best Quality": the frames, until the palette is chosen
    int64_t added_ = 0;
    int64_t failed_ = 0;
    std::string firstFailure_;
    std::unique_ptr<OrderedTasks<Reduced>> reducer_;
    class Spool;
    std::unique_ptr<Spool> spool_;
    std::unique_ptr<TIncrementalOptimizer> optimizer_;
    std::unique_ptr<TColorMapOptimizer> colors_;
    int spooled_ = 0; // frames whose pixels are in the spool
    void SpoolSettled();
    std::unique_ptr<TToleranceScreen> tolerance_; // the streaming qualities' tolerance
    // A palette of its own per frame: chosen on worker threads, brought near the frame before's
    // in order, then the frame is mapped to it on worker threads again.
    struct Chosen;
    std::unique_ptr<OrderedTasks<Chosen>> chooser_;
    std::vector<RgbColor> previousColors_;
    void MapToChosen(Chosen&& chosen);
    // Reduces the picture made on a worker thread as the next frame.
    void Reduce(std::function<Bitmap()> picture);
};

// Bytes "Best Quality" holds for this many frames, and its limit.
inline constexpr int64_t kStripLimitBytes = int64_t(1) << 30;
int64_t StripBytes(int frameWidth, int frameHeight, int64_t frames);
// Why the frames cannot be kept when they would pass that limit (None when they fit).
SizeRefusal StripRefusal(int frameWidth, int frameHeight, int64_t frames);
