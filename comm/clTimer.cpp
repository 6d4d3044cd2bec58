/*
 * Turns dispatcher ticks, which carry only an id, into OnTimer calls by way of a locked
 * process-wide table, releasing the lock before the call so that a handler can start or stop
 * timers.
 */
#include "comm/clTimer.h"

#include "platform/threading/CMainDispatcher.h"

#include <map>
#include <mutex>

namespace CommLink {

namespace {

// The running timers of the process by id.
std::mutex g_tableLock;
std::map<unsigned, clTimer*> g_table;

}  // namespace

clTimer::~clTimer() { Stop(); }

bool clTimer::Start(std::uint32_t periodMs)
{
    Stop();
    Threading::CMainDispatcher* dispatcher = m_dispatcher ? m_dispatcher : &Threading::CMainDispatcher::Main();
    unsigned id = 1;
    {
        std::lock_guard<std::mutex> lock(g_tableLock);
        while (g_table.count(id)) ++id;
        // Entered before SetTimer, because TimerProc kills an id it cannot find and a tick may
        // come at once. With 1 and 3 running, the id is 2.
        g_table[id] = this;
    }
    if (!dispatcher->SetTimer(id, periodMs, &clTimer::TimerProc)) {
        std::lock_guard<std::mutex> lock(g_tableLock);
        g_table.erase(id);
        return false;
    }
    m_timerId = id;
    m_startedOn = dispatcher;
    return true;
}

bool clTimer::Stop()
{
    if (m_timerId == 0) return false;
    const unsigned id = m_timerId;
    m_timerId = 0;
    // The tick is killed before the id leaves the table, so no new timer can take an id still
    // ticking.
    if (m_startedOn) m_startedOn->KillTimer(id);
    m_startedOn = nullptr;
    std::lock_guard<std::mutex> lock(g_tableLock);
    g_table.erase(id);
    return true;
}

void clTimer::TimerProc(unsigned id)
{
    clTimer* timer = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_tableLock);
        auto it = g_table.find(id);
        if (it != g_table.end()) timer = it->second;
    }
    // An id nobody holds any more is killed wherever it still ticks.
    if (!timer) {
        Threading::CMainDispatcher::Main().KillTimer(id);
        return;
    }
    timer->OnTimer(id);
}

}  // namespace CommLink
