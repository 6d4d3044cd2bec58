/*
 * Sends IR requests over a borrowed controller link and picks the matching answers out of the
 * incoming packets. RequestAvailableMemory stores the target and raises the query flag,
 * OnDeviceInfo then chooses the file-transfer or the legacy question, and OnFunction257Type1 or
 * OnStringToMaster clears the flag and reports the free size. Link exceptions while sending are
 * traced and end as a false result or a dropped step.
 */
#include "ir/CHaldenIR.h"

#include "comm/CFileTransferLink.h"
#include "comm/CHCLPChannelStatusMsg.h"
#include "comm/CHCLPStringMsg.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CHCLPPassThruMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPUpdateNotificationListMsg.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"

#include <algorithm>

namespace IR {

using namespace CommLink;

CHaldenIR::~CHaldenIR()
{
    ClearConnection();
}

void CHaldenIR::SetConnection(CFileTransferLink* connection)
{
    // The old link is left first, so setting the same link twice still gives one registration.
    // Null only disconnects.
    ClearConnection();
    m_connection = connection;
    // One registration: it hands every packet to the device, config and
    // file-transfer parts in this order.
    if (m_connection) m_connection->AddDataHandler(static_cast<CHCLPFileTransferDataHandler*>(this));
}

CFileTransferLink* CHaldenIR::ClearConnection()
{
    CFileTransferLink* former = m_connection;
    // The cast has to name the same base as in SetConnection, since another base of this object
    // can have another address.
    if (former) former->RemoveDataHandler(static_cast<CHCLPFileTransferDataHandler*>(this));
    m_connection = nullptr;
    return former;
}

void CHaldenIR::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context)
{
    if (!packet || length < SHCLPMessage::kMinimumSize) return;
    // Noted before the packet is handed on, because OnFunction257Type1 gets only the report's data
    // and checks the sender against these fields.
    m_packetDevice = ReadBE16(packet + SHCLPMessage::kSourceDevice);
    m_packetSystem = ReadBE16(packet + SHCLPMessage::kSourceSystem);
    CHCLPDeviceDataHandler::OnHandleData(packet, length, context);
    CHCLPConfigDataHandler::OnHandleData(packet, length, context);
    CHCLPFileTransferDataHandler::OnHandleData(packet, length, context);
}

std::uint16_t CHaldenIR::EffectiveSystem() const
{
    std::uint16_t ownDevice = 0, ownSystem = 0;
    if (m_connection) m_connection->GetDeviceAddress(ownDevice, ownSystem);
    // Target system 0 means the controller's own: with own system 1, target 0 gives 1 and target 5
    // gives 5.
    return m_targetSystem != 0 ? m_targetSystem.load() : ownSystem;
}

bool CHaldenIR::ActuateIRChannel(std::uint16_t device, std::uint16_t port, std::uint16_t system,
                                 std::uint16_t channel, bool on)
{
    // Drops a pending memory question even if the message below is not sent; its late answer finds
    // the flag down.
    m_memoryQueryActive = false;
    if (!m_connection) return false;
    try {
        std::uint16_t ownDevice = 0, ownSystem = 0;
        m_connection->GetDeviceAddress(ownDevice, ownSystem);
        CHCLPOutputChannelStatusMsgToDevice message(device, port, system, ownDevice, 1, ownSystem, channel, on);
        return m_connection->SendMsg(message);
    } catch (const CommLinkException& e) {
        clTrace("CHaldenIR::ActuateIRChannel - Caught CommLinkException %s\n", e.what());
        return false;
    }
}

bool CHaldenIR::RequestAvailableMemory(std::uint16_t device, std::uint16_t port, std::uint16_t system)
{
    // The target goes in before the flag, so a reader thread that sees the flag newly raised also
    // sees its target.
    m_targetDevice = device;
    m_targetPort = port;
    m_targetSystem = system;
    m_memoryQueryActive = true;
    if (!m_connection) return false;
    try {
        std::uint16_t ownDevice = 0, ownSystem = 0;
        m_connection->GetDeviceAddress(ownDevice, ownSystem);
        CHCLPRequestDeviceInfoMsg request(ownDevice, 0, ownSystem, device, system);
        return m_connection->SendMsg(request);
    } catch (const CommLinkException& e) {
        clTrace("CHaldenIR::RequestAvailableMemory - caught CommLinkException %s\n", e.what());
        return false;
    }
}

void CHaldenIR::OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message)
{
    if (!m_memoryQueryActive || !message || !m_connection) return;
    SHCLPDeviceInfo info;
    message->GetDeviceInfo(&info);
    if (info.deviceId == 0 || info.device != m_targetDevice) return;
    if (m_targetSystem != 0 && m_targetSystem != info.system) return;
    // Device id 256 goes this way, 255 to the legacy query. The flag stays up, as the free size is
    // still to come.
    if (info.deviceId > 255) {
        try {
            std::uint16_t ownDevice = 0, ownSystem = 0;
            m_connection->GetDeviceAddress(ownDevice, ownSystem);
            CHCLPFileTransferMsg query(m_targetDevice, m_targetPort, m_targetSystem, ownDevice, 1, ownSystem, 1, 256,
                                       nullptr, nullptr, 0);
            m_connection->SendMsg(query);
            // The report that answers it is awaited; the first one ends the query.
        } catch (const CommLinkException& e) {
            clTrace("CHaldenIR::OnDeviceInfo - caught CommLinkException %s\n", e.what());
        }
        return;
    }
    QueryLegacyMemory();
}

