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
// abandoned, so that waiters are not blocked for ever. A thread owns few
// mutexes at once: a short list, searched by address.
struct OwnedMutexes {
    struct Entry {
        const CMutexObject* mutex;
        std::weak_ptr<CMutexObject> handle;
    };
    std::vector<Entry> list;
    ~OwnedMutexes()
    {
        t_ownedMutexesGone = true;
        const auto self = std::this_thread::get_id();
        for (Entry& entry : list)
            if (auto mutex = entry.handle.lock()) mutex->Abandon(self);
    }
    void Add(const CMutexObject* mutex, std::weak_ptr<CMutexObject> handle)
    {
        // Entries of mutexes destroyed while owned are dropped now and then.
        if (list.size() >= 16)
            std::erase_if(list, [](const Entry& entry) { return entry.handle.expired(); });
        list.push_back({mutex, std::move(handle)});
    }
    void Remove(const CMutexObject* mutex)
    {
        for (auto it = list.end(); it != list.begin();) {
            --it;
            if (it->mutex == mutex) {
                list.erase(it);
                return;
            }
        }
    }
};

thread_local OwnedMutexes t_ownedMutexes;

void ListOwned(CMutexObject* mutex)
{
    if (t_ownedMutexesGone) return;
    t_ownedMutexes.Add(mutex, mutex->weak_from_this());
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
        if (m_count > 0) {
            ++m_waiters;
            const bool obtained = WaitUntil(lock, milliseconds, [&] { return m_count == 0; });
            --m_waiters;
            if (!obtained) return WaitResult::TimedOut;
        }
        m_owner = self;
        m_count = 1;
        if (m_abandoned) {
            m_abandoned = false;
            result = WaitResult::Abandoned;
        }
        firstOwnership = true;
    }
    if (firstOwnership) ListOwned(this);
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
            if (m_waiters > 0) m_changed.notify_one();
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
