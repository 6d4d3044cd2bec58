#pragma once

#include "platform/threading/CWaitableObject.h"

namespace Threading {

// An event: signalled by Set, cleared by Reset; an automatic event clears
// itself when it lets one waiter through. Pulse lets the current waiters go
// (all of them, or one for an automatic event) and leaves the event cleared.
class CEventObject : public CWaitableObject {
public:
    CEventObject(std::string name, bool manualReset, bool initialState);
    WaitResult Wait(unsigned long milliseconds) override;
    void Set();
    void Reset();
    void Pulse();
    bool IsSet();

private:
    bool m_manualReset;
    bool m_state;
    std::uint64_t m_pulseGeneration = 0;
    int m_pulseReleases = 0;
    int m_waiters = 0;
};

}  // namespace Threading
