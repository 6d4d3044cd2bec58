/*
 * Open builds the transport and the protocol where they do not exist yet, joins them, registers
 * the stored handlers and then opens the link. Sending and closing go straight to the transport
 * and report false without one. The protocol is handed over as a raw pointer, so the transport has
 * to be detached and deleted before the protocol goes.
 */
#include "comm/CConnectionBase.h"

#include "comm/CTransportSerial.h"
#include "comm/CTransportTCPIP.h"
#include "comm/CTransportTCPIPServer.h"
#include "comm/clTrace.h"

#include <algorithm>
#include <new>

namespace CommLink {

CConnectionBase::CConnectionBase(int transportType) : m_transportType(transportType) {}

CConnectionBase::~CConnectionBase()
{
    ReleaseTransport();
    m_protocol.reset();
    m_dataHandlers.clear();
    m_errorHandlers.clear();
}

void CConnectionBase::ReleaseTransport()
{
    if (m_transport) m_transport->SetProtocol(nullptr);
    m_transport.reset();
}

void CConnectionBase::OnError(int, std::int32_t, const char*) {}

bool CConnectionBase::Open()
{
    // Created here and not in the constructor, where virtual calls would not reach a derived
    // class's AllocTransport and AllocProtocol.
    if (!m_transport) m_transport = AllocTransport(m_transportType);
    if (!m_protocol) m_protocol = AllocProtocol();
    // If either one is lacking, both are dropped, so a later Open starts from nothing.
    if (!m_transport || !m_protocol) {
        if (m_transport) m_transport->SetProtocol(nullptr);
        m_transport.reset();
        m_protocol.reset();
        return false;
    }
    m_transport->SetTransportType(m_transportType);
    m_transport->SetProtocol(m_protocol.get());
    RegisterDataHandlers(m_protocol.get());
    RegisterErrorHandlers(m_protocol.get());
    // A refusal here keeps both objects and their registrations; the next Open uses the same pair.
    if (!OnBeforeOpen(m_transport.get(), m_protocol.get())) return false;
    const bool opened = m_transport->Open() != 0;
    if (m_transportType == CTransportBase::kTypeTCPIP) {
        // AllocTransport can be overridden, so the class is tested, not assumed. For other
        // transport types the flag keeps its former value.
        auto* tcp = dynamic_cast<CTransportTCPIP*>(m_transport.get());
        m_ipv6Link = tcp && tcp->IsIPv6() ? 1 : 0;
    }
    return opened;
}

bool CConnectionBase::Close() { return m_transport ? m_transport->Close() != 0 : false; }

bool CConnectionBase::SendMsg(CMsgBase* message)
{
    return m_transport && message ? m_transport->SendMsg(message) != 0 : false;
}

bool CConnectionBase::Send(const std::uint8_t* bytes, std::uint32_t length)
{
    return m_transport ? m_transport->Send(bytes, length) != 0 : false;
}

void CConnectionBase::FlushSends()
{
    if (m_transport) m_transport->FlushSends();
}

std::unique_ptr<CTransportBase> CConnectionBase::AllocTransport(int transportType)
{
    try {
        switch (transportType) {
        case 1:
        // Types 1 and 6 share a class; Open passes the type code to the transport afterwards.
        case 6: return std::make_unique<CTransportTCPIP>();
        case 2: return std::make_unique<CTransportSerial>();
        case 5: return std::make_unique<CTransportTCPIPServer>();
        default: return nullptr;
        }
    } catch (const std::bad_alloc&) {
        clTrace("AllocTransport caught a bad_alloc exception!\n");
        return nullptr;
    }
}

void CConnectionBase::RegisterDataHandlers(CProtocolBase* protocol)
{
    for (CDataHandlerBase* handler : m_dataHandlers) protocol->AddDataHandler(handler);
}

void CConnectionBase::RegisterErrorHandlers(CProtocolBase* protocol)
{
    // The connection registers itself ahead of the stored handlers, so a derived class receives
    // errors by overriding OnError, which does nothing here.
    protocol->AddErrorHandler(this);
    for (CErrorHandlerBase* handler : m_errorHandlers) protocol->AddErrorHandler(handler);
}

bool CConnectionBase::OnBeforeOpen(CTransportBase*, CProtocolBase*) { return true; }

bool CConnectionBase::IsConnected()
{
    if (!m_transport) return false;
    switch (m_transportType) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6: return m_transport->IsLinkUp();
    default: return false;
    }
}

void CConnectionBase::AddDataHandler(CDataHandlerBase* handler)
{
    if (!handler) return;
    // A data handler is stored once however often it is added, while AddErrorHandler has no such
    // test and stores repeats.
    if (std::find(m_dataHandlers.begin(), m_dataHandlers.end(), handler) == m_dataHandlers.end())
        m_dataHandlers.push_back(handler);
    // With a link up the protocol gets the handler at once; otherwise the stored list supplies it
    // at the next Open.
    if (IsConnected() && m_protocol) m_protocol->AddDataHandler(handler);
}

bool CConnectionBase::RemoveDataHandler(CDataHandlerBase* handler)
{
    std::erase(m_dataHandlers, handler);
    // The protocol is asked whether or not the link is up, and its answer is the result. Without a
    // protocol there is nothing to undo, so the result is true.
    return m_protocol ? m_protocol->RemoveDataHandler(handler) != 0 : true;
}

void CConnectionBase::AddErrorHandler(CErrorHandlerBase* handler)
{
    if (!handler) return;
    m_errorHandlers.push_back(handler);
    if (IsConnected() && m_protocol) m_protocol->AddErrorHandler(handler);
}

bool CConnectionBase::RemoveErrorHandler(CErrorHandlerBase* handler)
{
    std::erase(m_errorHandlers, handler);
    return m_protocol ? m_protocol->RemoveErrorHandler(handler) != 0 : true;
}

bool CConnectionBase::ReplaceTransport(int transportType)
{
    if (m_transport) {
        m_transport->Close();
        m_transport->SetProtocol(nullptr);
        m_transport.reset();
    }
    // The new transport has no protocol and is not open until Open is called, which keeps it and
    // attaches the existing protocol.
    m_transport = AllocTransport(transportType);
    return m_transport != nullptr;
}

}  // namespace CommLink
