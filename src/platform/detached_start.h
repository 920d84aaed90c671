#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct DetachedStart {
    std::string program; // full name
    std::vector<std::string> arguments;
    std::string folder; // working folder; empty keeps the caller's
};

class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts programs that outlive the caller: in a session of their own, not the caller's child, so
// nothing waits for them and nothing is left behind when the caller ends. The real one reports
// a program that cannot be run (StartError); tests install their own to record starts.
class Starter {
public:
    virtual ~Starter() = default;
    virtual void start(const DetachedStart& request);
};

Starter& Starters();
// nullptr restores the real starter. The caller keeps ownership.
void SetStarter(Starter* starter);

class ScopedStarter {
public:
    explicit ScopedStarter(Starter* starter) { SetStarter(starter); }
    ~ScopedStarter() { SetStarter(nullptr); }
    ScopedStarter(const ScopedStarter&) = delete;
    ScopedStarter& operator=(const ScopedStarter&) = delete;
};

inline void StartDetached(const DetachedStart& request) {
    Starters().start(request);
}

} // namespace platform
