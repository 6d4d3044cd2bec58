// A controller link for the legacy transfers' tests: it stands for a
// controller with its pass-through channel open to one legacy device. The
// bytes of every string-to-device message for that device go to a
// pseudo-terminal where lrzsz runs (or are kept when there is none), and
// what comes back from it arrives as string-to-device messages from the
// device through a real protocol object, on the bridge's reader thread.
// Every message sent is kept for the test to look at.
#pragma once

#include "XModemPeer.h"

#include "comm/CFileTransferLink.h"
#include "comm/CHCLPStringMsg.h"
#include "comm/CHCLProtocol.h"
#include "comm/SHCLPMessage.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace CommTest {

struct SSentMsg {
    std::uint16_t id = 0;
    std::uint16_t destDevice = 0;
    std::vector<std::uint8_t> data;  // the message's data bytes (network order)
    std::string Text() const { return data.size() > 9 ? std::string(data.begin() + 9, data.end()) : std::string(); }
};

class CPassThruBridge : public CommLink::CFileTransferLink {
public:
    CPassThruBridge(std::uint16_t legacyDevice, PtyPair* pty) : m_legacyDevice(legacyDevice), m_pty(pty)
    {
        if (m_pty) m_reader = std::thread([this] { Run(); });
    }
    ~CPassThruBridge() override
    {
        m_stop = true;
        if (m_reader.joinable()) m_reader.join();
    }

    bool SendMsg(CommLink::CHCLPMsgBase& message) override
    {
        const std::uint8_t* packet = message.GetPacket();
        SSentMsg sent;
        sent.id = CommLink::ReadBE16(packet + CommLink::SHCLPMessage::kMessageId);
        sent.destDevice = CommLink::ReadBE16(packet + CommLink::SHCLPMessage::kDestDevice);
        const std::uint32_t length = message.GetPacketLength();
        sent.data.assign(packet + CommLink::SHCLPMessage::kData, packet + length - 1);
        {
            std::lock_guard guard(m_lock);
            m_sent.push_back(sent);
        }
        if (sent.id == failId) return false;
        // The legacy device's answer to the memory command: F0, the free
        // size (big-endian), the sum of its bytes, a CR.
        if (sent.id == 0x000B && sent.destDevice == m_legacyDevice && memoryAnswer >= 0 &&
            sent.Text().rfind("*!09!\r\n", 0) == 0) {
            const auto free = static_cast<std::uint32_t>(memoryAnswer);
            std::uint8_t answer[7] = {0xF0, static_cast<std::uint8_t>(free >> 24), static_cast<std::uint8_t>(free >> 16),
                                      static_cast<std::uint8_t>(free >> 8), static_cast<std::uint8_t>(free), 0, 0x0D};
            answer[5] = static_cast<std::uint8_t>(answer[1] + answer[2] + answer[3] + answer[4]);
            FromDevice(answer, sizeof answer);
        }
        if (sent.id == 0x000B && sent.destDevice == m_legacyDevice && m_pty && sent.data.size() >= 9) {
            const std::uint16_t count = CommLink::ReadBE16(sent.data.data() + 7);
            m_pty->Write(sent.data.data() + 9, count);
        }
        return true;
    }
    void GetDeviceAddress(std::uint16_t& device, std::uint16_t& system) override
    {
        device = 10001;
        system = 1;
    }
    int GetTransportType() override { return kTcpTransport; }
    void SetAckTracking(bool on) override { ackTracking = on; }
    void AddDataHandler(CommLink::CDataHandlerBase* handler) override { m_protocol.AddDataHandler(handler); }
    void RemoveDataHandler(CommLink::CDataHandlerBase* handler) override { m_protocol.RemoveDataHandler(handler); }

    // Bytes as if the legacy device had sent them.
    void FromDevice(const std::uint8_t* bytes, std::uint16_t count)
    {
        CommLink::CHCLPStringMsgToDevice message(10001, 1, 1, m_legacyDevice, 1, 1, bytes, count);
        m_protocol.OnReceivedData(message.GetPacket(), message.GetPacketLength());
    }

    // A packet as if the controller had sent it.
    void Inject(const CommLink::CHCLPMsgBase& message)
    {
        m_protocol.OnReceivedData(message.GetPacket(), message.GetPacketLength());
    }
    void ClearSent()
    {
        std::lock_guard guard(m_lock);
        m_sent.clear();
    }

    std::vector<SSentMsg> Sent() const
    {
        std::lock_guard guard(m_lock);
        return m_sent;
    }
    std::atomic<bool> ackTracking{true};
    // The free size the device reports to the memory command (-1: silent).
    std::atomic<long> memoryAnswer{-1};
    // Sends of this message id fail (0: none).
    std::atomic<std::uint16_t> failId{0};

private:
    void Run()
    {
        while (!m_stop) {
            const std::vector<std::uint8_t> bytes = m_pty->Read(20);
            if (!bytes.empty()) FromDevice(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
        }
    }

    std::uint16_t m_legacyDevice;
    PtyPair* m_pty;
    CommLink::CHCLProtocol m_protocol;
    mutable std::mutex m_lock;
    std::vector<SSentMsg> m_sent;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

}  // namespace CommTest
