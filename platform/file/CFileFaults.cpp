/*
 * Counts calls for each kind in atomics shared by the whole process and picks the one call that is
 * to fail.
 */
#include "platform/file/CFileFaults.h"

#include <atomic>
#include <new>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<std::uint64_t> g_calls[CFileFaults::kKinds];
std::atomic<unsigned> g_kind{0};
std::atomic<std::uint64_t> g_target{0};
std::atomic<bool> g_fired{false};

}  // namespace

void CFileFaults::Arm(Kind kind, std::uint64_t n) noexcept
{
    // Disarmed during the reset, so that calls starting meanwhile are not counted against half-set
    // values.
    g_armed.store(false);
    for (auto& calls : g_calls) calls.store(0);
    g_kind.store(kind);
    g_target.store(n);
    g_fired.store(false);
    g_armed.store(true);
}

void CFileFaults::Disarm() noexcept
{
    g_armed.store(false);
}

std::uint64_t CFileFaults::Calls(Kind kind) noexcept
{
    return kind < kKinds ? g_calls[kind].load() : 0;
}

bool CFileFaults::Fired() noexcept
{
    return g_fired.load();
}

bool CFileFaults::ShouldFail(Kind kind) noexcept
{
    if (!g_armed.load(std::memory_order_relaxed) || kind >= kKinds) return false;
    // After Arm(write, 3) the first two writes pass, the third fails, and the fourth no longer
    // equals the target. Counting starts at 1, so a target of 0 never matches.
    const std::uint64_t call = g_calls[kind].fetch_add(1) + 1;
    if (kind != g_kind.load() || call != g_target.load()) return false;
    g_fired.store(true);
    return true;
}

void CFileFaults::CheckAllocation()
{
    if (ShouldFail(allocation)) throw std::bad_alloc();
}
