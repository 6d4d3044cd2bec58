/*
 * Carries window messages and timer ticks to one handler through the dispatcher. Post and Send
 * hand the dispatcher a call that ends in Deliver, while a timer tick looks up the handler by
 * itself. These calls share ownership of the state block with the window, so one that runs late
 * still finds a valid lock and alive flag. Pump and PumpUntil drain the dispatcher for a thread
 * that has no loop.
 */
#include "transfer/CTransferWindow.h"

#include "comm/clTimer.h"
#include "platform/threading/CMainDispatcher.h"

#include <algorithm>
#include <poll.h>

// One timer of the window on the dispatcher; its ticks become timer messages.
class CTransferWindow::CWindowTimer : public CommLink::clTimer {
public:
    CWindowTimer(std::shared_ptr<SState> state, int id, Threading::CMainDispatcher* dispatcher)
        : m_state(std::move(state)), m_id(id)
    {
        SetDispatcher(dispatcher);
    }
    void OnTimer(unsigned) override
    {
        STransferWindowMessage message;
        message.id = kTimerMessage;
        message.wparam = static_cast<std::uintptr_t>(m_id);
        Handler handler;
        {
            std::lock_guard guard(m_state->lock);
            if (!m_state->alive) return;
            handler = m_state->handler;
        }
        if (handler) handler(message);
    }

private:
    std::shared_ptr<SState> m_state;
    int m_id;
};

CTransferWindow::CTransferWindow(Threading::CMainDispatcher* dispatcher)
    : m_dispatcher(dispatcher ? dispatcher : &Threading::CMainDispatcher::Main()), m_state(std::make_shared<SState>())
{
}

CTransferWindow::~CTransferWindow()
{
    // Timers stop before the flag falls. A call that runs later reads false under the lock and
    // returns without using the handler.
    Clear();
    std::lock_guard guard(m_state->lock);
    m_state->alive = false;
}

bool CTransferWindow::IsMainThread() const
{
    return m_dispatcher->IsDispatcherThread();
}

void CTransferWindow::Deliver(const std::shared_ptr<SState>& state, const STransferWindowMessage& message)
{
    Handler handler;
    {
        // The handler is copied under the lock but called after its release. The mutex is not
        // recursive, so a handler that delivers another message on the same thread would otherwise
        // block on itself.
        std::lock_guard guard(state->lock);
        if (!state->alive) return;
        handler = state->handler;
    }
    if (handler) handler(message);
}

bool CTransferWindow::Post(STransferWindowMessage message)
{
    std::shared_ptr<SState> state = m_state;
    return m_dispatcher->Post([this, state, message = std::move(message)] {
        {
            std::lock_guard guard(state->lock);
            if (!state->alive) return;
        }
        Deliver(state, message);
    });
}

bool CTransferWindow::Send(STransferWindowMessage message, std::chrono::milliseconds limit)
{
    std::shared_ptr<SState> state = m_state;
    return m_dispatcher->Invoke(
        [this, state, message = std::move(message)] {
            {
                std::lock_guard guard(state->lock);
                if (!state->alive) return;
            }
            Deliver(state, message);
        },
        limit);
}

void CTransferWindow::SetTimer(int id, std::chrono::milliseconds period)
{
    std::lock_guard guard(m_timersLock);
    auto& timer = m_timers[id];
    // The timer object is made on the first use of an id and stays in the map after KillTimer, so
    // a restart reuses it.
    if (!timer) timer = std::make_unique<CWindowTimer>(m_state, id, m_dispatcher);
    // A zero or negative period becomes 1 ms.
    timer->Start(static_cast<std::uint32_t>(std::max<std::int64_t>(1, period.count())));
}

void CTransferWindow::KillTimer(int id)
{
    std::lock_guard guard(m_timersLock);
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) found->second->Stop();
}

bool CTransferWindow::HasTimer(int id) const
{
    std::lock_guard guard(m_timersLock);
    const auto found = m_timers.find(id);
    // Stopped timers remain in the map, so finding the id is not enough.
    return found != m_timers.end() && found->second->IsRunning();
}

void CTransferWindow::Clear()
{
    std::lock_guard guard(m_timersLock);
    for (auto& [id, timer] : m_timers) timer->Stop();
}

std::size_t CTransferWindow::Pump(std::chrono::milliseconds wait)
{
    std::size_t run = m_dispatcher->RunPending();
    // Waiting happens only if nothing was due.
    if (run > 0) return run;
    pollfd descriptor{m_dispatcher->WakeDescriptor(), POLLIN, 0};
    if (descriptor.fd >= 0) ::poll(&descriptor, 1, static_cast<int>(wait.count()));
    return m_dispatcher->RunPending();
}

bool CTransferWindow::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return false;
        // Waits are cut to 20 ms so that the predicate is tested again even if no call arrives.
        // With 50 ms left and no calls, the waits are about 20, 20 and 10 ms.
        Pump(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(until - now),
                      std::chrono::milliseconds(20)));
    }
    return true;
}
