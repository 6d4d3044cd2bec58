/*
 * Keeps an event's state, waiter count and pulse bookkeeping under one lock. Waiters sleep until
 * the state is set or a pulse issued during their wait has a release left for them.
 */
#include "platform/threading/CEventObject.h"

namespace Threading {

CEventObject::CEventObject(std::string name, bool manualReset, bool initialState)
    : CWaitableObject(Kind::Event, std::move(name)), m_manualReset(manualReset), m_state(initialState)
{
}

WaitResult CEventObject::Wait(unsigned long milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Remembering the generation keeps a thread that arrives after a pulse from taking one of its
    // releases.
    const std::uint64_t generation = m_pulseGeneration;
    ++m_waiters;
    const bool ready = WaitUntil(lock, milliseconds, [&] {
        return m_state || (m_pulseGeneration != generation && m_pulseReleases > 0);
    });
    --m_waiters;
    if (!ready) return WaitResult::TimedOut;
    if (m_state) {
        if (!m_manualReset) m_state = false;
    } else {
        --m_pulseReleases;
    }
    return WaitResult::Signalled;
}

void CEventObject::Set()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_state = true;
    // Everyone wakes, but on an automatic event the first waiter to get the lock clears the state
    // and the others sleep on.
    m_changed.notify_all();
}

void CEventObject::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_state = false;
}

void CEventObject::Pulse()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_state = false;
    if (m_waiters > 0) {
        ++m_pulseGeneration;
        m_pulseReleases = m_manualReset ? m_waiters : 1;
        m_changed.notify_all();
    }
}

bool CEventObject::IsSet()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state;
}

}  // namespace Threading
