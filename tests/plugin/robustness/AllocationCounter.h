#pragma once

#include <utility>

namespace halvo::testing
{
// Heap traffic seen on one thread: every operator new and malloc-family call, and every release.
struct AllocationTally
{
    long allocations = 0;
    long releases = 0;
};

// This binary replaces the global allocation functions; they count only on a thread that has armed them.
void startCountingAllocations() noexcept;
AllocationTally stopCountingAllocations() noexcept;

// The calling thread's heap traffic while work runs.
template <typename Work>
AllocationTally countAllocations(Work&& work)
{
    startCountingAllocations();
    std::forward<Work>(work)();
    return stopCountingAllocations();
}
} // namespace halvo::testing
