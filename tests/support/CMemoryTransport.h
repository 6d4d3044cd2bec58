// A transport without a wire, for tests and fuzz entries: Open and Close
// only flip the link, sends are kept (up to a cap), and the test hands
// received bytes to the protocol with Feed, as a reader thread would.
#pragma once

#include "comm/CTransportBase.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CMemoryTransport : public CommLink::CTransportBase {
public:
    static constexpr std::size_t kKeptSends = 256;

    int Open() override
    {
        m_up = true;
        return 1;
    }
    int Close() override
    {
        m_up = false;
        SetProtocol(nullptr);
        return 1;
    }
    bool IsLinkUp() override { return m_up; }
    int Send(const std::uint8_t* bytes, std::uint32_t length) override
    {
        if (!m_up || !bytes) return 0;
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_sendCount;
        if (m_sends.size() < kKeptSends) m_sends.emplace_back(bytes, bytes + length);
        return 1;
    }
    int SendMsg(CommLink::CMsgBase* message) override
    {
        return message && message->GetPacket() ? Send(message->GetPacket(), message->GetPacketLength()) : 0;
    }
    void Feed(const std::uint8_t* bytes, std::uint32_t length) { DeliverToProtocol(bytes, length); }
    void FailLink(std::int32_t code)
    {
        m_up = false;
        ReportToProtocol(code);
    }
    std::vector<std::vector<std::uint8_t>> Sends()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sends;
    }
    std::size_t SendCount()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sendCount;
    }

private:
    std::mutex m_lock;
    bool m_up = false;
    std::vector<std::vector<std::uint8_t>> m_sends;
    std::size_t m_sendCount = 0;
};
