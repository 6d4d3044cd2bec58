// A thread with a dispatcher loop of its own: calls posted to its
// dispatcher, blocking calls and its timers all run on that thread.
#pragma once

#include "platform/threading/CMainDispatcher.h"
#include "platform/threading/CThread.h"

namespace Threading {

class CDispatcherThread : public CThread {
public:
    CDispatcherThread() = default;
    // Ends the loop and waits for the thread.
    ~CDispatcherThread() override;

    CMainDispatcher& Dispatcher() { return m_dispatcher; }
    // Asks the loop to end (the thread ends after the call running now).
    bool Stop() override;
    unsigned long RunThread(CThreadParams* params) override;

private:
    CMainDispatcher m_dispatcher;
};

}  // namespace Threading
