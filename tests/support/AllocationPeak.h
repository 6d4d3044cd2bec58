// Measures how much memory a piece of work takes at its peak: the most
// bytes it holds allocated at one time, counting every allocation of the
// process (libraries written in C included).
//
// In sanitizer builds the allocator's own malloc and free hooks count the
// bytes. Elsewhere the work runs in a forked child under an address-space
// limit of the budget above what the child already uses: the figure is then
// not known, only whether the work stayed inside the budget. (The limit
// cannot be used with the address sanitizer, which reserves terabytes of
// address space for itself.)
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace RavlinTestSupport {

struct AllocationPeak {
    bool measured = false;      // peakBytes holds a figure
    bool withinBudget = false;  // the work stayed inside the budget
    bool workPassed = false;    // the work returned true (and was not stopped)
    std::size_t peakBytes = 0;
    std::string Describe() const;
};

// Runs work (which returns whether it saw what it expected) and reports its
// peak against budgetBytes.
AllocationPeak MeasureAllocationPeak(std::size_t budgetBytes, const std::function<bool()>& work);

}  // namespace RavlinTestSupport
