// The legacy device's two text commands that the file-transfer front end
// shares: version ("VER\r") and memory ("*!09!\r\n"), each retried while
// its answer is awaited, and the parsing of their answers from the bytes
// the device sends back.
//
// The front end implements the sends and the error report: both CommonSend
// overloads send the text as a string-to-device message through the
// controller connection (the first to the given device, the second to the
// front end's current target), ReportError passes the text to its status
// listener.
//
// The commands run on the caller's thread and poll their flags between
// pauses; ProcessIncoming runs on the thread that delivers the device's
// bytes, so the flags and the reported size are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace CommLink {

class CFileTransferCommon {
public:
    static constexpr int kVersionTries = 4;
    static constexpr unsigned kVersionPause = 1000;
    static constexpr int kMemoryTries = 5;
    static constexpr unsigned kMemoryPause = 500;

    virtual ~CFileTransferCommon() = default;

    virtual bool CommonSend(const char* text, std::uint16_t toDevice, std::uint16_t toSystem,
                            std::uint16_t fromDevice, std::uint16_t fromSystem) = 0;
    virtual bool CommonSend(const char* text, std::uint16_t fromDevice, std::uint16_t fromSystem) = 0;
    virtual void ReportError(const char* text) = 0;

    // Sends "VER\r" up to four times while no answer came, one second apart:
    // to the given device when one is given (toDevice >= 0), else to the
    // current target. True whether or not an answer came.
    bool SendVersionCommand(std::uint16_t fromDevice, std::uint16_t fromSystem, int toDevice = -1,
                            int toSystem = -1);
    // Sends "*!09!\r\n" up to five times while no answer came, half a second
    // apart. True when the device reported at least the required free bytes.
    bool SendMemoryCommand(std::uint16_t fromDevice, std::uint16_t fromSystem);
    // Offers bytes from the device; *consumed tells whether they belonged to
    // an awaited answer.
    void ProcessIncoming(const std::uint8_t* bytes, std::uint32_t length, bool* consumed);

    void SetRequiredSize(std::uint32_t size) { m_dwRequiredSize = size; }
    std::uint32_t GetMemorySize() const { return m_dwMemorySize.load(); }
    bool IsMemoryResponsePending() const { return m_bMemoryResponsePending.load(); }
    bool IsVersionResponsePending() const { return m_bVersionResponsePending.load(); }
    std::vector<std::uint8_t> GetVersionText() const;

protected:
    std::atomic<bool> m_bMemoryResponsePending{false};
    std::atomic<std::uint32_t> m_dwMemorySize{0};
    std::vector<std::uint8_t> m_ReceiveBuffer;
    std::atomic<bool> m_bVersionResponsePending{false};
    std::vector<std::uint8_t> m_VersionText;
    std::atomic<std::uint32_t> m_dwRequiredSize{0};

private:
    mutable std::mutex m_bufferLock;
};

}  // namespace CommLink
