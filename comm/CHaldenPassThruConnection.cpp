#include "comm/CHaldenPassThruConnection.h"

#include "comm/CHCLPConnection.h"
#include "comm/CHCLPStringMsg.h"
#include "comm/clTrace.h"
#include "platform/threading/CommLinkException.h"

namespace CommLink {

CHaldenPassThruConnection::CHaldenPassThruConnection(CHCLPConnection* controller, std::uint16_t toDevice,
                                                     std::uint16_t toPort, std::uint16_t toSystem,
                                                     std::uint16_t fromDevice, std::uint16_t fromPort,
                                                     std::uint16_t fromSystem)
    : m_controller(controller),
      m_toDevice(toDevice),
      m_toPort(toPort),
      m_toSystem(toSystem),
      m_fromDevice(fromDevice),
      m_fromPort(fromPort),
      m_fromSystem(fromSystem)
{
}

bool CHaldenPassThruConnection::Send(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!m_controller) return false;
    // The string travels whole in one message or not at all: the message's
    // count holds 16 bits (a string that fits it but not the packet's own
    // length is refused by the message).
    if (length > 0xFFFF) return false;
    try {
        CHCLPStringMsgToDevice message(m_toDevice, m_toPort, m_toSystem, m_fromDevice, m_fromPort, m_fromSystem,
                                       bytes, length);
        return m_controller->SendMsg(&message);
    } catch (const CommLinkException& e) {
        clTrace("Caught a CommLinkException %s\n", e.what());
        return false;
    }
}

bool CHaldenPassThruConnection::SendMsg(CMsgBase* message)
{
    if (!message) return false;
    return Send(message->GetPacket(), message->GetPacketLength());
}

bool CHaldenPassThruConnection::AutoBaud()
{
    if (!m_controller || !m_controller->GetTransport()) return false;
    return SendAutoBaudBytes(400);
}

}  // namespace CommLink
