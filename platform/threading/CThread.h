// Base of the program's worker threads. A derived class supplies RunThread;
// Start makes the thread, Stop asks it to end (without waiting), and the
// thread cleans up after itself when RunThread returns. The object may be
// started again once its thread has ended.
//
// Derived classes whose RunThread uses their own members must stop and wait
// for the thread in their own destructor (StopAndWait), because the base
// destructor runs after the derived part is gone.
#pragma once

#include "platform/threading/CThreadParams.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Threading {

class CThread {
public:
    CThread();
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Makes and starts the thread. When a thread already exists, resumes it
    // instead and answers true only when it was suspended exactly once.
    virtual bool Start();
    // Signals the thread's parameters to stop; true when there are none.
    virtual bool Stop();
    virtual void OnThreadStart();
    // Clears the running flag.
    virtual void OnThreadExit();
    // The parameters of a new run (mode 1); null when they cannot be made.
    virtual std::unique_ptr<CThreadParams> CreateParams();
    // The thread's body; its result is the thread's exit code.
    virtual unsigned long RunThread(CThreadParams* params) = 0;

    bool IsRunning();
    // Suspends the thread: it pauses at its next CThreadParams::KeepRunning
    // until Start resumes it. True unless there is no live thread.
    bool Suspend();
    // Ends the thread forcibly (exit code 1) and forgets it. The thread is
    // cancelled at its next cancellation point; it is meant for a thread that
    // would not stop, blocked in a system call.
    bool Terminate();

    // Stops the thread and waits until it has ended.
    void StopAndWait();

    unsigned long GetThreadId() const { return m_threadId.load(); }
    // The exit code of the last thread that ended (1 after Terminate).
    unsigned long GetExitCode() const { return m_exitCode.load(); }

    // Blocks the calling thread while this object is suspended.
    void WaitWhileSuspended();

protected:
    // Runs on the new thread: OnThreadStart, RunThread, clean-up, OnThreadExit.
    static unsigned long ThreadEntry(CThreadParams* params);

private:
    struct ThreadRecord;
    static void* ThreadRoutine(void* start);
    void ReleaseParams();
    void Reap();
    bool HasLiveThread();

    std::shared_ptr<ThreadRecord> m_thread;
    std::atomic<unsigned long> m_threadId{0};
    std::atomic<unsigned long> m_exitCode{0};
    std::atomic<bool> m_running{false};
    std::mutex m_paramsLock;
    std::unique_ptr<CThreadParams> m_params;
    std::mutex m_suspendLock;
    std::condition_variable m_resumed;
    int m_suspendCount = 0;
};

}  // namespace Threading
