#pragma once

#include <vector>

#include "setup/installer.h"

namespace setup {

// The files the setup executable carries, in payload order: blobs linked into it at build time,
// the n-th stored under the key "A<n>" of type "<n>A". Defined only in the setup executable.
std::vector<PayloadFile> EmbeddedPayload();

} // namespace setup
