/*
 * Runs a dispatcher's loop as the thread's body; Stop quits the loop first, which wakes it if
 * asleep.
 */
#include "platform/threading/CDispatcherThread.h"

namespace Threading {

CDispatcherThread::~CDispatcherThread()
{
    Stop();
    StopAndWait();
}

bool CDispatcherThread::Stop()
{
    m_dispatcher.Quit();
    return CThread::Stop();
}

unsigned long CDispatcherThread::RunThread(CThreadParams*)
{
    m_dispatcher.RunLoop();
    return 0;
}

}  // namespace Threading
