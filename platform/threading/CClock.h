// The program's clock: calendar time in whole seconds and a monotonic time
// in milliseconds. Tests switch it to a virtual clock that stands still
// until they advance it; the dispatcher's timers follow the same clock.
#pragma once

#include <cstdint>
#include <ctime>

namespace Threading {

class CClock {
public:
    // Calendar time in whole seconds (time()).
    static std::time_t CalendarSeconds();
    // Milliseconds on a monotonic scale.
    static std::int64_t MonotonicMilliseconds();

    // The virtual clock starts at the given calendar time; only Advance moves it.
    static void UseVirtualClock(std::time_t start);
    static void UseSystemClock();
    static bool IsVirtual();
    // Moves the virtual clock forward (nothing on the system clock).
    static void Advance(std::int64_t milliseconds);
};

}  // namespace Threading
