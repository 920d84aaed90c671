/*
 * A process-wide counter tracks how many marked loops are open, and a queue holds the work posted
 * meanwhile. When the last loop object is destroyed, a zero timer schedules the queue on the event
 * loop.
 */
#include "platform/running_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <utility>
#include <vector>

namespace platform {

namespace {
int loopDepth = 0;
std::vector<std::function<void()>> deferred;

void runDeferred() {
    // A loop started after the post is running again: its own end posts anew.
    if (loopDepth > 0) return;
    // The queue is emptied before its steps run, so a step that posts more work fills a fresh
    // vector instead of changing the one being walked.
    std::vector<std::function<void()>> work = std::exchange(deferred, {});
    for (auto& step : work) step();
}
} // namespace

RunningLoop::RunningLoop() {
    ++loopDepth;
}

RunningLoop::~RunningLoop() {
    if (--loopDepth == 0 && !deferred.empty())
        QTimer::singleShot(0, QCoreApplication::instance(), runDeferred);
}

int RunningLoop::depth() {
    return loopDepth;
}

void RunningLoop::afterLoops(std::function<void()> work) {
    if (loopDepth == 0) {
        work();
        return;
    }
    deferred.push_back(std::move(work));
}

void PumpFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace platform
