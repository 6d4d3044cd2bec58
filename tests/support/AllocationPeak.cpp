/*
 * Runs a piece of work once and judges its memory against a budget in one of two ways chosen at
 * build time. With the address sanitizer, hooks keep a running total and its highest value in
 * process-wide atomics while g_counting is true, so measurements must not overlap. Otherwise a
 * forked child runs the work under a lowered limit and hands its outcome back through its exit
 * status.
 */
#include "support/AllocationPeak.h"
#include "support/Sanitizers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef RVL_TEST_WITH_ASAN
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace RavlinTestSupport {

namespace {

#ifdef RVL_TEST_WITH_ASAN
std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_current{0};
std::atomic<std::int64_t> g_peak{0};

void OnMalloc(const volatile void*, std::size_t size)
{
    if (!g_counting.load(std::memory_order_relaxed))
        return;
    // fetch_add returns the total before the addition, so size is added once more: 100 bytes held
    // and 50 new ones give 150.
    const std::int64_t now = g_current.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    std::int64_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends when this value is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void OnFree(const volatile void* p)
{
    if (!g_counting.load(std::memory_order_relaxed) || p == nullptr)
        return;
    // Blocks made before the count began may be freed during it: the count
    // never goes below zero, so the peak is never taken too low.
    const auto size = static_cast<std::int64_t>(__sanitizer_get_allocated_size(p));
    std::int64_t current = g_current.load();
    while (!g_current.compare_exchange_weak(current, std::max<std::int64_t>(0, current - size))) {
    }
}
#else
// The bytes of address space the process uses now.
std::size_t AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
#endif

}  // namespace

std::string AllocationPeak::Describe() const
{
    char text[160];
    if (measured)
        std::snprintf(text, sizeof text, "peak %zu bytes allocated%s%s", peakBytes,
                      withinBudget ? "" : " (over the budget)", workPassed ? "" : "; the work failed");
    else
        std::snprintf(text, sizeof text, "%s", workPassed ? "within the budget"
                                                          : "the work failed or ran out of its budget");
    return text;
}

AllocationPeak MeasureAllocationPeak(std::size_t budgetBytes, const std::function<bool()>& work)
{
    AllocationPeak result;
#ifdef RVL_TEST_WITH_ASAN
    // Static, so the hooks are installed once per process; between measurements g_counting keeps
    // them idle.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    if (!installed)
        return result;
    g_current = 0;
    g_peak = 0;
    g_counting = true;
    result.workPassed = work();
    g_counting = false;
    result.measured = true;
    result.peakBytes = static_cast<std::size_t>(g_peak.load());
    result.withinBudget = result.peakBytes <= budgetBytes;
#else
    // Otherwise the child would inherit unwritten stdio output and could print it a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // With 200 MB in use and a budget of 50 MB the child may map 250 MB in all.
        const rlimit limit{AddressSpaceInUse() + budgetBytes, AddressSpaceInUse() + budgetBytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        int code = 1;
        try {
            code = work() ? 0 : 1;
        } catch (const std::bad_alloc&) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    // A failed fork or a child ended by a signal leaves all flags false.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return result;
    // Work that ran out of room fails its own checks or throws: either way
    // it counts as over the budget, since it was meant to fit.
    result.workPassed = WEXITSTATUS(status) == 0;
    result.withinBudget = WEXITSTATUS(status) == 0;
#endif
    return result;
}

}  // namespace RavlinTestSupport
