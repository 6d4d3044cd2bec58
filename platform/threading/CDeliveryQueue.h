// Calls that worker threads post for the thread that drains the queue (the
// user-interface thread): a finished fetch, a changed file. While calls
// wait, the queue's wake-up descriptor (an eventfd) is readable, so that a
// window system's loop can watch it and drain the queue; tests drain it
// with a time limit. Calls run in the order they were posted.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class CDeliveryQueue {
public:
    using Call = std::function<void()>;

    CDeliveryQueue();
    ~CDeliveryQueue();
    CDeliveryQueue(const CDeliveryQueue&) = delete;
    CDeliveryQueue& operator=(const CDeliveryQueue&) = delete;

    // False when the wake-up descriptor could not be made; posting then
    // still queues, only the descriptor stays silent.
    bool IsValid() const noexcept { return m_wake >= 0; }
    // Readable while calls wait; -1 when not valid.
    int WakeDescriptor() const noexcept { return m_wake; }

    // From any thread. False when the call could not be queued (no memory).
    bool Post(Call call);
    // On the draining thread: runs the calls queued when it starts (calls
    // they post run in the next drain); the number run.
    std::size_t RunPending();
    // Waits until calls are queued or the time is up; true when calls wait.
    bool WaitForPending(std::chrono::milliseconds timeout);
    std::size_t Size() const;

private:
    void Signal();
    void Drain();

    mutable std::mutex m_mutex;
    std::deque<Call> m_calls;
    int m_wake = -1;
};
