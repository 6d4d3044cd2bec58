/*
 * Answers time queries either from the system's clocks or from a process-wide virtual time held in
 * atomics. Both virtual readings derive from one millisecond counter, so they move together.
 */
#include "platform/threading/CClock.h"

#include <atomic>
#include <chrono>

namespace Threading {

namespace {

std::atomic<bool> g_virtual{false};
std::atomic<std::int64_t> g_virtualMs{0};  // monotonic milliseconds of the virtual clock
std::atomic<std::time_t> g_virtualStart{0};

}  // namespace

std::time_t CClock::CalendarSeconds()
{
    // Whole seconds only: a start of 100 with 2,500 ms elapsed gives 102.
    if (g_virtual) return g_virtualStart + static_cast<std::time_t>(g_virtualMs / 1000);
    return std::time(nullptr);
}

std::int64_t CClock::MonotonicMilliseconds()
{
    if (g_virtual) return g_virtualMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CClock::UseVirtualClock(std::time_t start)
{
    // The flag goes last, so a reader switching over with it finds the start and counter already
    // set.
    g_virtualStart = start;
    g_virtualMs = 0;
    g_virtual = true;
}

void CClock::UseSystemClock() { g_virtual = false; }

bool CClock::IsVirtual() { return g_virtual; }

void CClock::Advance(std::int64_t milliseconds)
{
    if (g_virtual && milliseconds > 0) g_virtualMs += milliseconds;
}

}  // namespace Threading
