// The fixed pauses of the legacy-bus exchanges (after auto-baud bytes,
// between command retries, between IR blocks). They sleep the calling
// thread; a test replaces the sleep for the whole process so that its runs
// stay fast, and restores it with an empty function.
#pragma once

#include <functional>

namespace CommLink {

using LegacyPauseFunction = std::function<void(unsigned milliseconds)>;

// Sleeps the milliseconds (or calls the replacement).
void LegacyPause(unsigned milliseconds);
// An empty function puts the real sleep back.
void SetLegacyPause(LegacyPauseFunction pause);

}  // namespace CommLink
