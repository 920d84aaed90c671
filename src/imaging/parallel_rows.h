#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "core/progress.h"

// A thread takes tens of microseconds to start; work below this many multiply-adds takes about
// as long on one core, so a second core could not win its start back.
inline constexpr int64_t ParallelWorkThreshold = int64_t(1) << 18;

// Rows are handed out in bands of this many: small enough for a prompt stop and even shares,
// large enough that handing them out costs nothing.
inline constexpr int ParallelBandRows = 16;

// Runs body(begin, end) over the rows [0, count), band by band, on the calling thread and, when
// `work` (multiply-adds) is worth it, one helper. Each row is written by one thread only, so the
// result does not depend on the split. The calling thread reports progress after each band it
// finishes and once at the end; a stop request or an exception on either thread halts both, and
// after the helper has joined the caller's exception, else the helper's, else OperationStopped
// is thrown.
template <typename Body>
void ParallelRows(int count, int64_t work, const ProgressSpan& progress, Body&& body) {
    const int bands = (count + ParallelBandRows - 1) / ParallelBandRows;
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> halt{false};
    bool stopped = false;
    auto run = [&](bool caller) {
        for (int band = next++; band < bands && !halt; band = next++) {
            body(band * ParallelBandRows, std::min(count, (band + 1) * ParallelBandRows));
            ++done;
            if (caller && !progress(done, bands)) {
                stopped = true;
                halt = true;
            }
        }
    };

    std::exception_ptr helperError, callerError;
    std::optional<std::thread> helper;
    if (work >= ParallelWorkThreshold && bands > 1) {
        try {
            helper.emplace([&] {
                try {
                    run(false);
                } catch (...) {
                    helperError = std::current_exception();
                    halt = true;
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the calling thread does every band.
        }
    }
    try {
        run(true);
    } catch (...) {
        callerError = std::current_exception();
        halt = true;
    }
    if (helper) helper->join();
    if (callerError) std::rethrow_exception(callerError);
    if (helperError) std::rethrow_exception(helperError);
    // The helper may have done the last bands: the caller reports their end.
    if (stopped || !progress(bands, bands)) throw OperationStopped();
}
