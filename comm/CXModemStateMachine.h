// XModem with 128-byte blocks and CRC-16, both sides, driven byte by byte.
//
// Frame: SOH, block number, its complement, 128 data bytes (zero-padded),
// CRC high and low byte (CRC-16/XMODEM over the data). Block numbers start
// at 1 and wrap from 255 to 0.
//
// Receiving (states 0 to 5): block number, complement and CRC errors are
// answered with NAK up to 99 times, then the transfer is cancelled with
// three CAN; a block number more than one ahead of the last cancels at
// once. A good block is held back and delivered when the next new block or
// the end arrives, so a resent block is delivered once. The transfer ends
// at the set number of EOT bytes (3, or 2 for a legacy source upload).
//
// Sending (states 6 and 7): Send waits for the receiver's first byte, then
// sends block 1; each ACK sends the next block and each NAK the same frame
// again, as does another 'C' before block 1 is acknowledged. A short last block is sent and its ACK awaited; then, and when a
// block's read gives no byte at all (a file of a multiple of 128 bytes),
// three EOT bytes 250 ms apart end the transfer; a NAK after them is
// answered with one more EOT, 250 ms after the NAK: a receiver empties its
// input just after it asks, and would lose an EOT that came at once.
//
// Receive runs on the transport's reader thread, Send on the caller's; the
// pauses between EOTs go through the pause function (tests make it quick).
#pragma once

#include "comm/CXModemEventsHandler.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace CommLink {

class CXModemStateMachine {
public:
    static constexpr std::uint8_t kSOH = 0x01;
    static constexpr std::uint8_t kEOT = 0x04;
    static constexpr std::uint8_t kACK = 0x06;
    static constexpr std::uint8_t kNAK = 0x15;
    static constexpr std::uint8_t kCAN = 0x18;
    static constexpr std::uint8_t kCRCRequest = 0x43;
    static constexpr std::uint32_t kBlockSize = 128;
    static constexpr std::uint32_t kFrameSize = kBlockSize + 5;
    static constexpr std::uint16_t kMaxRetries = 99;

    enum State : std::uint32_t {
        kWaitHeader = 0,
        kBlockNumber,
        kBlockComplement,
        kData,
        kCrcHigh,
        kCrcLow,
        kWaitAck,
        kWaitStart,
        // After the EOTs: a receiver that took them for noise (one that
        // wants a quiet line after an EOT) NAKs; it gets one EOT more.
        kEnding,
    };
    static constexpr std::uint16_t kMaxEndingEOTs = 10;
    // The quiet line before each EOT after the first, in milliseconds.
    static constexpr int kEOTPause = 250;

    CXModemStateMachine();
    virtual ~CXModemStateMachine();

    // State 0, blocks and counters 0, the frame zeroed; the held-back data
    // stay.
    void Reset();
    void SetEvents(CXModemEventsHandler* events) { m_events = events; }
    // Starts sending: block 1 goes out at the receiver's first byte.
    int Send();
    // 1, or 0 for no bytes and for an unknown state.
    int Receive(const std::uint8_t* bytes, std::uint32_t length);
    void SetEOTsToEnd(std::uint16_t count) { m_eotsToEnd = count; }
    std::uint16_t GetEOTsToEnd() const { return m_eotsToEnd; }
    // How the machine pauses between the EOTs (default: sleeps).
    void SetPause(std::function<void(int milliseconds)> pause) { m_pause = std::move(pause); }

    std::uint32_t GetState() const { return m_state; }
    std::uint8_t GetCurrentBlock() const { return m_currentBlock; }
    std::uint16_t GetRetries() const { return m_retries; }

    // CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
    static std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t count, std::uint16_t crc = 0);

private:
    int ReceiveByte(std::uint8_t byte);
    void OnWaitHeader(std::uint8_t byte);
    void OnBlockNumber(std::uint8_t byte);
    void OnCrcLow(std::uint8_t byte);
    void OnWaitAck(std::uint8_t byte);
    void SendBlock();
    void SendEnd();
    void Retry();
    void Cancel();
    void Acknowledge();
    void Respond(std::uint8_t byte);

    std::uint32_t m_state = kWaitHeader;
    CXModemEventsHandler* m_events = nullptr;
    std::uint8_t m_lastBlock = 0;
    std::uint8_t m_currentBlock = 0;
    std::uint16_t m_maxRetries = kMaxRetries;
    std::uint16_t m_retries = 0;
    std::uint16_t m_crc = 0;
    std::uint8_t m_frame[kFrameSize] = {};
    std::vector<std::uint8_t> m_heldBack;
    std::uint8_t m_byteCount = 0;
    std::uint16_t m_eotCount = 0;
    std::uint16_t m_eotsToEnd = 3;
    // Sending: the block in the frame was the file's last (a short read).
    bool m_lastFrame = false;
    std::uint16_t m_endingEOTs = 0;
    // Sending: an ACK came since Send (a 'C' before it asks for block 1 again).
    bool m_gotAck = false;
    std::function<void(int)> m_pause;
};

}  // namespace CommLink
