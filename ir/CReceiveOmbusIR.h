// Reads the IR functions stored in an IR device on the legacy bus: sends
// the start command, then takes the device's functions one by one (0x01,
// number, 16-bit length L, L - 1 body bytes, 16-bit checksum), answering
// each with ACK (0x06) or, for a wrong checksum, NAK (0x15; ten at most
// since the last ACK, the eleventh bad function ends the receive). 0x18
// from the device ends the list; 0x18 from here (STOP) gives up.
//
// StartReceive, Cancel, OnTimeout, ClearConnection and the device's bytes
// are serialised by the receiver's own lock. A device that falls silent in
// the middle of a receive ends it with "Query timed out" once the silence
// time-out has passed.
#pragma once

#include "comm/CAnswerWatchdog.h"
#include "comm/COmbusConnection.h"
#include "comm/COmbusDataHandler.h"
#include "ir/CIRFunctionData.h"
#include "ir/CReceiveIRSM.h"
#include "ir/CReceiveOmbusIREvents.h"
#include "platform/ResultCodes.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace IR {

class CReceiveOmbusIR : public CommLink::COmbusDataHandler, public CReceiveIRSM {
public:
    // Result codes; ResultText gives their texts.
    enum EResult : std::int32_t {
        kSuccess = 0,
        kUnexpected,
        kTimedOutResult,
        kCanceled,
        kInvalidLength,
        kAllocation,
        kInvalidChecksum,
        kInvalidStart,
        kOverrun,
        kRegistration,
        kAborted,
        kDisconnected,
        kResultCount
    };
    static constexpr int kNakLimit = 10;
    static constexpr unsigned kStartPause = 2000;
    static constexpr unsigned kDefaultSilenceTimeout = 10000;

    static const char* ResultText(std::int32_t code);

    CReceiveOmbusIR();
    ~CReceiveOmbusIR() override;

    void SetConnection(CommLink::COmbusConnection* connection);
    // Ends a receive under way with "Disconnected" (no STOP), then gives up
    // the connection and returns it.
    CommLink::COmbusConnection* ClearConnection();
    HRESULT Subscribe(CReceiveOmbusIREvents* events);
    HRESULT Unsubscribe(CReceiveOmbusIREvents* events);
    // Start when idle (waits 2 s and sends the start command in this call).
    void StartReceive();
    void OnTimeout();
    void Cancel();
    void SetSilenceTimeout(unsigned milliseconds) { m_silenceTimeout = milliseconds; }

    bool IsIdle() const { return GetState() == kIdle; }
    std::int32_t GetResult() const { return m_result; }
    std::size_t GetFunctionCount() const { return m_functions.size(); }
    const CIRFunctionData* GetFunction(std::size_t index) const
    {
        return index < m_functions.size() ? m_functions[index].get() : nullptr;
    }

    void OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void* extra) override;

protected:
    void OnIdle() override;
    void OnStart() override;
    void OnFunctionStart() override;
    void OnFunctionNumberAwaited() override;
    void OnFunctionNumber() override;
    void OnLength() override;
    void OnBody() override;
    void OnChecksum() override;
    void OnAck() override;
    void OnNak() override;
    void OnDone() override;
    void OnStop() override;
    void OnFailed() override;

private:
    bool HasUnread() const { return m_readPosition < m_buffer.size(); }
    // A 16-bit number whose bytes may arrive in different deliveries; true once both are read.
    bool ReadWord(std::uint16_t* value, bool* highRead);
    void SendByte(std::uint8_t byte);
    void ReportStatus();
    template <class Call>
    void Notify(Call call);
    void OnSilence(std::uint64_t generation);

    std::recursive_mutex m_lock;
    CommLink::COmbusConnection* m_connection = nullptr;
    std::size_t m_readPosition = 0;
    std::int32_t m_bytesReceived = 0;
    std::int32_t m_result = kSuccess;
    std::vector<std::uint8_t> m_buffer;
    int m_nakCount = 0;
    std::uint16_t m_length = 0;
    bool m_lengthHighRead = false;
    std::uint16_t m_checksum = 0;
    bool m_checksumHighRead = false;
    std::unique_ptr<CIRFunctionData> m_current;
    std::vector<std::unique_ptr<CIRFunctionData>> m_functions;
    std::vector<std::pair<CReceiveOmbusIREvents*, bool>> m_subscribers;
    std::atomic<unsigned> m_silenceTimeout{kDefaultSilenceTimeout};
    // Last: it ends (and its thread stops calling in) before the rest goes.
    CommLink::CAnswerWatchdog m_watchdog;
};

}  // namespace IR
