// A serial port with a reader thread. The port number is zero-based (0 is
// COM1) and names a device through the settings' port map. The reader
// waits in poll() on the port and a wake-up descriptor, reads at most
// 2047 bytes a round and hands them to OnReceive; an error of the line
// ends it with OnClose(line-status word). An explicit Close gives OnClose(0).
//
// Indexes: baud rate 0-18 (75 ... 128000), parity 0-4 (none, odd, even,
// space, mark), data bits 0-3 (5-8), stop bits 0-1 (one, two), handshake
// 0-3 (none, XON/XOFF, RTS/CTS, DTR/DSR; the last is refused here).
#pragma once

#include "platform/serial/CSerialPort.h"
#include "platform/threading/CThread.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace CommLink {

class clSerial : public Threading::CThread {
public:
    static constexpr std::size_t kInputBuffer = 4096;
    static constexpr std::size_t kOutputBuffer = 2048;
    static constexpr std::size_t kReadChunk = 2047;

    // The device of a zero-based port number; tests map ports to ptys.
    using PortResolver = std::function<std::string(int port)>;

    clSerial();
    ~clSerial() override;

    unsigned long RunThread(Threading::CThreadParams* params) override;
    virtual int Open(int port, int handshake, int baudRate, int parity, int dataBits, int stopBits);
    virtual int Close();
    // 1 only when every byte was written.
    virtual int Send(const std::uint8_t* bytes, std::uint32_t length);
    virtual void ReleasePort();
    virtual void OnReceive(const std::uint8_t* /*bytes*/, std::uint32_t /*length*/) {}
    virtual void OnClose(std::uint32_t code);

    int CreateSerialConnection(int port, int handshake, int baudRate, int parity, int dataBits, int stopBits);
    int SetLineSettings(int baudRate, int parity, int dataBits, int stopBits);
    int SetHandshake(int handshake);
    void PurgeInput();
    void PurgeOutput();

    void SetPortResolver(PortResolver resolver) { m_resolver = std::move(resolver); }
    bool IsBusy() const { return m_starting || m_stopping; }
    // The open port (null when none), for the tests' look at its settings.
    CSerialPort* Port() { return m_port.get(); }
    // The baud rate of an index, 0 for an unknown one.
    static long BaudRateOf(int index);

protected:
    void StopReader();

private:
    void Wake();
    bool OnReaderThread() const;

    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_starting{false};
    std::unique_ptr<CSerialPort> m_port;
    std::mutex m_writeLock;
    PortResolver m_resolver;
    int m_wake = -1;
    std::atomic<bool> m_readerKnown{false};
    pthread_t m_reader{};
};

}  // namespace CommLink
