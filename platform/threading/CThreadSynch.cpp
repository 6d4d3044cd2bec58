/*
 * Forwards waits to the held object and gives up this object's share of it on closing or
 * destruction.
 */
#include "platform/threading/CThreadSynch.h"

namespace Threading {

CThreadSynch::~CThreadSynch()
{
    CThreadSynch::Close();
}

bool CThreadSynch::Wait(unsigned long milliseconds)
{
    if (!m_handle) return true;
    return m_handle->Wait(milliseconds) != WaitResult::TimedOut;
}

bool CThreadSynch::Close()
{
    m_handle.reset();
    return true;
}

}  // namespace Threading
