#pragma once

#include <string>

// Small fixture files made with the ffmpeg tool the first time a test asks for them, in a
// temporary folder that is removed when the test program ends. A fixture that cannot be made
// fails the test; none is skipped.
std::string FixturePath(const std::string& name);

// A fresh empty folder inside the fixture folder.
std::string NewFixtureFolder(const std::string& name);
