/*
 * Sleeps the calling thread or runs a process-wide replacement, which SetLegacyPause swaps under
 * g_lock.
 */
#include "comm/LegacyPause.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace CommLink {

namespace {

std::mutex g_lock;
std::shared_ptr<LegacyPauseFunction> g_pause;

}  // namespace

void LegacyPause(unsigned milliseconds)
{
    std::shared_ptr<LegacyPauseFunction> pause;
    {
        // The lock covers the copy alone: other threads can pause meanwhile, and the copied
        // pointer keeps a function alive that is replaced during its call.
        std::lock_guard<std::mutex> lock(g_lock);
        pause = g_pause;
    }
    if (pause && *pause)
        (*pause)(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetLegacyPause(LegacyPauseFunction pause)
{
    auto made = pause ? std::make_shared<LegacyPauseFunction>(std::move(pause)) : nullptr;
    std::lock_guard<std::mutex> lock(g_lock);
    g_pause = std::move(made);
}

}  // namespace CommLink
