/*
 * Arm and Disarm change the shared state under m_lock and wake the one thread, whose loop then
 * looks at that state afresh. Each such change raises the generation, which lets the owner
 * recognise an expiry that has been overtaken.
 */
#include "comm/CAnswerWatchdog.h"

namespace CommLink {

CAnswerWatchdog::~CAnswerWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CAnswerWatchdog::Arm(unsigned milliseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_armed = true;
        ++m_generation;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

void CAnswerWatchdog::Disarm()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_armed = false;
        ++m_generation;
    }
    m_wake.notify_all();
}

std::uint64_t CAnswerWatchdog::Generation() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_generation;
}

void CAnswerWatchdog::Run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_quit) {
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_deadline) {
            // A new deadline, a Disarm or a spurious wake all lead back to the tests above.
            m_wake.wait_until(lock, m_deadline);
            continue;
        }
        m_armed = false;
        const std::uint64_t generation = m_generation;
        // The expiry runs unlocked so that it can call Arm, Disarm or Generation, which take the
        // same lock.
        lock.unlock();
        if (m_expiry) m_expiry(generation);
        lock.lock();
    }
}

}  // namespace CommLink
