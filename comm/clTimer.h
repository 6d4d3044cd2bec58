// A periodic timer on the main-thread dispatcher. Each running timer holds
// the smallest id of 1 or more that no other running timer of the process
// holds; the ticks come on the dispatcher's thread as OnTimer(id).
#pragma once

#include <cstdint>

namespace Threading {
class CMainDispatcher;
}

namespace CommLink {

class clTimer {
public:
    clTimer() = default;
    // Stops the timer.
    virtual ~clTimer();
    clTimer(const clTimer&) = delete;
    clTimer& operator=(const clTimer&) = delete;

    // Starts (or restarts) with the period; true when the timer is set.
    virtual bool Start(std::uint32_t periodMs);
    // True when a running timer was stopped.
    virtual bool Stop();
    virtual void OnTimer(unsigned id) = 0;

    unsigned GetTimerId() const { return m_timerId; }
    bool IsRunning() const { return m_timerId != 0; }
    // The dispatcher of later starts (default the main one).
    void SetDispatcher(Threading::CMainDispatcher* dispatcher) { m_dispatcher = dispatcher; }

private:
    static void TimerProc(unsigned id);

    unsigned m_timerId = 0;
    Threading::CMainDispatcher* m_dispatcher = nullptr;
    Threading::CMainDispatcher* m_startedOn = nullptr;
};

}  // namespace CommLink
