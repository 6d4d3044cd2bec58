// Runs work on one thread (the main thread) that other threads hand over:
// posted calls, blocking calls with a time-out, and periodic timers with
// ids. The owning thread drains it with RunPending whenever its wake-up
// descriptor (an epoll descriptor over the posted-call and timer
// descriptors) is readable, or runs RunLoop; a window system watches the
// descriptor. Timers follow Threading::CClock: on the virtual clock of the
// tests they fire only in AdvanceVirtualTime, without any real wait.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CDeliveryQueue;

namespace Threading {

class CMainDispatcher {
public:
    using Call = std::function<void()>;
    using TimerCall = std::function<void(unsigned id)>;

    CMainDispatcher();
    ~CMainDispatcher();
    CMainDispatcher(const CMainDispatcher&) = delete;
    CMainDispatcher& operator=(const CMainDispatcher&) = delete;

    // The program's main-thread dispatcher.
    static CMainDispatcher& Main();

    // The thread that drains it: set by the first RunPending or RunLoop, or here.
    void BindToCurrentThread();
    bool IsDispatcherThread() const;

    // From any thread; false when it could not be queued.
    bool Post(Call call);
    // Runs the call on the dispatcher's thread and waits for it at most
    // timeout (at once when called there); false when it did not run in time
    // (it is then dropped if it has not started).
    bool Invoke(Call call, std::chrono::milliseconds timeout);

    // Sets (or replaces) the timer with that id: every period the call runs
    // on the dispatcher's thread with the id. False for id 0 or period 0.
    bool SetTimer(unsigned id, std::uint32_t periodMs, TimerCall call);
    // False when there is no such timer.
    bool KillTimer(unsigned id);
    bool HasTimer(unsigned id) const;

    int WakeDescriptor() const;
    // Runs the posted calls and the timers that are due; the number run.
    std::size_t RunPending();
    // Runs until Quit (also one that came before), waiting on the
    // descriptor between rounds.
    void RunLoop();
    void Quit();

    // Virtual clock only: advances the clock in steps to each timer due
    // within the span, running the timers and posted calls on the way.
    void AdvanceVirtualTime(std::int64_t milliseconds);

private:
    struct STimer {
        std::uint32_t period;
        std::int64_t due;
        TimerCall call;
    };
    std::size_t RunDueTimers();
    void ArmTimerDescriptor();

    std::unique_ptr<CDeliveryQueue> m_posted;
    mutable std::mutex m_timersLock;
    std::map<unsigned, STimer> m_timers;
    int m_epoll = -1;
    int m_timerFd = -1;
    std::atomic<bool> m_armedVirtual{false};  // the clock was virtual when the descriptor was armed
    std::atomic<bool> m_quit{false};
    std::atomic<unsigned long> m_thread{0};
};

}  // namespace Threading
