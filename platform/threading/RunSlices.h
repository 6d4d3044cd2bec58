// A job cut into slices, run side by side: each slice after the first on a
// thread of its own, the first (and any slice no thread could be had for)
// on the calling thread. Nothing is allocated but the threads themselves, so
// a caller that must not fail can use it: a slice simply runs here when its
// thread cannot start.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <thread>

namespace Threading {

// The most threads a job's slices take; slices beyond run on the calling
// thread.
constexpr std::size_t kMostSliceThreads = 4;

// The threads worth cutting a job into slices for on this machine: at least
// one, at most kMostSliceThreads.
inline unsigned SliceThreads()
{
    return std::min(static_cast<unsigned>(kMostSliceThreads), std::max(1u, std::thread::hardware_concurrency()));
}

// Calls run(slice) once for every slice below slices and returns once all
// have ended. run must not throw.
template <typename Run>
void RunSlices(std::size_t slices, const Run& run) noexcept
{
    std::array<std::thread, kMostSliceThreads> helpers;
    std::array<bool, kMostSliceThreads> started{};
    for (std::size_t slice = 1; slice < slices && slice < kMostSliceThreads; ++slice) {
        try {
            helpers[slice] = std::thread(std::cref(run), slice);
            started[slice] = true;
        } catch (...) {
            // Run here below.
        }
    }
    for (std::size_t slice = 0; slice < slices; ++slice)
        if (slice >= kMostSliceThreads || !started[slice]) run(slice);
    for (std::thread& helper : helpers)
        if (helper.joinable()) helper.join();
}

}  // namespace Threading
