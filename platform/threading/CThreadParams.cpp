/*
 * Hides the two run-event conventions behind one stop request and one question for the thread
 * body.
 */
#include "platform/threading/CThreadParams.h"

#include "platform/threading/CThread.h"

namespace Threading {

CThreadParams::CThreadParams(CThread* thread, int mode) : m_thread(thread), m_mode(mode)
{
    m_runEvent.Create(nullptr, true, mode == 1, nullptr);
}

CThreadParams::~CThreadParams()
{
    m_runEvent.Close();
}

bool CThreadParams::SignalStop()
{
    if (!m_runEvent.GetHandle()) return false;
    return m_mode == 1 ? m_runEvent.Reset() : m_runEvent.Set();
}

bool CThreadParams::KeepRunning()
{
    if (m_thread) m_thread->WaitWhileSuspended();
    // A zero time-out only polls. In mode 1 a stop has reset the event, so the poll fails and the
    // answer is false.
    const bool signalled = m_runEvent.Wait(0);
    return m_mode == 1 ? signalled : !signalled;
}

}  // namespace Threading
