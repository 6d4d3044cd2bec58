// Allocation failures injected into a test: the library that holds this
// replaces the global allocation functions (operator new and delete) with
// counting ones, so it is linked only into the allocation-failure tests,
// each an executable of its own.
//
// The n-th allocation of a run fails (std::bad_alloc, or null from the
// nothrow forms), for n = 0, 1, 2 and so on, until a run in which no
// allocation failed: every allocation of the work has then failed once.
#pragma once

#include "platform/ResultCodes.h"

#include <functional>

namespace RavlinTestSupport {

struct AllocationFailureRun {
    // Before each run, with allocations working (fresh output objects).
    std::function<void()> prepare = [] {};
    // The work, with its n-th allocation failing.
    std::function<HRESULT()> attempt;
    // After a run in which an allocation failed, with allocations working
    // again: checks the result and what the work left.
    std::function<void(HRESULT)> failed;
};

// Runs the work with each of its allocations failing in turn; the run in
// which none failed must answer S_OK. Answers the number of runs in which
// an allocation failed.
int FailEachAllocationInTurn(const AllocationFailureRun& run);

}  // namespace RavlinTestSupport
