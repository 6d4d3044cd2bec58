// Base of the protocol objects that a transport feeds with the bytes it
// receives: the ordered lists of data and error handlers (not owned, no
// duplicates), each behind a mutex of its own, and the receive mutex that
// makes the handling of one connection's bytes exclusive. Every wait on
// these mutexes lasts at most 12,000 ms.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CErrorHandlerBase.h"
#include "platform/threading/CMutex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace CommLink {

class CProtocolBase {
public:
    static constexpr unsigned long kWaitLimit = 12000;

    // Error kinds and codes handed to the error handlers.
    static constexpr int kErrorMemory = 1;
    static constexpr int kErrorTransport = 2;
    static constexpr int kErrorInvalidPacket = 3;
    static constexpr int kErrorNoKey = 4;
    static constexpr std::int32_t kCodeMemory = -10001;
    static constexpr std::int32_t kCodeInvalidPacket = -10006;
    static constexpr std::int32_t kCodeNoKey = -10007;

    CProtocolBase();
    // Empties both lists; the handlers are not deleted.
    virtual ~CProtocolBase();
    CProtocolBase(const CProtocolBase&) = delete;
    CProtocolBase& operator=(const CProtocolBase&) = delete;

    // A chunk of received bytes, from a transport's reader thread.
    virtual void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) = 0;
    // The transport's link failed (code not 0) or closed.
    virtual void OnTransportError(std::int32_t code) = 0;

    // Appends the handler unless it is listed already; true when the list's
    // mutex was obtained.
    bool AddDataHandler(CDataHandlerBase* handler);
    // 1 when the handler was found and removed, else 0.
    int RemoveDataHandler(CDataHandlerBase* handler);
    void ClearDataHandlers();
    bool AddErrorHandler(CErrorHandlerBase* handler);
    int RemoveErrorHandler(CErrorHandlerBase* handler);

    // Read under the list's mutex: 0 or null after the time-out or for an
    // index out of range.
    int GetDataHandlerCount();
    CDataHandlerBase* GetDataHandler(int index);
    int GetErrorHandlerCount();
    CErrorHandlerBase* GetErrorHandler(int index);

    // Makes the receive mutex on first use and waits for it; false when it
    // cannot be made or obtained in time. The owner may take it again.
    bool LockReceiveMutex();
    void UnlockReceiveMutex();
    bool IsReceiveMutexCreated() const { return m_receiveMutexMade.load(); }

    // The wait limit of the three mutexes (tests shorten it).
    void SetWaitLimit(unsigned long milliseconds) { m_waitLimit = milliseconds; }

protected:
    // Traces a non-empty text (with a line feed added when it lacks one),
    // then calls every error handler in order.
    void NotifyErrorHandlers(int kind, std::int32_t code, const char* text);
    unsigned long WaitLimit() const { return m_waitLimit; }
    // Takes the receive mutex only when that needs no wait (its owner
    // always can); false when it does not exist yet or another thread holds it.
    bool TryLockReceiveMutex();

private:
    template <class Handler>
    struct SHandlerList {
        Threading::CMutex mutex;
        std::vector<Handler*> handlers;
    };
    template <class Handler>
    bool Add(SHandlerList<Handler>& list, Handler* handler);
    template <class Handler>
    int Remove(SHandlerList<Handler>& list, Handler* handler);
    template <class Handler>
    int Count(SHandlerList<Handler>& list);
    template <class Handler>
    Handler* At(SHandlerList<Handler>& list, int index);

    SHandlerList<CDataHandlerBase> m_dataHandlers;
    SHandlerList<CErrorHandlerBase> m_errorHandlers;
    std::mutex m_receiveMutexMaking;
    std::unique_ptr<Threading::CMutex> m_receiveMutex;
    std::atomic<bool> m_receiveMutexMade{false};
    std::atomic<unsigned long> m_waitLimit{kWaitLimit};
};

}  // namespace CommLink
