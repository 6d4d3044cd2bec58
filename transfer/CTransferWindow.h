// The transfer client's hidden window: messages posted from any thread and
// timers, both run on the thread that pumps the window (the main thread).
// A message sent (not posted) from another thread waits until the main
// thread has handled it, at most the given time; sent from the main thread
// it runs at once. The window system's loop (or a test) calls Pump.
#pragma once

#include "transfer/SOnlineDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct STransferWindowMessage {
    int id = 0;
    std::uintptr_t wparam = 0;
    std::uintptr_t lparam = 0;
    SOnlineDevice device;
    std::string text;
};

class CTransferWindow {
public:
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<void(const STransferWindowMessage&)>;
    // Timer messages carry this id, the timer's id in wparam.
    static constexpr int kTimerMessage = 0x0113;

    CTransferWindow();
    ~CTransferWindow();
    CTransferWindow(const CTransferWindow&) = delete;
    CTransferWindow& operator=(const CTransferWindow&) = delete;

    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // The thread that pumps; the constructing thread until changed.
    void SetMainThread(std::thread::id id) { m_main = id; }
    bool IsMainThread() const { return std::this_thread::get_id() == m_main; }

    bool Post(STransferWindowMessage message);
    // False when the main thread did not take it within the limit.
    bool Send(STransferWindowMessage message, std::chrono::milliseconds limit);
    // (Re)starts a one-shot-until-killed timer that fires every period.
    void SetTimer(int id, std::chrono::milliseconds period);
    void KillTimer(int id);
    bool HasTimer(int id) const;

    // Runs the posted messages and the due timers; waits up to wait for the
    // first one. The number handled.
    int Pump(std::chrono::milliseconds wait);
    // Pumps until the predicate holds or the time is up; true when it held.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Drops every waiting message and timer.
    void Clear();

private:
    struct STimer {
        Clock::time_point due;
        std::chrono::milliseconds period;
    };
    struct SQueued {
        STransferWindowMessage message;
        std::shared_ptr<bool> handled;  // set for sent messages
    };

    Handler m_handler;
    std::thread::id m_main;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_handledSignal;
    std::deque<SQueued> m_queue;
    std::map<int, STimer> m_timers;
};
