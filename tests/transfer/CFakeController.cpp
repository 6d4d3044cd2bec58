/*
 * Plays the controller in one process: packets the client sends through the link reach Master,
 * whose answers go back as the handler's result. Connection events take another path: Fire queues
 * them and returns without running listener code itself, and RunEvents calls the listeners on the
 * controller's own thread. Two locks keep these apart, m_eventsMutex for the queue and the stop
 * flag, m_mutex for the listener list.
 */
#include "CFakeController.h"

#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPGoToStandByMsg.h"
#include "comm/CHCLPReqDevicesOnlineEOTMsg.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"
#include "comm/CHCLPStandByRequestMsg.h"
#include "comm/SHCLPMessage.h"

using namespace CommLink;

namespace {
Bytes PacketOf(const CHCLPMsgBase& message)
{
    return Bytes(message.GetPacket(), message.GetPacket() + message.GetPacketLength());
}
}  // namespace

// The thread starts in the initializer list and may run at once; what RunEvents uses is declared
// before m_eventThread and so already built.
CFakeController::CFakeController() : m_eventThread([this] { RunEvents(); })
{
    m_link.SetMasterHandler([this](const std::uint8_t* packet, std::uint32_t length) { return Master(packet, length); });
    m_link.SetCloseHandler([this] {
        m_open = false;
        Fire(&CHCLPConnectionEvents::OnDisconnected);
    });
}

CFakeController::~CFakeController()
{
    {
        std::lock_guard guard(m_eventsMutex);
        // Set under the lock, so the flag cannot slip in between the event thread's test and its
        // wait.
        m_eventsStop = true;
    }
    m_eventsWake.notify_all();
    m_eventThread.join();
}

void CFakeController::AddPanel(CVirtualPanel* panel)
{
    // m_panels has no lock, so panels are to be added before traffic starts.
    m_panels.push_back(panel);
    m_link.AddPanel(panel);
    panel->SetCloseHandler([this] { m_link.Close(); });
}

void CFakeController::AddEventsListener(CHCLPConnectionEvents* listener)
{
    std::lock_guard guard(m_mutex);
    for (auto* present : m_listeners)
        if (present == listener) return;
    m_listeners.push_back(listener);
}

void CFakeController::RemoveEventsListener(CHCLPConnectionEvents* listener)
{
    std::lock_guard guard(m_mutex);
    // Delivery holds the same mutex, so once this returns no event is running in the removed
    // listener; for that reason a listener must not add or remove listeners from inside an event.
    std::erase(m_listeners, listener);
}

void CFakeController::Fire(void (CHCLPConnectionEvents::*event)())
{
    {
        std::lock_guard guard(m_eventsMutex);
        m_events.push_back(event);
    }
    m_eventsWake.notify_all();
}

// Every event fired is delivered, the last ones before the controller goes.
void CFakeController::RunEvents()
{
    std::unique_lock lock(m_eventsMutex);
    for (;;) {
        m_eventsWake.wait(lock, [this] { return m_eventsStop || !m_events.empty(); });
        if (m_events.empty()) return;
        const Event event = m_events.front();
        m_events.pop_front();
        // Released during the calls, so a listener can fire further events without a deadlock.
        lock.unlock();
        {
            std::lock_guard guard(m_mutex);
            for (auto* listener : m_listeners) (listener->*event)();
        }
        lock.lock();
    }
}

bool CFakeController::Open()
{
    m_open = true;
    Fire(&CHCLPConnectionEvents::OnConnected);
    Fire(&CHCLPConnectionEvents::OnOnline);
    return true;
}

// The client's own close: like the connection, whose timer notices the
// closed link at its next tick, it reports nothing to a client that lets the
// connection go at once. A close of the link itself (a fault) is reported.
bool CFakeController::Close()
{
    // exchange answers whether it was open, so a second close gives false.
    return m_open.exchange(false);
}

void CFakeController::SendStandBy(std::uint16_t device, std::uint16_t system, std::uint8_t mode)
{
    CHCLPStandByRequestMsg message(device, 1, system, mode);
    m_link.Inject(PacketOf(message));
}

std::vector<Bytes> CFakeController::Master(const std::uint8_t* packet, std::uint32_t)
{
    std::vector<Bytes> out;
    std::uint16_t ownDevice = 0, ownSystem = 0;
    m_link.GetDeviceAddress(ownDevice, ownSystem);
    const std::uint16_t id = ReadBE16(packet + SHCLPMessage::kMessageId);
    if (id == CHCLPReqDevicesOnlineMsg::kMessageId) {
        // The client's own record comes too: it must skip it.
        CHCLPDeviceInfoResponseMsg own(ownDevice, 0, ownSystem, 1, 42, 0, "v1", "Ravlin5", "ORV Corp.", 3, 0, 0, 0,
                                       "", 0, 0, ownDevice, 0, ownSystem);
        out.push_back(PacketOf(own));
        // Panels come in reverse order of adding: with panels A and B the answer is own, B, B, A,
        // A, end, six packets.
        for (auto it = m_panels.rbegin(); it != m_panels.rend(); ++it) {
            CVirtualPanel* panel = *it;
            CHCLPDeviceInfoResponseMsg info(panel->Device(), 1, panel->System(), 1, 300, 0, "v2.1",
                                            "Panel " + std::to_string(panel->Device()), "ORV Corp.", 3, 0, 0, 0, "",
                                            0, 0, ownDevice, 0, ownSystem);
            out.push_back(PacketOf(info));
            out.push_back(PacketOf(info));  // reported twice: one record
        }
        // The end message follows even when there are no panels.
        CHCLPReqDevicesOnlineEOTMsg end(ownDevice, 0, ownSystem);
        out.push_back(PacketOf(end));
    } else if (id == CHCLPGoToStandByMsg::kMessageId) {
        ++m_goToStandBys;
    }
    return out;
}
