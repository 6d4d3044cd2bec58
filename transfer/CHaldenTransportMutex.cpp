/*
 * Keeps an owner and depth record beside a recursive mutex, so that an unlock from a thread not
 * holding it is refused, and traces each successful lock and unlock.
 */
#include "transfer/CHaldenTransportMutex.h"

#include "comm/clTrace.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {
void TraceTime(const char* format, std::uint32_t count)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    clTrace(format, utc.tm_hour, utc.tm_min, utc.tm_sec, ms, static_cast<long>(count));
}
}  // namespace

bool CHaldenTransportMutex::Lock()
{
    // Taken before m_ownerLock, since waiting here with that held would block the holder's UnLock.
    m_mutex.lock();
    {
        std::lock_guard guard(m_ownerLock);
        m_owner = std::this_thread::get_id();
        ++m_depth;
    }
    ++m_count;
    TraceTime("*** CHaldenTransportMutex::Lock()  -%02d:%02d:%02d.%03d (%7ld)\n", m_count);
    return true;
}

bool CHaldenTransportMutex::UnLock()
{
    {
        std::lock_guard guard(m_ownerLock);
        if (m_depth == 0 || m_owner != std::this_thread::get_id()) return false;
        // After two Locks the first UnLock leaves depth 1 and keeps the owner. Clearing comes
        // before the unlock below, or it could erase the next holder's id.
        if (--m_depth == 0) m_owner = std::thread::id();
    }
    m_mutex.unlock();
    TraceTime("*** CHaldenTransportMutex::UnLock()-%02d:%02d:%02d.%03d (%7ld)\n", m_count);
    return true;
}
