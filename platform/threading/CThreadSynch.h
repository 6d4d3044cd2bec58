// Base of the synchronisation objects: one handle to a waitable object, null
// while the object has none.
#pragma once

#include "platform/threading/CWaitableObject.h"

namespace Threading {

class CThreadSynch {
public:
    CThreadSynch() = default;
    virtual ~CThreadSynch();
    CThreadSynch(const CThreadSynch&) = delete;
    CThreadSynch& operator=(const CThreadSynch&) = delete;

    // Waits on the handle; false only when the wait timed out (an abandoned
    // mutex, and a wait without a handle, count as success).
    virtual bool Wait(unsigned long milliseconds);
    virtual bool Release() = 0;
    // Drops the handle; true when no handle is left.
    virtual bool Close();

    const SynchHandle& GetHandle() const { return m_handle; }

protected:
    SynchHandle m_handle;
};

}  // namespace Threading
