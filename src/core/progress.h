#pragma once

#include <exception>
#include <functional>

// How far a long operation is, 0 to 100. Answering false asks it to stop: it then throws
// OperationStopped at its next step (a frame, a band of rows), leaving nothing half-written.
// It is called on the thread that started the operation.
using ProgressCallback = std::function<bool(int percent)>;

// The operation stopped because its progress callback asked it to. Not a failure, so it is no
// GIFException or ImageError that a handler of errors would report.
class OperationStopped : public std::exception {
public:
    const char* what() const noexcept override { return "Stopped on request"; }
};

// Maps the progress of one part of an operation (done of total steps) onto percent from..to.
struct ProgressSpan {
    const ProgressCallback* callback = nullptr;
    int from = 0;
    int to = 100;

    // False when the callback asked to stop.
    bool operator()(long long done, long long total) const {
        if (!callback || !*callback) return true;
        const long long span = to - from;
        return (*callback)(from + static_cast<int>(total > 0 ? span * done / total : span));
    }
};
