/*
 * Gathers work from other threads onto one draining thread. Posted calls go into a delivery queue
 * and timers into a locked map; the queue's wake-up descriptor and a timerfd set for the earliest
 * deadline both feed one epoll descriptor, on which RunLoop sleeps. Each round runs the posted
 * calls, then the due timers. On the virtual clock the timerfd is disarmed, and AdvanceVirtualTime
 * steps the clock from deadline to deadline instead.
 */
#include "platform/threading/CMainDispatcher.h"

#include "platform/threading/CClock.h"
#include "platform/threading/CDeliveryQueue.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <pthread.h>
#include <vector>

namespace Threading {

namespace {

unsigned long CurrentThreadKey()
{
    // Every live thread has its own marker, so the address tells threads apart; it is never 0,
    // which leaves 0 to mean not yet bound.
    static thread_local char marker;
    return reinterpret_cast<unsigned long>(&marker);
}

}  // namespace

CMainDispatcher::CMainDispatcher() : m_posted(std::make_unique<CDeliveryQueue>())
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_epoll >= 0) {
        epoll_event event{};
        // Level-triggered: a descriptor stays ready until it is read empty, so work arriving
        // between rounds still ends the next wait.
        event.events = EPOLLIN;
        if (m_posted->IsValid()) {
            event.data.fd = m_posted->WakeDescriptor();
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_posted->WakeDescriptor(), &event);
        }
        if (m_timerFd >= 0) {
            event.data.fd = m_timerFd;
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_timerFd, &event);
        }
    }
}

CMainDispatcher::~CMainDispatcher()
{
    if (m_timerFd >= 0) close(m_timerFd);
    if (m_epoll >= 0) close(m_epoll);
}

CMainDispatcher& CMainDispatcher::Main()
{
    static CMainDispatcher dispatcher;
    return dispatcher;
}

void CMainDispatcher::BindToCurrentThread() { m_thread = CurrentThreadKey(); }

bool CMainDispatcher::IsDispatcherThread() const { return m_thread == CurrentThreadKey(); }

bool CMainDispatcher::Post(Call call) { return m_posted->Post(std::move(call)); }

bool CMainDispatcher::Invoke(Call call, std::chrono::milliseconds timeout)
{
    // Queueing here would wait for a call that only this thread can run.
    if (IsDispatcherThread()) {
        call();
        return true;
    }
    struct SState {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool cancelled = false;
        bool started = false;
    };
    // Shared ownership, because after a time-out the caller returns while the queued call still
    // has to read the cancelled flag.
    auto state = std::make_shared<SState>();
    if (!Post([state, call = std::move(call)] {
            {
                std::lock_guard<std::mutex> lock(state->lock);
                if (state->cancelled) return;
                state->started = true;
            }
            call();
            std::lock_guard<std::mutex> lock(state->lock);
            state->finished = true;
            state->done.notify_all();
        }))
        return false;
    std::unique_lock<std::mutex> lock(state->lock);
    if (state->done.wait_for(lock, timeout, [&] { return state->finished; })) return true;
    // Both flags change under the lock, so either the call has started and is waited for, or it
    // finds itself cancelled and returns without running.
    if (!state->started) state->cancelled = true;
    // A call already running is waited for: it may use what the caller owns.
    if (state->started) state->done.wait(lock, [&] { return state->finished; });
    return state->finished;
}

bool CMainDispatcher::SetTimer(unsigned id, std::uint32_t periodMs, TimerCall call)
{
    if (id == 0 || periodMs == 0 || !call) return false;
    {
        std::lock_guard<std::mutex> lock(m_timersLock);
        // The first tick is a full period away: set at 1,000 with period 250, it is due at 1,250.
        m_timers[id] = STimer{periodMs, CClock::MonotonicMilliseconds() + periodMs, std::move(call)};
    }
    // Called after the lock is released, since arming takes the same non-recursive lock.
    ArmTimerDescriptor();
    return true;
}

bool CMainDispatcher::KillTimer(unsigned id)
{
    bool found;
    {
        std::lock_guard<std::mutex> lock(m_timersLock);
        found = m_timers.erase(id) > 0;
    }
    ArmTimerDescriptor();
    return found;
}

bool CMainDispatcher::HasTimer(unsigned id) const
{
    std::lock_guard<std::mutex> lock(m_timersLock);
    return m_timers.count(id) > 0;
}

int CMainDispatcher::WakeDescriptor() const { return m_epoll; }

