// The one object through which the communication layer works with an IR
// device on the legacy bus. It takes the device's bytes from a legacy-bus
// connection (a direct COmbusConnection, or a CHaldenPassThruConnection
// through a master, whose bytes its user hands to OnHandleData) and gives
// them to the sender or the receiver, whichever is busy. It sends an IRL
// file to the device, learns the device's functions into an IRL file,
// switches an IR channel and asks for the device's free memory; everything
// it has to say goes to one COmbusIREvents sink.
//
// Use:
//   IR::COmbusIR ir;
//   ir.SetConnection(&connection);   // registers ir as a data handler on it
//   ir.SetEvents(&sink);
//   ir.SendIR("codes.irl", device, usePassThru);  // false through a master
//                                                  // that opened pass-through
//   ... sink.OnIRProgress / OnIRError / OnIRComplete ...
//   ir.ClearConnection();            // before the connection goes
//
// A memory answer (0xB8 and the free bytes, 16-bit big-endian) ends its
// query: a later 0xB8 reports nothing.
#pragma once

#include "comm/COmbusConnection.h"
#include "comm/COmbusDataHandler.h"
#include "ir/COmbusIREvents.h"
#include "ir/CReceiveOmbusIR.h"
#include "ir/CReceiveOmbusIREvents.h"
#include "ir/CSendOmbusIR.h"
#include "ir/CSendOmbusIREvents.h"

#include <atomic>
#include <mutex>
#include <string>

namespace IR {

class COmbusIR : public CommLink::COmbusDataHandler, public CReceiveOmbusIREvents, public CSendOmbusIREvents {
public:
    static constexpr unsigned kMemoryPause = 1000;

    COmbusIR() = default;
    ~COmbusIR() override;
    COmbusIR(const COmbusIR&) = delete;
    COmbusIR& operator=(const COmbusIR&) = delete;

    void SetConnection(CommLink::COmbusConnection* connection);
    // The former connection or null; cancels a send under way and ends a
    // receive under way ("Disconnected").
    CommLink::COmbusConnection* ClearConnection();
    void SetEvents(COmbusIREvents* events) { m_events = events; }
    bool HasConnection() const { return m_connection != nullptr; }

    // True when the send started; the outcome comes as events.
    bool SendIR(const std::string& path, std::uint16_t device, bool usePassThru);
    void CancelSend();
    // Learns the device's functions into the IRL file (written when the
    // receive ends); true when the receive was started, false while a send
    // or a receive is under way.
    bool ReceiveIR(std::uint16_t device, const std::string& path);
    void CancelReceive();
    // "ON[device,channel]" or "OFF[...]" and CR to the legacy controller itself.
    bool ActuateIRChannel(std::uint16_t device, std::uint16_t channel, bool on);
    // The answer comes later as OnIRAvailableMemory.
    bool RequestAvailableMemory(std::uint16_t device);
    bool IsMemoryRequestPending() const { return m_memoryRequestPending.load(); }

    // The sender and the receiver, for their settings (time-outs).
    CSendOmbusIR& Sender() { return m_sender; }
    CReceiveOmbusIR& Receiver() { return m_receiver; }

    void OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void* extra) override;

    void OnSendFailed(const char* text) override;
    void OnSendProgress(const char* text, std::uint16_t done, std::uint16_t total) override;
    void OnSendComplete() override;
    void OnReceiveFailed(const char* text) override;
    void OnReceiveStatus(const char* text, std::int32_t bytes, std::int32_t function) override;
    void OnReceiveComplete() override;

private:
    void WriteReceivedCodeSet();

    CommLink::COmbusConnection* m_connection = nullptr;
    COmbusIREvents* m_events = nullptr;
    std::atomic<bool> m_memoryRequestPending{false};
    std::atomic<std::uint16_t> m_memoryDevice{0};
    std::string m_receiveFile;
    std::uint16_t m_receiveDevice = 0;
    CSendOmbusIR m_sender;
    CReceiveOmbusIR m_receiver;
};

}  // namespace IR
