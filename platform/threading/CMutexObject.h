#pragma once

#include "platform/threading/CWaitableObject.h"

namespace Threading {

// A recursive mutex owned by one thread. When the owner ends while holding it,
// the mutex is abandoned: the next waiter obtains it and is told so.
class CMutexObject : public CWaitableObject, public std::enable_shared_from_this<CMutexObject> {
public:
    CMutexObject(std::string name);
    WaitResult Wait(unsigned long milliseconds) override;
    // Gives one level of ownership back; false when the caller does not own it.
    bool Release();
    // Called at the exit of a thread that still owns the mutex.
    void Abandon(std::thread::id owner);
    bool IsOwnedByCaller();

private:
    std::thread::id m_owner;
    unsigned m_count = 0;
    unsigned m_waiters = 0;
    bool m_abandoned = false;
};

}  // namespace Threading
