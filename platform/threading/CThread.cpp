/*
 * Runs a derived class's body on a POSIX thread and tracks its life from start to join. Start
 * makes the parameters and a shared record, and the new thread goes through ThreadRoutine and
 * ThreadEntry, marking the record finished as its last step. Stopping is cooperative: the run
 * event in the parameters is changed, and the body notices it through KeepRunning. An ended thread
 * stays unjoined until the next Start, StopAndWait or Terminate collects it.
 */
#include "platform/threading/CThread.h"

#include <pthread.h>

namespace Threading {

// One started thread; shared between the thread object and the thread so
// that the thread can report its end without touching a destroyed object.
struct CThread::ThreadRecord {
    pthread_t thread{};
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    bool joined = false;
};

namespace {

struct StartBlock {
    CThreadParams* params;
    std::shared_ptr<void> record;
};

std::atomic<unsigned long> g_nextThreadId{1};

}  // namespace

CThread::CThread() = default;

CThread::~CThread()
{
    StopAndWait();
    ReleaseParams();
}

bool CThread::HasLiveThread()
{
    if (!m_thread) return false;
    std::lock_guard<std::mutex> lock(m_thread->lock);
    return !m_thread->finished;
}

void CThread::Reap()
{
    if (!m_thread) return;
    if (!m_thread->joined) {
        pthread_join(m_thread->thread, nullptr);
        m_thread->joined = true;
    }
    m_thread.reset();
}

bool CThread::Start()
{
    if (HasLiveThread()) {
        std::lock_guard<std::mutex> lock(m_suspendLock);
        // A live thread that is not suspended makes Start fail. Suspensions nest: at count 2 this
        // call leaves 1 and answers false with the thread still paused; the next one leaves 0,
        // wakes it and answers true.
        if (m_suspendCount == 0) return false;
        const int before = m_suspendCount--;
        if (m_suspendCount == 0) m_resumed.notify_all();
        return before == 1;
    }
    Reap();
    ReleaseParams();
    std::unique_ptr<CThreadParams> params = CreateParams();
    if (!params) return false;
    CThreadParams* raw = params.get();
    {
        std::lock_guard<std::mutex> lock(m_paramsLock);
        m_params = std::move(params);
    }
    auto record = std::make_shared<ThreadRecord>();
    auto start = std::make_unique<StartBlock>(StartBlock{raw, record});
    // Set before the thread exists, because a short body may reach its clean-up at once; setting
    // these afterwards could overwrite the cleared values.
    m_running = true;
    m_threadId = g_nextThreadId++;
    m_thread = record;
    if (pthread_create(&record->thread, nullptr, &CThread::ThreadRoutine, start.get()) != 0) {
        m_running = false;
        m_threadId = 0;
        m_thread.reset();
        ReleaseParams();
        return false;
    }
    // On failure the unique_ptr still frees the block; on success ThreadRoutine deletes it, so
    // ownership must be given up here.
    start.release();  // the thread owns it now
    return true;
}

void* CThread::ThreadRoutine(void* arg)
{
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(arg));
    auto record = std::static_pointer_cast<ThreadRecord>(start->record);
    CThreadParams* params = start->params;
    const unsigned long code = ThreadEntry(params);
    {
        std::lock_guard<std::mutex> lock(record->lock);
        // Set after ThreadEntry has returned, so HasLiveThread stays true through the clean-up and
        // OnThreadExit.
        record->finished = true;
    }
    record->ended.notify_all();
    (void)code;
    return nullptr;
}

unsigned long CThread::ThreadEntry(CThreadParams* params)
{
    if (!params || !params->GetThread()) return 0;
    CThread* self = params->GetThread();
    self->OnThreadStart();
    const unsigned long code = self->RunThread(params);
    self->m_exitCode = code;
    self->m_threadId = 0;
    self->ReleaseParams();
    self->OnThreadExit();
    return code;
}

bool CThread::Stop()
{
    // The lock keeps the ending thread from destroying the parameters while they are being
    // signalled.
    std::lock_guard<std::mutex> lock(m_paramsLock);
    if (!m_params) return true;
    return m_params->SignalStop();
}

void CThread::OnThreadStart() {}

void CThread::OnThreadExit()
{
    m_running = false;
}

std::unique_ptr<CThreadParams> CThread::CreateParams()
{
    return std::make_unique<CThreadParams>(this, 1);
}

bool CThread::IsRunning()
{
    if (!m_thread) return false;
    if (HasLiveThread()) return true;
    return m_running.load();
}

bool CThread::Suspend()
{
    if (!HasLiveThread()) return false;
    std::lock_guard<std::mutex> lock(m_suspendLock);
    ++m_suspendCount;
    return true;
}

void CThread::WaitWhileSuspended()
{
    std::unique_lock<std::mutex> lock(m_suspendLock);
    m_resumed.wait(lock, [&] { return m_suspendCount == 0; });
}

bool CThread::Terminate()
{
    if (!m_thread) return false;
    if (!m_thread->joined) {
        bool finished;
        {
            std::lock_guard<std::mutex> lock(m_thread->lock);
            finished = m_thread->finished;
        }
        // Cancelling is only a request; the join below waits until the thread has really ended.
        if (!finished) pthread_cancel(m_thread->thread);
        pthread_join(m_thread->thread, nullptr);
        m_thread->joined = true;
    }
    m_thread.reset();
    // A thread cancelled inside RunThread skips the clean-up in ThreadEntry, so the same state is
    // reset here.
    m_threadId = 0;
    m_exitCode = 1;
    m_running = false;
    {
        std::lock_guard<std::mutex> lock(m_suspendLock);
        m_suspendCount = 0;
    }
    ReleaseParams();
    return true;
}

void CThread::StopAndWait()
{
    if (!m_thread) return;
    if (HasLiveThread()) Stop();
    {
        // A suspended thread could never see the stop.
        std::lock_guard<std::mutex> lock(m_suspendLock);
        // Clears nested suspensions at once. The stop was signalled first, so a thread waking
        // inside KeepRunning finds the run event already changed.
        m_suspendCount = 0;
        m_resumed.notify_all();
    }
    Reap();
}

void CThread::ReleaseParams()
{
    // Declared outside the locked block so that the parameters are destroyed after m_paramsLock is
    // released.
    std::unique_ptr<CThreadParams> old;
    {
        std::lock_guard<std::mutex> lock(m_paramsLock);
        old = std::move(m_params);
    }
}

}  // namespace Threading
