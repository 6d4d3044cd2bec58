// IR devices behind a controller, over an open controller connection:
// switches an IR output channel and asks a device for its free IR memory.
// The memory question first asks the master for the device's information;
// a device id of 256 or more speaks the file-transfer message (file type 1,
// function 256, answered by a memory report), a lower one is a legacy IR
// device asked through the master's pass-through channel with the legacy
// memory query, whose answer comes back as a string to the master.
//
// Answers count only while a query is active and only from the device
// asked; the first answer ends the query. A free size beyond 16 bits is
// reported as 65,535.
//
// The handler overrides run on the transport's reader thread, the
// operations on the caller's; the query flag and target are atomic.
#pragma once

#include "comm/CHCLPConfigDataHandler.h"
#include "comm/CHCLPDeviceDataHandler.h"
#include "comm/CHCLPFileTransferDataHandler.h"
#include "ir/CHaldenIREvents.h"

#include <atomic>
#include <cstdint>

namespace CommLink {
class CFileTransferLink;
}

namespace IR {

class CHaldenIR : public CommLink::CHCLPDeviceDataHandler,
                  public CommLink::CHCLPConfigDataHandler,
                  public CommLink::CHCLPFileTransferDataHandler {
public:
    // The legacy memory query and the byte that starts its answer.
    static constexpr std::uint8_t kLegacyMemoryQuery[6] = {0xAF, 0xE0, 0x13, 0x00, 0x00, 0x00};
    static constexpr std::uint8_t kLegacyMemoryAnswer = 0xB8;

    CHaldenIR() = default;
    ~CHaldenIR() override;
    CHaldenIR(const CHaldenIR&) = delete;
    CHaldenIR& operator=(const CHaldenIR&) = delete;

    void SetConnection(CommLink::CFileTransferLink* connection);
    CommLink::CFileTransferLink* ClearConnection();
    bool HasConnection() const { return m_connection != nullptr; }
    // Not owned; null: no reports.
    void SetEvents(CHaldenIREvents* events) { m_events = events; }

    bool ActuateIRChannel(std::uint16_t device, std::uint16_t port, std::uint16_t system, std::uint16_t channel,
                          bool on);
    bool RequestAvailableMemory(std::uint16_t device, std::uint16_t port, std::uint16_t system);
    bool EnablePassThru(std::uint16_t device, bool on);
    bool IsMemoryQueryActive() const { return m_memoryQueryActive; }

    void OnStringToMaster(CommLink::CHCLPStringMsgToMaster* message) override;
    void OnDeviceInfo(CommLink::CHCLPDeviceInfoResponseMsg* message) override;
    void OnFunction257Type1(const std::uint8_t* data) override;
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

private:
    bool QueryLegacyMemory();
    std::uint16_t EffectiveSystem() const;
    // Ends the query; true when this call ended it (the answer counts).
    bool EndQuery() { return m_memoryQueryActive.exchange(false); }

    CommLink::CFileTransferLink* m_connection = nullptr;
    CHaldenIREvents* m_events = nullptr;
    std::atomic<bool> m_memoryQueryActive{false};
    std::atomic<std::uint16_t> m_targetDevice{0}, m_targetPort{0}, m_targetSystem{0};
    // The file-transfer packet being handled: its sender is checked.
    std::uint16_t m_packetDevice = 0, m_packetSystem = 0;
};

}  // namespace IR
