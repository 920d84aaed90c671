/*
 * Builds the job settings of a fixture clip by opening it, reading its file and stream facts and
 * deriving a video state from them.
 */
#include "job_fixtures.h"

#include <gtest/gtest.h>

#include "engine/video/video_state.h"

JobSettings OpenJobFixture(TVideoSource& source, const std::string& name) {
    // One source can open several clips in turn; its libraries are loaded just the first time.
    if (!source.LibrariesLoaded()) {
        EXPECT_TRUE(source.LoadLibraries("")) << source.LastError();
    }
    const std::string path = FixturePath(name);
    EXPECT_TRUE(source.Open(path)) << source.LastError();
    source.SetUpright(true);
    TFileStreamInfo file;
    TVideoStreamInfo video;
    source.GetFileInfo(file);
    source.GetVideoInfo(video);
    std::optional<VideoState> state = DeriveVideoState(path, file, video);
    EXPECT_TRUE(state.has_value()) << name;
    // The expectations above do not end the function, so without a state it falls back to a
    // default one.
    JobSettings job = JobSettingsFromVideo(state.value_or(VideoState{}));
    job.ImagesPerSecond = 1;
    return job;
}
