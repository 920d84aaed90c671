#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <thread>
#include <utility>

// Runs tasks on worker threads and hands their results back in the order they were given, on
// the thread that gives them. At most `threads` tasks are in flight, which also bounds the
// pictures held at once. With one thread every task runs at once, in place. A task must touch
// nothing that another task or the giving thread uses.
template <class Result> class OrderedTasks {
public:
    OrderedTasks(int threads, std::function<void(Result&&)> consume)
        : threads_(ThreadCount(threads)), consume_(std::move(consume)) {}
    OrderedTasks(const OrderedTasks&) = delete;
    OrderedTasks& operator=(const OrderedTasks&) = delete;
    // Waits for the tasks still running; their results are dropped.
    ~OrderedTasks() {
        for (auto& f : pending_)
            if (f.valid()) f.wait();
    }

    static int ThreadCount(int requested) {
        if (requested > 0) return requested;
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }

    void Submit(std::function<Result()> task) {
        if (threads_ == 1) {
            consume_(task());
            return;
        }
        while (static_cast<int>(pending_.size()) >= threads_) ConsumeFirst();
        pending_.push_back(std::async(std::launch::async, std::move(task)));
    }

    // Hands over every result still due.
    void Finish() {
        while (!pending_.empty()) ConsumeFirst();
    }

private:
    void ConsumeFirst() {
        Result r = pending_.front().get();
        pending_.pop_front();
        consume_(std::move(r));
    }

    int threads_;
    std::function<void(Result&&)> consume_;
    std::deque<std::future<Result>> pending_;
};
