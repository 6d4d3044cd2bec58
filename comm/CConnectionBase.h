// A connection ties one byte transport to one protocol object and keeps
// the data and error handlers (not owned) that the protocol must serve.
// Transport and protocol are made on the first Open and kept for the
// connection's life; Close only closes the transport.
//
// Transport types: 1 TCP/IP client, 2 serial line, 5 TCP server and 6 TCP
// client; 3 and 4 have no transport, so Open fails for them.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CErrorHandlerBase.h"
#include "comm/CMsgBase.h"
#include "comm/CProtocolBase.h"
#include "comm/CTransportBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CommLink {

class CConnectionBase : public CErrorHandlerBase {
public:
    explicit CConnectionBase(int transportType);
    // Detaches the protocol from the transport, deletes the transport (which
    // ends its reader and the link) and the protocol; the handlers are their
    // owners'. Close is not called.
    ~CConnectionBase() override;
    CConnectionBase(const CConnectionBase&) = delete;
    CConnectionBase& operator=(const CConnectionBase&) = delete;

    void OnError(int kind, std::int32_t code, const char* text) override;
    virtual bool Open();
    virtual bool Close();
    virtual bool SendMsg(CMsgBase* message);
    virtual bool Send(const std::uint8_t* bytes, std::uint32_t length);
    // What the transport holds back of the sends goes out now.
    void FlushSends();
    // Null for a type without a transport class (and after a failed allocation).
    virtual std::unique_ptr<CTransportBase> AllocTransport(int transportType);
    virtual std::unique_ptr<CProtocolBase> AllocProtocol() = 0;
    virtual void RegisterDataHandlers(CProtocolBase* protocol);
    virtual void RegisterErrorHandlers(CProtocolBase* protocol);
    virtual bool OnBeforeOpen(CTransportBase* transport, CProtocolBase* protocol);

    // Any thread.
    bool IsConnected();
    void AddDataHandler(CDataHandlerBase* handler);
    bool RemoveDataHandler(CDataHandlerBase* handler);
    void AddErrorHandler(CErrorHandlerBase* handler);
    bool RemoveErrorHandler(CErrorHandlerBase* handler);
    bool ReplaceTransport(int transportType);

    int GetTransportTypeCode() const { return m_transportType; }
    CTransportBase* GetTransport() const { return m_transport.get(); }
    CProtocolBase* GetProtocol() const { return m_protocol.get(); }
    // 1 when the last TCP/IP link was made over IPv6.
    int IsIPv6Link() const { return m_ipv6Link; }

protected:
    const std::vector<CDataHandlerBase*>& DataHandlers() const { return m_dataHandlers; }
    // What the destructor does first: detaches the protocol and deletes the
    // transport, so that its reader is gone. A derived connection whose
    // handlers the reader reaches calls it in its own destructor.
    void ReleaseTransport();

private:
    int m_transportType;
    std::unique_ptr<CTransportBase> m_transport;
    std::unique_ptr<CProtocolBase> m_protocol;
    int m_ipv6Link = 0;
    std::vector<CDataHandlerBase*> m_dataHandlers;
    std::vector<CErrorHandlerBase*> m_errorHandlers;
};

}  // namespace CommLink
