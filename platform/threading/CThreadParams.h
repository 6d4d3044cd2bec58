// The parameters a thread object hands to its thread: the thread object, the
// run event and the mode. Mode 1: the run event is a manual-reset event made
// signalled; the thread body goes on while it is signalled, and a stop resets
// it. Mode 0: the event is made clear, and a stop sets it.
#pragma once

#include "platform/threading/CEvent.h"

namespace Threading {

class CThread;

class CThreadParams {
public:
    CThreadParams(CThread* thread, int mode);
    virtual ~CThreadParams();
    CThreadParams(const CThreadParams&) = delete;
    CThreadParams& operator=(const CThreadParams&) = delete;

    // Asks the thread to end; false when there is no run event.
    bool SignalStop();
    CEvent* GetRunEvent() { return &m_runEvent; }
    CThread* GetThread() const { return m_thread; }
    int GetMode() const { return m_mode; }

    // For thread bodies between their blocking steps: pauses while the
    // thread object is suspended, then answers whether no stop was asked.
    bool KeepRunning();

private:
    CThread* m_thread;
    int m_mode;
    CEvent m_runEvent;
};

}  // namespace Threading
