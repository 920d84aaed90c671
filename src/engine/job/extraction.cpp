/*
 * Empties the frame list, then pulls samples from a FrameSampler until it runs dry or the user
 * cancels, and turns the source's current picture into one appended entry per sample. The phases
 * seen along the way give the two ends of the selection, which is set once after the loop.
 */
#include "engine/job/extraction.h"

#include "engine/video/crop.h"
#include "engine/video/thumbnail.h"

ExtractionResult ExtractFrames(TVideoSource& source, const JobSettings& job, TFrameList& list,
                               const ExtractionCallbacks& callbacks) {
    ExtractionResult result;
    list.Clear();
    source.SetUpright(true);
    result.Plan = MakeSamplingPlan(job);
    FrameSampler sampler(source, result.Plan);
    sampler.Start();
    if (callbacks.LetEventsRun) callbacks.LetEventsRun();

    auto cancelled = [&] { return callbacks.Cancelled && callbacks.Cancelled(); };
    auto onPicture = [&](int64_t decoded) {
        if (callbacks.Progress) callbacks.Progress(decoded, result.Plan.ProgressMaximum);
        if (callbacks.LetEventsRun) callbacks.LetEventsRun();
        return !cancelled();
    };

    int64_t leadIn = 0;
    // -1 means that no sample of the range has come yet.
    int64_t lastInRange = -1;
    while (!cancelled()) {
        std::optional<Sample> sample = sampler.Next(onPicture);
        if (!sample) break;
        FrameEntry entry;
        if (job.Crop.Empty()) {
            GrabThumbnail(source, entry, true);
        } else {
            // The strip shows what will be written: the crop alone.
            source.SetOutputBits(32);
            Bitmap picture;
            source.CopyPictureTo(picture); // a failed copy leaves a black picture, as uncropped
            if (!picture.empty())
                picture =
                    CropPicture(picture, ScaleCrop(job.Crop, job.SourceWidth, job.SourceHeight,
                                                   picture.width(), picture.height()));
            DrawThumbnail(entry.Thumbnail, picture);
        }
        // Every sample adds an entry, even with an empty picture, because sample->Index is used
        // below as a position in the list.
        list.Append(std::move(entry));
        if (sample->Phase == SamplePhase::LeadIn) ++leadIn;
        if (sample->Phase == SamplePhase::Range) lastInRange = sample->Index;
    }
    result.Cancelled = cancelled();
    result.Decoded = sampler.Decoded();
    // Three lead-in entries and a last range index of 7 select 3 .. 7; without a range picture the
    // call is (3, 2), an empty run.
    list.SetSelection(leadIn, lastInRange < 0 ? leadIn - 1 : lastInRange);
    return result;
}