void CHaldenIR::OnFunction257Type1(const std::uint8_t* data)
{
    // Only the device asked, and only once per question.
    if (!data || m_packetDevice != m_targetDevice || m_packetSystem != EffectiveSystem()) return;
    // Ended only after the sender fits, so a report from another device does not use up the query.
    if (!EndQuery()) return;
    const std::uint32_t total = ReadHost32(data);
    const std::uint32_t used = ReadHost32(data + 4);
    // More used than total counts as 0 free instead of wrapping. Total 131,072 with 1,000 used
    // leaves 130,072, reported as 65,535.
    const std::uint32_t free = total > used ? total - used : 0;
    if (m_events)
        m_events->OnAvailableMemory(m_targetDevice, m_targetPort, m_targetSystem,
                                    static_cast<std::uint16_t>(std::min<std::uint32_t>(free, 0xFFFF)));
}

bool CHaldenIR::QueryLegacyMemory()
{
    if (!m_connection || m_connection->GetTransportType() == CFileTransferLink::kNoTransport) return false;
    m_connection->SetAckTracking(false);
    // Pass-through has to be on before the query goes out; if that fails, nothing more is sent.
    if (!EnablePassThru(m_targetDevice, true)) return false;
    bool sent = false;
    try {
        std::uint16_t ownDevice = 0, ownSystem = 0;
        m_connection->GetDeviceAddress(ownDevice, ownSystem);
        CHCLPUpdateNotificationListMsg notify(m_targetDevice, m_targetPort, EffectiveSystem(), ownDevice, 1, ownSystem,
                                              0x0080);
        m_connection->SendMsg(notify);
        // The six query bytes as one string to the device, through the
        // pass-through channel.
        CHCLPStringMsgToDevice query(m_targetDevice, m_targetPort, m_targetSystem, ownDevice, 1, ownSystem,
                                     kLegacyMemoryQuery, sizeof kLegacyMemoryQuery);
        sent = m_connection->SendMsg(query);
    } catch (const CommLinkException& e) {
        clTrace("CHaldenIR::QueryLegacyMemory - caught CommLinkException %s\n", e.what());
        sent = false;
    }
    // Also reached after an exception, which the catch above absorbs, so a failed send is still
    // followed by the switch-off message.
    EnablePassThru(m_targetDevice, false);
    return sent;
}

void CHaldenIR::OnStringToMaster(CHCLPStringMsgToMaster* message)
{
    if (!message || !m_memoryQueryActive || !m_connection) return;
    if (message->GetDevice() != m_targetDevice || message->GetSystem() != EffectiveSystem()) return;
    // The first string from the asked device ends the query even if it holds no answer byte.
    if (!EndQuery()) return;
    try {
        std::uint16_t ownDevice = 0, ownSystem = 0;
        m_connection->GetDeviceAddress(ownDevice, ownSystem);
        // The message of QueryLegacyMemory with 0 instead of 0x0080, sent before the listener
        // check so that it goes out without a listener too.
        CHCLPUpdateNotificationListMsg stop(m_targetDevice, m_targetPort, EffectiveSystem(), ownDevice, 1, ownSystem,
                                            0);
        m_connection->SendMsg(stop);
    } catch (const CommLinkException& e) {
        clTrace("CHaldenIR::OnStringToMaster - caught CommLinkException %s\n", e.what());
    }
    if (!m_events) return;
    const std::vector<std::uint8_t> bytes = message->GetBytes();
    const auto last = std::find(bytes.rbegin(), bytes.rend(), kLegacyMemoryAnswer);
    if (last == bytes.rend()) return;
    // The distance to rend is the index plus one. In 00 B8 01 2C the answer byte gives 2 - 1 = 1,
    // and the two bytes after it give 1 * 256 + 44 = 300.
    const std::size_t at = static_cast<std::size_t>(bytes.rend() - last) - 1;
    if (bytes.size() - at < 3) return;
    m_events->OnAvailableMemory(m_targetDevice, m_targetPort, m_targetSystem,
                                static_cast<std::uint16_t>(bytes[at + 1] * 256 + bytes[at + 2]));
}

bool CHaldenIR::EnablePassThru(std::uint16_t device, bool on)
{
    if (!m_connection) return false;
    try {
        std::uint16_t ownDevice = 0, ownSystem = 0;
        m_connection->GetDeviceAddress(ownDevice, ownSystem);
        // Port and system are those of the last RequestAvailableMemory, 0 before the first; only
        // the device comes from the caller.
        CHCLPPassThruMsg message(device, ownDevice, 1, ownSystem, on, 0, m_targetPort, m_targetSystem);
        clTrace("EnablePassThru - Sending PassThru msg ID: %x - %s\n", message.GetSequenceId(), on ? "ON" : "OFF");
        return m_connection->SendMsg(message);
    } catch (const CommLinkException& e) {
        clTrace("EnablePassThru handled exception: %s\n", e.what());
        return false;
    }
}

}  // namespace IR
