#include "transfer/CTransferWindow.h"

CTransferWindow::CTransferWindow() : m_main(std::this_thread::get_id()) {}

CTransferWindow::~CTransferWindow()
{
    Clear();
}

bool CTransferWindow::Post(STransferWindowMessage message)
{
    {
        std::lock_guard guard(m_mutex);
        m_queue.push_back({std::move(message), nullptr});
    }
    m_wake.notify_all();
    return true;
}

bool CTransferWindow::Send(STransferWindowMessage message, std::chrono::milliseconds limit)
{
    if (IsMainThread()) {
        if (m_handler) m_handler(message);
        return true;
    }
    auto handled = std::make_shared<bool>(false);
    std::unique_lock lock(m_mutex);
    m_queue.push_back({std::move(message), handled});
    m_wake.notify_all();
    return m_handledSignal.wait_for(lock, limit, [&] { return *handled; });
}

void CTransferWindow::SetTimer(int id, std::chrono::milliseconds period)
{
    {
        std::lock_guard guard(m_mutex);
        m_timers[id] = {Clock::now() + period, period};
    }
    m_wake.notify_all();
}

void CTransferWindow::KillTimer(int id)
{
    std::lock_guard guard(m_mutex);
    m_timers.erase(id);
}

bool CTransferWindow::HasTimer(int id) const
{
    std::lock_guard guard(m_mutex);
    return m_timers.count(id) != 0;
}

void CTransferWindow::Clear()
{
    std::lock_guard guard(m_mutex);
    for (SQueued& queued : m_queue)
        if (queued.handled) *queued.handled = true;
    m_queue.clear();
    m_timers.clear();
    m_handledSignal.notify_all();
}

int CTransferWindow::Pump(std::chrono::milliseconds wait)
{
    int handled = 0;
    std::unique_lock lock(m_mutex);
    const Clock::time_point until = Clock::now() + wait;
    for (;;) {
        if (!m_queue.empty()) {
            SQueued queued = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            if (m_handler) m_handler(queued.message);
            lock.lock();
            if (queued.handled) {
                *queued.handled = true;
                m_handledSignal.notify_all();
            }
            ++handled;
            continue;
        }
        const Clock::time_point now = Clock::now();
        int dueId = 0;
        Clock::time_point next = until;
        for (auto& [id, timer] : m_timers) {
            if (timer.due <= now) {
                dueId = id;
                break;
            }
            if (timer.due < next) next = timer.due;
        }
        if (dueId) {
            STimer& timer = m_timers[dueId];
            timer.due = now + timer.period;
            lock.unlock();
            STransferWindowMessage message;
            message.id = kTimerMessage;
            message.wparam = static_cast<std::uintptr_t>(dueId);
            if (m_handler) m_handler(message);
            lock.lock();
            ++handled;
            continue;
        }
        if (handled > 0 || now >= until) return handled;
        m_wake.wait_until(lock, next);
    }
}

bool CTransferWindow::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const Clock::time_point until = Clock::now() + limit;
    while (!done()) {
        const Clock::time_point now = Clock::now();
        if (now >= until) return false;
        Pump(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(until - now),
                      std::chrono::milliseconds(50)));
    }
    return true;
}
