// Base of the byte transports of a connection (TCP/IP client 1, serial line
// 2, TCP server 5): opens and closes the link, sends bytes and messages,
// and hands every received block and every link failure to the protocol
// object it was given (not owned).
//
// The protocol reference is guarded by a lock of its own: the reader thread
// holds it while it hands bytes or an error to the protocol, and
// SetProtocol(nullptr) waits for that, so the owner can detach the protocol
// and then delete it safely.
#pragma once

#include "comm/CMsgBase.h"
#include "comm/CProtocolBase.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace CommLink {

class CTransportBase {
public:
    // Last error codes.
    static constexpr std::int32_t kErrorBufferAlloc = -11001;
    static constexpr std::int32_t kErrorCreateSocket = -11002;
    static constexpr std::int32_t kErrorConnect = -11003;
    static constexpr std::int32_t kErrorClosed = -11004;
    static constexpr std::int32_t kErrorSend = -11011;
    static constexpr std::int32_t kErrorPendingCount = -11013;
    static constexpr std::int32_t kErrorPing = -11014;

    // Transport type codes.
    static constexpr int kTypeTCPIP = 1;
    static constexpr int kTypeSerial = 2;
    static constexpr int kTypeTCPIPServer = 5;

    CTransportBase() = default;
    virtual ~CTransportBase() = default;
    CTransportBase(const CTransportBase&) = delete;
    CTransportBase& operator=(const CTransportBase&) = delete;

    virtual void SetProtocol(CProtocolBase* protocol);
    virtual CProtocolBase* GetProtocol();
    // 1 when sent, 0 otherwise.
    virtual int SendMsg(CMsgBase* message) = 0;
    virtual int Send(const std::uint8_t* bytes, std::uint32_t length) = 0;
    // Writes at once what the transport holds back of the sends made so far
    // (a transport that writes every send at once holds nothing).
    virtual void FlushSends() {}
    virtual int Open() = 0;
    virtual int Close() = 0;
    // Whether the link counts as up: the reader thread runs (client and
    // serial) or a client is attached (server).
    virtual bool IsLinkUp() = 0;

    void SetTransportType(int type) { m_transportType = type; }
    int GetTransportType() const { return m_transportType; }
    void SetOpen(int open) { m_open = open; }
    int IsOpen() const { return m_open; }
    void SetLastErrorCode(std::int32_t code) { m_lastError = code; }
    std::int32_t GetLastErrorCode() const { return m_lastError; }
    void ClearLastErrorCode() { m_lastError = 0; }

protected:
    // Hand-overs to the protocol under the protocol lock; nothing without one.
    void DeliverToProtocol(const std::uint8_t* bytes, std::uint32_t length);
    void ReportToProtocol(std::int32_t code);
    bool HasProtocol();

private:
    std::atomic<int> m_transportType{0};
    std::recursive_mutex m_protocolLock;
    CProtocolBase* m_protocol = nullptr;
    std::atomic<int> m_open{1};
    std::atomic<std::int32_t> m_lastError{0};
};

}  // namespace CommLink
