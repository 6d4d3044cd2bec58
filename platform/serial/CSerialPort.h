// One serial port on termios, opened exclusively (O_NOCTTY, TIOCEXCL,
// non-blocking): line settings, handshaking, queue counts, reads without
// waiting, writes, purges and the error status of the line.
//
// Rates outside the standard termios set (7200, 14400, 28800, 128000) are
// set with BOTHER; space and mark parity use CMSPAR. DTR/DSR handshaking
// has no kernel support and is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct termios;

class CSerialPort {
public:
    // Line-status bits of ErrorStatus.
    static constexpr std::uint32_t kLineBroken = 0x0001;   // the other side hung up
    static constexpr std::uint32_t kLineIOError = 0x0002;  // the device reported an error

    enum class Handshake { None, XonXoff, RtsCts, DtrDsr };

    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // 0 on success, else the errno of the failure.
    int Open(const std::string& device, std::size_t inputBuffer, std::size_t outputBuffer);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    const std::string& Device() const { return m_device; }

    // 0 on success. parity is 'N', 'O', 'E', 'S' or 'M'.
    int SetLineSettings(long baudRate, char parity, int dataBits, int stopBits);
    int SetHandshake(Handshake handshake);
    // The settings' bits written into a terminal's settings; false (the
    // settings untouched) for a value without a meaning. A pseudo-terminal
    // keeps only part of them (no character size, no parity enable).
    static bool ComposeLineSettings(termios* settings, char parity, int dataBits, int stopBits);
    static bool ComposeHandshake(termios* settings, Handshake handshake);
    // Why the last call failed, for the trace.
    const std::string& LastErrorText() const { return m_errorText; }

    // Bytes waiting in the input queue (TIOCINQ) and output queue
    // (TIOCOUTQ); 0 when the query fails.
    std::size_t InputCount() const;
    std::size_t OutputCount() const;
    std::size_t OutputBufferSize() const { return m_outputBuffer; }
    void SetOutputBufferSize(std::size_t size) { m_outputBuffer = size; }

    // Reads what is there, at most size bytes; the number read (0 when
    // nothing waits); sets the error status on a failure or a hang-up.
    std::size_t Read(std::uint8_t* buffer, std::size_t size);
    // Writes every byte, waiting while the line is full (at most the time
    // limit); the number written.
    std::size_t Write(const std::uint8_t* bytes, std::size_t length, int timeLimitMs = 10000);
    // The pending error's line-status word, 0 when none; clears it.
    std::uint32_t TakeErrorStatus();
    std::uint32_t PeekErrorStatus() const { return m_errorStatus; }
    int LastErrno() const { return m_lastErrno; }
    void PurgeInput();
    void PurgeOutput();

    // The speed the port is set to (the output rate), -1 when unknown.
    long CurrentBaudRate() const;

private:
    int m_fd = -1;
    std::string m_device;
    std::size_t m_outputBuffer = 0;
    std::uint32_t m_errorStatus = 0;
    int m_lastErrno = 0;
    std::string m_errorText;
};
