/*
 * Keeps a count between 0 and the maximum under the base's lock; a wait takes one, and a release
 * puts some back and wakes waiters.
 */
#include "platform/threading/CSemaphoreObject.h"

namespace Threading {

CSemaphoreObject::CSemaphoreObject(std::string name, long initialCount, long maximumCount)
    : CWaitableObject(Kind::Semaphore, std::move(name)), m_count(initialCount), m_maximum(maximumCount)
{
}

WaitResult CSemaphoreObject::Wait(unsigned long milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!WaitUntil(lock, milliseconds, [&] { return m_count > 0; })) return WaitResult::TimedOut;
    --m_count;
    return WaitResult::Signalled;
}

bool CSemaphoreObject::Release(long count, long* previous)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Subtracting avoids overflow in the sum: at count 3 of 5, releasing 2 passes, while releasing
    // 3 fails and changes nothing.
    if (count <= 0 || count > m_maximum - m_count) return false;
    if (previous) *previous = m_count;
    m_count += count;
    if (count == 1) m_changed.notify_one();
    else m_changed.notify_all();
    return true;
}

}  // namespace Threading
