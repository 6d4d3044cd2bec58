/*
 * Adapts the legacy-bus front end to the file-transfer interface: sends and device bytes go inward
 * to m_ir, events come back out through m_events. m_ir works on the pass-through connection owned
 * by the same object, so the two are tied together on construction and parted on destruction.
 */
#include "ir/COmbusIRSender.h"

namespace IR {

COmbusIRSender::COmbusIRSender(CommLink::CHCLPConnection* controller, const CommLink::SLegacyIRAddress& address)
    : m_passThru(controller, address.destDevice, address.destPort, address.destSystem, address.sourceDevice,
                 address.sourcePort, address.sourceSystem)
{
    m_ir.SetConnection(&m_passThru);
    m_ir.SetEvents(this);
}

// The sink is taken away first, so cancelling a running send while disconnecting reports nothing
// to the user of an object being destroyed.
COmbusIRSender::~COmbusIRSender()
{
    m_ir.SetEvents(nullptr);
    m_ir.ClearConnection();
}

CommLink::LegacyIRSenderFactory COmbusIRSender::FactoryFor(CommLink::CHCLPConnection* controller)
{
    // The factory keeps the bare controller pointer, so the controller must outlive the factory
    // and the senders made by it. A null controller yields no sender.
    return [controller](CommLink::CFileTransferLink&, const CommLink::SLegacyIRAddress& address)
               -> std::unique_ptr<CommLink::CLegacyIRSender> {
        if (!controller) return nullptr;
        return std::make_unique<COmbusIRSender>(controller, address);
    };
}

int COmbusIRSender::SendIR(const std::string& irlPath, std::uint16_t device)
{
    // The channel is open already: the bytes go through it as they are.
    return m_ir.SendIR(irlPath, device, false) ? 1 : 0;
}

void COmbusIRSender::OnHandleData(const std::uint8_t* bytes, std::uint32_t length)
{
    m_ir.OnHandleData(bytes, length, nullptr);
}

void COmbusIRSender::OnIRError(const char* text)
{
    if (m_events) m_events->OnIRError(text ? text : "");
}

void COmbusIRSender::OnIRProgress(const char* text, std::int32_t first, std::int32_t second)
{
    // Send progress starts out as 16-bit unsigned counts, so the cast back to unsigned loses
    // nothing. A null text is passed on as an empty one.
    if (m_events)
        m_events->OnIRProgress(text ? text : "", static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second));
}

void COmbusIRSender::OnIRComplete()
{
    if (m_events) m_events->OnIRComplete();
}

}  // namespace IR
