#include "platform/threading/CDeliveryQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <utility>

CDeliveryQueue::CDeliveryQueue() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CDeliveryQueue::~CDeliveryQueue()
{
    if (m_wake >= 0) ::close(m_wake);
}

bool CDeliveryQueue::Post(Call call)
{
    if (!call) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        try {
            m_calls.push_back(std::move(call));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    Signal();
    return true;
}

void CDeliveryQueue::Signal()
{
    if (m_wake < 0) return;
    const std::uint64_t one = 1;
    while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void CDeliveryQueue::Drain()
{
    if (m_wake < 0) return;
    std::uint64_t count = 0;
    while (::read(m_wake, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

std::size_t CDeliveryQueue::RunPending()
{
    std::deque<Call> calls;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        calls.swap(m_calls);
        // The descriptor is read empty under the lock, so a call posted
        // after the swap signals it again.
        Drain();
    }
    for (Call& call : calls) call();
    return calls.size();
}

bool CDeliveryQueue::WaitForPending(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (Size() > 0) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (m_wake < 0 || left.count() <= 0) return false;
        pollfd fd{m_wake, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) return Size() > 0;
        if (ready > 0) {
            // A signal left by calls already run is read away; a call posted
            // meanwhile is seen under the lock and keeps its signal.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_calls.empty()) Drain();
        }
    }
}

std::size_t CDeliveryQueue::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.size();
}
