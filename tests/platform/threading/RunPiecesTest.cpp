// A job's pieces side by side: every piece runs once, the first on the
// calling thread, the others on threads of their own up to the most, the
// rest on the calling thread too.
#include "platform/threading/RunPieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

TEST(RunPieces, EveryPieceRunsOnceAndTheFirstAndTheSurplusOnTheCallingThread)
{
    for (const std::size_t pieces : {0u, 1u, 2u, 4u, 7u}) {
        SCOPED_TRACE(pieces);
        std::vector<std::atomic<int>> runs(pieces);
        std::vector<std::thread::id> on(pieces);
        std::mutex guard;
        Threading::RunPieces(pieces, [&](std::size_t piece) noexcept {
            ++runs[piece];
            const std::lock_guard<std::mutex> lock(guard);
            on[piece] = std::this_thread::get_id();
        });
        std::set<std::thread::id> helpers;
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            EXPECT_EQ(runs[piece].load(), 1) << piece;
            const bool here = piece == 0 || piece >= Threading::kMostPieceThreads;
            EXPECT_EQ(on[piece] == std::this_thread::get_id(), here) << piece;
            if (!here) helpers.insert(on[piece]);
        }
        EXPECT_EQ(helpers.size(), pieces <= 1 ? 0 : std::min(pieces, Threading::kMostPieceThreads) - 1);
    }
}
