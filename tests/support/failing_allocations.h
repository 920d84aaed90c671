#pragma once

#include <cstddef>

// While it lives, the nth allocation of the thread that made it fails, counted from 1: every
// malloc, calloc, realloc and aligned allocation, operator new included. In a build with
// AddressSanitizer, whose runtime owns malloc, only operator new and delete are replaced, so only
// C++ allocations fail there. The allocations of a few libraries that cannot live with a failed
// one never fail (failing_allocations.cpp names them and why).
class FailingAllocation {
public:
    explicit FailingAllocation(long nth);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the nth allocation came (and failed).
    bool Happened() const;
};

// Bytes handed out by malloc and not yet freed, to compare before and after an operation; -1
// under AddressSanitizer, whose leak checker covers that build at exit instead.
long long BytesInUse();
