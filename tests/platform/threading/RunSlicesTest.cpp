// A job's slices side by side: every slice runs once, the first on the
// calling thread, the others on threads of their own up to the most, the
// rest on the calling thread too.
#include "platform/threading/RunSlices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

TEST(RunSlices, EverySliceRunsOnceAndTheFirstAndTheSurplusOnTheCallingThread)
{
    for (const std::size_t slices : {0u, 1u, 2u, 4u, 7u}) {
        SCOPED_TRACE(slices);
        std::vector<std::atomic<int>> runs(slices);
        std::vector<std::thread::id> on(slices);
        std::mutex guard;
        Threading::RunSlices(slices, [&](std::size_t slice) noexcept {
            ++runs[slice];
            const std::lock_guard<std::mutex> lock(guard);
            on[slice] = std::this_thread::get_id();
        });
        std::set<std::thread::id> helpers;
        for (std::size_t slice = 0; slice < slices; ++slice) {
            EXPECT_EQ(runs[slice].load(), 1) << slice;
            const bool here = slice == 0 || slice >= Threading::kMostSliceThreads;
            EXPECT_EQ(on[slice] == std::this_thread::get_id(), here) << slice;
            if (!here) helpers.insert(on[slice]);
        }
        EXPECT_EQ(helpers.size(), slices <= 1 ? 0 : std::min(slices, Threading::kMostSliceThreads) - 1);
    }
}
