/*
 * Calls a function periodically from a separate thread. Start ends and joins the earlier thread
 * before launching a new one, and Stop sets the flag under the lock and wakes the wait, so the
 * loop need not sit out its period.
 */
#include "ui/viewctl/preview/CPreviewTimer.h"

#include <chrono>

CPreviewTimer::~CPreviewTimer()
{
    Stop();
    Join();
}

void CPreviewTimer::Join()
{
    // A thread cannot join itself, so a call from inside the callback leaves it joinable.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CPreviewTimer::Start(std::uint32_t periodMs, std::function<void()> tick)
{
    Stop();
    Join();
    if (m_thread.joinable()) m_thread.detach();  // a callback restarting its own timer
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = false;
        // A detached old loop sees m_stop false again; only the changed number ends it.
        generation = ++m_generation;
    }
    const auto period = std::chrono::milliseconds(periodMs == 0 ? 1 : periodMs);
    m_thread = std::thread([this, period, generation, tick = std::move(tick)] {
        auto next = std::chrono::steady_clock::now() + period;
        std::unique_lock<std::mutex> lock(m_lock);
        const auto over = [this, generation] { return m_stop || m_generation != generation; };
        while (!over()) {
            if (m_wake.wait_until(lock, next, over)) break;
            // Counts from the last deadline, so the callback's own duration does not add up as
            // drift.
            next += period;
            // The callback runs unlocked, as it may call Start or Stop, which take this lock.
            lock.unlock();
            tick();
            lock.lock();
        }
    });
}

void CPreviewTimer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    Join();
}

bool CPreviewTimer::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_stop;
}
