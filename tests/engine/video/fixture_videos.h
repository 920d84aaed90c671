#pragma once

#include <string>
#include <vector>

// Small fixture videos made with the ffmpeg tool from the table in fixture_videos.cpp; add a
// clip there by name. A test program links lf_fixture_videos; lumaflip_gtest(... FIXTURE_VIDEOS)
// also makes ctest build them all once per run (the fixture_videos set-up test) into the
// folder named by LUMAFLIP_FIXTURE_VIDEOS. Run by hand, a test program makes those it asks for
// in a temporary folder removed when it ends. A fixture that cannot be made fails the test;
// none is skipped.
std::string FixturePath(const std::string& name);

// A fresh empty folder of this test process, removed when it ends.
std::string NewFixtureFolder(const std::string& name);

// Every name of the table.
std::vector<std::string> FixtureNames();

// Quotes text for /bin/sh: any file name passes through a command line unchanged.
std::string ShellQuote(const std::string& text);
