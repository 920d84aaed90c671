#pragma once

#include <string>

#include "engine/video/job_settings.h"
#include "engine/video/video_source.h"
#include "fixture_videos.h"

// Opens a fixture video and fills the video part of the job as the main window would: the
// range is the whole clip, one image per second, the output at the source size.
JobSettings OpenJobFixture(TVideoSource& source, const std::string& name);
