#include "platform/threading/CMutexObject.h"

#include <vector>

namespace Threading {

namespace {

// Set once the thread's list is destroyed: objects destroyed after it (at
// process exit, the main thread's static objects) still take and release
// mutexes, which are then left unlisted. Trivially destructible, so it stays
// readable to the end.
thread_local bool t_ownedMutexesGone = false;

// The mutexes the current thread owns; whatever it still owns when it ends is
// abandoned, so that waiters are not blocked for ever.
struct OwnedMutexes {
    std::vector<std::weak_ptr<CMutexObject>> list;
    ~OwnedMutexes()
    {
        t_ownedMutexesGone = true;
        const auto self = std::this_thread::get_id();
        for (auto& weak : list)
            if (auto mutex = weak.lock()) mutex->Abandon(self);
    }
    void Add(const std::shared_ptr<CMutexObject>& mutex)
    {
        for (auto it = list.begin(); it != list.end();) {
            if (it->expired()) it = list.erase(it);
            else ++it;
        }
        list.push_back(mutex);
    }
    void Remove(const CMutexObject* mutex)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            auto held = it->lock();
            if (!held || held.get() == mutex) {
                list.erase(it);
                return;
            }
        }
    }
};

thread_local OwnedMutexes t_ownedMutexes;

void ListOwned(const std::shared_ptr<CMutexObject>& mutex)
{
    if (t_ownedMutexesGone) return;
    t_ownedMutexes.Add(mutex);
}

void UnlistOwned(const CMutexObject* mutex)
{
    if (t_ownedMutexesGone) return;
    t_ownedMutexes.Remove(mutex);
}

}  // namespace

CMutexObject::CMutexObject(std::string name) : CWaitableObject(Kind::Mutex, std::move(name)) {}

WaitResult CMutexObject::Wait(unsigned long milliseconds)
{
    const auto self = std::this_thread::get_id();
    bool firstOwnership = false;
    WaitResult result = WaitResult::Signalled;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_count > 0 && m_owner == self) {
            ++m_count;
            return WaitResult::Signalled;
        }
        if (!WaitUntil(lock, milliseconds, [&] { return m_count == 0; })) return WaitResult::TimedOut;
        m_owner = self;
        m_count = 1;
        if (m_abandoned) {
            m_abandoned = false;
            result = WaitResult::Abandoned;
        }
        firstOwnership = true;
    }
    if (firstOwnership) ListOwned(shared_from_this());
    return result;
}

bool CMutexObject::Release()
{
    bool released = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_count == 0 || m_owner != std::this_thread::get_id()) return false;
        if (--m_count == 0) {
            m_owner = std::thread::id();
            released = true;
            m_changed.notify_one();
        }
    }
    if (released) UnlistOwned(this);
    return true;
}

void CMutexObject::Abandon(std::thread::id owner)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_count == 0 || m_owner != owner) return;
    m_count = 0;
    m_owner = std::thread::id();
    m_abandoned = true;
    m_changed.notify_one();
}

bool CMutexObject::IsOwnedByCaller()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count > 0 && m_owner == std::this_thread::get_id();
}

}  // namespace Threading
