// A job cut into pieces, run side by side: each piece after the first on a
// thread of its own, the first (and any piece no thread could be had for)
// on the calling thread. Nothing is allocated but the threads themselves, so
// a caller that must not fail can use it: a piece simply runs here when its
// thread cannot start.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <thread>

namespace Threading {

// The most threads a job's pieces take; pieces beyond run on the calling
// thread.
constexpr std::size_t kMostPieceThreads = 4;

// Calls run(piece) once for every piece below pieces and returns once all
// have ended. run must not throw.
template <typename Run>
void RunPieces(std::size_t pieces, const Run& run) noexcept
{
    std::array<std::thread, kMostPieceThreads> helpers;
    std::array<bool, kMostPieceThreads> started{};
    for (std::size_t piece = 1; piece < pieces && piece < kMostPieceThreads; ++piece) {
        try {
            helpers[piece] = std::thread(std::cref(run), piece);
            started[piece] = true;
        } catch (...) {
            // Run here below.
        }
    }
    for (std::size_t piece = 0; piece < pieces; ++piece)
        if (piece >= kMostPieceThreads || !started[piece]) run(piece);
    for (std::thread& helper : helpers)
        if (helper.joinable()) helper.join();
}

}  // namespace Threading
