// The transfer client's recursive mutex around the sends of a transfer. It
// counts its Lock calls and traces every lock and unlock with the UTC time.
// Only the main thread takes it, never across threads: a device in standby
// defers the transfer's next step instead of holding it.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

class CHaldenTransportMutex {
public:
    bool Lock();
    // An unlock by a thread that does not hold it does nothing.
    bool UnLock();
    std::uint32_t Count() const { return m_count; }

private:
    std::recursive_mutex m_mutex;
    std::uint32_t m_count = 0;
    std::mutex m_ownerLock;
    std::thread::id m_owner;
    int m_depth = 0;
};
