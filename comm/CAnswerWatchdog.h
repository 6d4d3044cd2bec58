// Ends a wait for a peer's answer that never comes: Arm starts (or
// restarts) a deadline, Disarm drops it, and when a deadline passes while
// still armed the expiry function runs once on the watchdog's own thread.
// The thread starts with the first Arm and ends with the object, which
// waits for a running expiry to return.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace CommLink {

class CAnswerWatchdog {
public:
    // Called with the generation of the Arm that expired; the owner compares
    // it with Generation() under its own lock, so that an answer that came
    // meanwhile wins.
    using Expiry = std::function<void(std::uint64_t generation)>;

    explicit CAnswerWatchdog(Expiry expiry) : m_expiry(std::move(expiry)) {}
    ~CAnswerWatchdog();
    CAnswerWatchdog(const CAnswerWatchdog&) = delete;
    CAnswerWatchdog& operator=(const CAnswerWatchdog&) = delete;

    void Arm(unsigned milliseconds);
    void Disarm();
    // The generation of the last Arm or Disarm.
    std::uint64_t Generation() const;

private:
    void Run();

    Expiry m_expiry;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_quit = false;
    bool m_armed = false;
    std::uint64_t m_generation = 0;
    std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace CommLink
