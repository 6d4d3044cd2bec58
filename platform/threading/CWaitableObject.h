// Base of the waitable objects behind the synchronisation classes (events,
// mutexes and semaphores with the waiting rules of the platform the program
// was written for), and the process-wide table of named objects. A handle is
// shared ownership of one such object; the object lives while any handle to
// it exists.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Threading {

// Time-out meaning "wait for ever".
constexpr unsigned long INFINITE = 0xFFFFFFFFul;

enum class WaitResult { Signalled, Abandoned, TimedOut };

class CWaitableObject {
public:
    enum class Kind { Event, Mutex, Semaphore };

    CWaitableObject(Kind kind, std::string name);
    virtual ~CWaitableObject();
    CWaitableObject(const CWaitableObject&) = delete;
    CWaitableObject& operator=(const CWaitableObject&) = delete;

    Kind GetKind() const { return m_kind; }
    const std::string& GetName() const { return m_name; }

    virtual WaitResult Wait(unsigned long milliseconds) = 0;

protected:
    // Waits on m_changed until ready() holds or the time-out passes.
    template <class Ready>
    bool WaitUntil(std::unique_lock<std::mutex>& lock, unsigned long milliseconds, Ready ready)
    {
        if (milliseconds == INFINITE) {
            m_changed.wait(lock, ready);
            return true;
        }
        return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;

private:
    Kind m_kind;
    std::string m_name;
};

using SynchHandle = std::shared_ptr<CWaitableObject>;

// The table of named objects, one name space for all kinds. CreateNamedObject
// returns the existing object of that name (existed = true) or makes and
// registers one with make(); a name held by an object of another kind gives
// null. OpenNamedObject finds an existing object of that kind, null when
// there is none. Names are forgotten when their object is gone.
SynchHandle CreateNamedObject(CWaitableObject::Kind kind, const std::string& name,
                              const std::function<SynchHandle()>& make, bool& existed);
SynchHandle OpenNamedObject(CWaitableObject::Kind kind, const std::string& name);

}  // namespace Threading
