/*
 * Carries packets between the program and the virtual panels on two threads. SendMsg runs the
 * master handler or the addressed panel on the caller's thread and queues the answers; Run takes
 * them in order on the reader thread and gives them to the protocol with m_mutex released. That
 * mutex guards the queue, the sent packets, m_busy and m_stop, and m_wake tells waiters that these
 * changed.
 */
#include "CPanelLink.h"

#include "comm/CHCLPMsgBase.h"
#include "comm/SHCLPMessage.h"

// m_reader is declared last, so the thread starts only when the mutex, queue and flags it uses
// exist.
CPanelLink::CPanelLink(int transportType) : m_transportType(transportType), m_reader([this] { Run(); }) {}

CPanelLink::~CPanelLink()
{
    {
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_reader.join();
}

void CPanelLink::AddPanel(CVirtualPanel* panel)
{
    m_panels.push_back(panel);
    panel->SetCloseHandler([this] { Close(); });
}

bool CPanelLink::SendMsg(CommLink::CHCLPMsgBase& message)
{
    if (m_closed) return false;
    const std::uint8_t* packet = message.GetPacket();
    const std::uint32_t length = message.GetPacketLength();
    if (!packet || length < CommLink::SHCLPMessage::kMinimumSize) return false;
    {
        std::lock_guard guard(m_mutex);
        m_sent.emplace_back(packet, packet + length);
    }
    if (m_master && CommLink::ReadBE16(packet + CommLink::SHCLPMessage::kMessageId) != 0x0204) {
        for (Bytes& chunk : m_master(packet, length)) Inject(chunk);
        return true;
    }
    const std::uint16_t device = CommLink::ReadBE16(packet + CommLink::SHCLPMessage::kDestDevice);
    for (CVirtualPanel* panel : m_panels) {
        if (panel->Device() != device) continue;
        for (Bytes& chunk : panel->Handle(packet, length)) Inject(chunk);
    }
    return true;
}

void CPanelLink::Inject(const Bytes& bytes)
{
    if (m_closed) return;
    {
        std::lock_guard guard(m_mutex);
        m_queue.push_back(bytes);
    }
    m_wake.notify_all();
}

void CPanelLink::Close()
{
    if (!m_closed.exchange(true) && m_onClose) m_onClose();
    // Off the reader thread: wait for a delivery in flight, as a transport's
    // close ends its reader.
    if (std::this_thread::get_id() == m_reader.get_id()) return;
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_wake.wait(lock, [this] { return !m_busy; });
}

void CPanelLink::Drain()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: Run pops a chunk before delivering it, and m_busy stands for
    // that one.
    m_wake.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

std::vector<Bytes> CPanelLink::Sent() const
{
    std::lock_guard guard(m_mutex);
    return m_sent;
}

int CPanelLink::SentCount() const
{
    std::lock_guard guard(m_mutex);
    return static_cast<int>(m_sent.size());
}

void CPanelLink::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        Bytes chunk = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        // After a close, chunks still queued are taken off without being delivered, so a waiting
        // Drain can still finish.
        if (!m_closed) m_protocol.OnReceivedData(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
}
