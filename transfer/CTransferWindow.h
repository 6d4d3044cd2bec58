// The transfer client's hidden window: messages posted from any thread and
// timers, both run on the thread of the main-thread dispatcher (the
// program's main thread, whose loop drains it). A message sent (not posted)
// from another thread waits until the main thread has handled it, at most
// the given time; sent on the main thread it runs at once. Calls still
// queued when the window goes are dropped.
#pragma once

#include "transfer/SOnlineDevice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Threading {
class CMainDispatcher;
}

struct STransferWindowMessage {
    STransferWindowMessage(int messageId = 0) : id(messageId) {}
    int id = 0;
    std::uintptr_t wparam = 0;
    std::uintptr_t lparam = 0;
    SOnlineDevice device;
    std::string text;
    // The transfer a device's answer belongs to.
    std::uint32_t generation = 0;
    // The connection a device's arrival or departure came on.
    std::uint32_t connection = 0;
};

class CTransferWindow {
public:
    using Handler = std::function<void(const STransferWindowMessage&)>;
    // Timer messages carry this id, the timer's id in wparam.
    static constexpr int kTimerMessage = 0x0113;

    // The program's main dispatcher unless another is given.
    explicit CTransferWindow(Threading::CMainDispatcher* dispatcher = nullptr);
    ~CTransferWindow();
    CTransferWindow(const CTransferWindow&) = delete;
    CTransferWindow& operator=(const CTransferWindow&) = delete;

    void SetHandler(Handler handler) { m_state->handler = std::move(handler); }
    bool IsMainThread() const;
    Threading::CMainDispatcher& Dispatcher() const { return *m_dispatcher; }

    bool Post(STransferWindowMessage message);
    // False when the main thread did not take it within the limit.
    bool Send(STransferWindowMessage message, std::chrono::milliseconds limit);
    // (Re)starts a timer that fires every period until killed.
    void SetTimer(int id, std::chrono::milliseconds period);
    void KillTimer(int id);
    bool HasTimer(int id) const;

    // For a main thread without a loop of its own (tests, tools): runs what
    // is due, waiting up to wait for the first call. The number run.
    std::size_t Pump(std::chrono::milliseconds wait);
    // Pumps until the predicate holds or the time is up; true when it held.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Stops every timer; queued calls are dropped.
    void Clear();

private:
    struct SState {
        std::mutex lock;
        bool alive = true;
        Handler handler;
    };
    class CWindowTimer;

    void Deliver(const std::shared_ptr<SState>& state, const STransferWindowMessage& message);

    Threading::CMainDispatcher* m_dispatcher;
    std::shared_ptr<SState> m_state;
    mutable std::mutex m_timersLock;
    std::map<int, std::unique_ptr<CWindowTimer>> m_timers;
};