void CMainDispatcher::ArmTimerDescriptor()
{
    if (m_timerFd < 0) return;
    // Left at zero, the setting disarms the descriptor; that is the outcome with no timers or on
    // the virtual clock.
    itimerspec setting{};
    m_armedVirtual = CClock::IsVirtual();
    if (!m_armedVirtual) {
        std::lock_guard<std::mutex> lock(m_timersLock);
        if (!m_timers.empty()) {
            std::int64_t due = m_timers.begin()->second.due;
            for (const auto& [id, timer] : m_timers) due = std::min(due, timer.due);
            // At least 1 ms, as a zero time would disarm the descriptor instead of firing for an
            // overdue timer. A wait of 1,500 becomes 1 s and 500,000,000 ns.
            const std::int64_t wait = std::max<std::int64_t>(1, due - CClock::MonotonicMilliseconds());
            setting.it_value.tv_sec = wait / 1000;
            setting.it_value.tv_nsec = (wait % 1000) * 1000000;
        }
    }
    timerfd_settime(m_timerFd, 0, &setting, nullptr);
}

// Runs each due timer once per round, however late it is. With period 100 and due at 1,000, a
// round at 1,030 makes it next due at 1,100, but a round at 1,350 at 1,351.
std::size_t CMainDispatcher::RunDueTimers()
{
    bool expired = false;
    if (m_timerFd >= 0) {
        std::uint64_t expirations;
        while (read(m_timerFd, &expirations, sizeof expirations) > 0) expired = true;
    }
    const std::int64_t now = CClock::MonotonicMilliseconds();
    // Only ids are collected here, and each is looked up again before its call, because an earlier
    // call may have killed or replaced that timer.
    std::vector<unsigned> due;
    {
        std::lock_guard<std::mutex> lock(m_timersLock);
        for (const auto& [id, timer] : m_timers)
            if (timer.due <= now) due.push_back(id);
    }
    std::size_t run = 0;
    for (unsigned id : due) {
        TimerCall call;
        {
            std::lock_guard<std::mutex> lock(m_timersLock);
            auto it = m_timers.find(id);
            if (it == m_timers.end() || it->second.due > now) continue;  // killed or reset meanwhile
            // The next tick comes a period after this one; missed ticks are not made up.
            it->second.due = std::max(it->second.due + it->second.period, now + 1);
            // A copy, run with the lock free, lets the call kill or replace its own timer.
            call = it->second.call;
        }
        call(id);
        ++run;
    }
    // Setting and killing a timer arm the descriptor themselves: while it has
    // not expired and no tick ran, its deadline still holds.
    if (expired || run > 0 || m_armedVirtual != CClock::IsVirtual()) ArmTimerDescriptor();
    return run;
}

std::size_t CMainDispatcher::RunPending()
{
    if (m_thread == 0) BindToCurrentThread();
    // Posted calls go first, so timers they set or kill are already up to date for the timer pass.
    std::size_t run = m_posted->RunPending();
    run += RunDueTimers();
    return run;
}

void CMainDispatcher::RunLoop()
{
    BindToCurrentThread();
    while (!m_quit) {
        epoll_event events[4];
        epoll_wait(m_epoll, events, 4, -1);
        RunPending();
    }
    // A Quit that came before the loop began ends it at once; the next loop
    // runs anew.
    m_quit = false;
}

void CMainDispatcher::Quit()
{
    // The flag is set before the empty call is posted: that call only wakes a loop asleep in
    // epoll_wait, which then finds the flag.
    m_quit = true;
    Post([] {});
}

void CMainDispatcher::AdvanceVirtualTime(std::int64_t milliseconds)
{
    if (!CClock::IsVirtual()) return;
    if (m_thread == 0) BindToCurrentThread();
    const std::int64_t end = CClock::MonotonicMilliseconds() + milliseconds;
    for (;;) {
        // Calls already posted may set timers that fall within the span, so they run before the
        // next deadline is chosen.
        m_posted->RunPending();
        std::int64_t next = end;
        {
            std::lock_guard<std::mutex> lock(m_timersLock);
            for (const auto& [id, timer] : m_timers) next = std::min(next, timer.due);
        }
        const std::int64_t now = CClock::MonotonicMilliseconds();
        // From 0 to 250 with one timer of period 100, the clock stops at 100, 200 and 250, and the
        // timer ticks twice. An overdue timer runs without moving the clock.
        if (next > now) CClock::Advance(next - now);
        RunDueTimers();
        m_posted->RunPending();
        if (CClock::MonotonicMilliseconds() >= end) break;
    }
}

}  // namespace Threading
