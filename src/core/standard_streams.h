#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that the next file the
// program opens cannot take one of them and receive its messages. Call it first in main.
void OpenMissingStandardStreams();
