#pragma once

#include <cstdint>

// Exact rescaling between a stream's time base (num / den seconds a tick) and microseconds,
// rounded to nearest with halves to even. The 128-bit product cannot overflow for any 64-bit
// timestamp and 32-bit time base.
int64_t TicksToMicroseconds(int64_t ticks, int num, int den);
int64_t MicrosecondsToTicks(int64_t microseconds, int num, int den);
