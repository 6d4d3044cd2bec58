// A periodic timer on a thread of its own, as the animation and blink ticks
// of the button preview need: the callback runs every period until stopped.
// Stopping from inside the callback only ends the loop; the thread is
// joined by the next start or by the destructor.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CPreviewTimer {
public:
    CPreviewTimer() = default;
    CPreviewTimer(const CPreviewTimer&) = delete;
    CPreviewTimer& operator=(const CPreviewTimer&) = delete;
    ~CPreviewTimer();

    void Start(std::uint32_t periodMs, std::function<void()> tick);
    void Stop();
    bool IsRunning() const;

private:
    void Join();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = true;
    std::uint64_t m_generation = 0;  // a restarted timer's old thread ends
    std::thread m_thread;
};
