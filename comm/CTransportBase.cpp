/*
 * Stores the protocol pointer and forwards received bytes and error codes to it, dropping them
 * when none is set.
 */
#include "comm/CTransportBase.h"

namespace CommLink {

void CTransportBase::SetProtocol(CProtocolBase* protocol)
{
    std::lock_guard<std::recursive_mutex> lock(m_protocolLock);
    m_protocol = protocol;
}

CProtocolBase* CTransportBase::GetProtocol()
{
    std::lock_guard<std::recursive_mutex> lock(m_protocolLock);
    return m_protocol;
}

bool CTransportBase::HasProtocol() { return GetProtocol() != nullptr; }

void CTransportBase::DeliverToProtocol(const std::uint8_t* bytes, std::uint32_t length)
{
    // Held through the handler. The lock is recursive, so the handler may call SetProtocol or
    // GetProtocol on this same thread without deadlock.
    std::lock_guard<std::recursive_mutex> lock(m_protocolLock);
    if (m_protocol) m_protocol->OnReceivedData(bytes, length);
}

void CTransportBase::ReportToProtocol(std::int32_t code)
{
    std::lock_guard<std::recursive_mutex> lock(m_protocolLock);
    if (m_protocol) m_protocol->OnTransportError(code);
}

}  // namespace CommLink
