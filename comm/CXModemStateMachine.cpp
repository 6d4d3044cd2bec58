#include "comm/CXModemStateMachine.h"

#include "comm/clTrace.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace CommLink {

CXModemStateMachine::CXModemStateMachine()
    : m_pause([](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); })
{
    m_heldBack.reserve(kBlockSize);
}

CXModemStateMachine::~CXModemStateMachine() = default;

std::uint16_t CXModemStateMachine::Crc16(const std::uint8_t* bytes, std::size_t count, std::uint16_t crc)
{
    for (std::size_t i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

void CXModemStateMachine::Reset()
{
    m_state = kWaitHeader;
    m_currentBlock = 0;
    m_lastBlock = 0;
    m_retries = 0;
    m_crc = 0;
    m_byteCount = 0;
    m_eotCount = 0;
    m_lastFrame = false;
    std::memset(m_frame, 0, sizeof m_frame);
}

int CXModemStateMachine::Send()
{
    clTraceWrite("CXModemStateMachine-Send()\n");
    Reset();
    m_currentBlock = 1;
    m_state = kWaitStart;
    m_gotAck = false;
    return 1;
}

int CXModemStateMachine::Receive(const std::uint8_t* bytes, std::uint32_t length)
{
    clTrace(" CXModemStateMachine::Receive()-dwLen=%5d  m_eState=%5d\n", static_cast<int>(length),
            static_cast<int>(m_state));
    if (length == 0 || !bytes) return 0;
    for (std::uint32_t i = 0; i < length; ++i)
        if (!ReceiveByte(bytes[i])) return 0;
    return 1;
}

void CXModemStateMachine::Respond(std::uint8_t byte)
{
    if (m_events) m_events->OnXModemResponse(byte);
}

void CXModemStateMachine::Acknowledge()
{
    clTraceWrite("XModemStateMachine: Acknowledging... Sending XModem ACK\n");
    Respond(kACK);
}

void CXModemStateMachine::Cancel()
{
    clTraceWrite("XModemStateMachine: Cancelling...\n");
    for (int i = 0; i < 3; ++i) Respond(kCAN);
    m_heldBack.clear();
    Reset();
}

void CXModemStateMachine::Retry()
{
    if (m_retries < m_maxRetries) {
        clTraceWrite("XModemStateMachine: Retrying...Sending XModem NAK\n");
        Respond(kNAK);
        ++m_retries;
        m_state = kWaitHeader;
        return;
    }
    clTraceWrite("XModemStateMachine: Max retries reached\n");
    Cancel();
}

int CXModemStateMachine::ReceiveByte(std::uint8_t byte)
{
    switch (m_state) {
    case kWaitHeader: OnWaitHeader(byte); return 1;
    case kBlockNumber: OnBlockNumber(byte); return 1;
    case kBlockComplement:
        if (byte == static_cast<std::uint8_t>(255 - m_currentBlock)) {
            clTraceWrite("XModemStateMachine: Block number is valid (1 byte removed).\n");
            m_state = kData;
        } else {
            clTraceWrite("XModemStateMachine: Block number is not valid! Attempting to Retry.\n");
            Retry();
        }
        return 1;
    case kData:
        m_frame[3 + m_byteCount] = byte;
        m_crc = Crc16(&byte, 1, m_crc);
        if (++m_byteCount == kBlockSize) m_state = kCrcHigh;
        return 1;
    case kCrcHigh:
        if (byte == (m_crc >> 8)) {
            clTraceWrite("XModemStateMachine: CRC1 is good (1 byte removed)\n");
            m_state = kCrcLow;
        } else {
            clTraceWrite("XModemStateMachine: CRC1 is not valid! Attempting to Retry!\n");
            Retry();
        }
        return 1;
    case kCrcLow: OnCrcLow(byte); return 1;
    case kWaitAck: OnWaitAck(byte); return 1;
    case kWaitStart:
        clTraceWrite("CXModemStateMachine - Got C...\n");
        SendBlock();
        // The same byte is looked at again while waiting for the answer
        // (a 'C' there asks for block 1 once more: not this one).
        if (m_state == kWaitAck && byte != kCRCRequest) OnWaitAck(byte);
        return 1;
    case kEnding:
        if (byte == kNAK && m_endingEOTs < kMaxEndingEOTs) {
            if (m_events && !m_events->OnXModemEndAskedAgain()) return 1;
            ++m_endingEOTs;
            clTraceWrite("CXModemStateMachine - Got Nak after EOT, sending EOT...\n");
            m_pause(kEOTPause);
            Respond(kEOT);
            return 1;
        }
        m_state = kWaitHeader;
        if (byte == kACK && m_events) m_events->OnXModemEndAcknowledged();
        if (byte != kACK && byte != kNAK) OnWaitHeader(byte);
        return 1;
    default:
        clTraceWrite("XModemStateMachine: Unknown statemachine state!\n");
        Cancel();
        return 0;
    }
}

void CXModemStateMachine::OnWaitHeader(std::uint8_t byte)
{
    switch (byte) {
    case kSOH:
        clTraceWrite("XModemStateMachine: got SOH (1 byte removed)!\n");
        m_byteCount = 0;
        m_crc = 0;
        m_eotCount = 0;
        std::memset(m_frame, 0, sizeof m_frame);
        m_currentBlock = 0;
        m_state = kBlockNumber;
        return;
    case kEOT:
        clTraceWrite("XModemStateMachine: got EOT (1 byte removed)!\n");
        if (++m_eotCount < m_eotsToEnd) return;
        Acknowledge();
        if (!m_heldBack.empty()) {
            const std::vector<std::uint8_t> last = std::move(m_heldBack);
            m_heldBack.clear();
            if (m_events) m_events->OnXModemData(last.data(), static_cast<std::uint32_t>(last.size()));
        }
        if (m_events) m_events->OnXModemComplete();
        Reset();
        return;
    case kCAN:
        clTraceWrite("XModemStateMachine: got Cancel (1 byte removed)!\n");
        Acknowledge();
        Reset();
        return;
    default: clTrace("XModemStateMachine: ignoring byte %d\n", byte); return;
    }
}

void CXModemStateMachine::OnBlockNumber(std::uint8_t byte)
{
    const std::uint8_t n = byte;
    const std::uint8_t last = m_lastBlock;
    if (n == last) {
        clTrace("XModemStateMachine: Block %d resent!\n", n);
    } else if ((last == 255 && n != 0) || (last != 255 && n > last + 1)) {
        clTrace("XModemStateMachine: Block Sync Error! This block %d - Last block %d\n", n, last);
        Cancel();
        return;
    } else {
        clTrace("XModemStateMachine: Processing block number #%d (1 byte removed)\n", n);
    }
    m_currentBlock = n;
    m_state = kBlockComplement;
}

void CXModemStateMachine::OnCrcLow(std::uint8_t byte)
{
    if (byte != (m_crc & 0xFF)) {
        clTraceWrite("XModemStateMachine: CRC2 is not valid! Attempting to Retry!\n");
        Retry();
        return;
    }
    clTraceWrite("XModemStateMachine: CRC2 is good (1 byte removed)\n");
    const std::uint8_t n = m_currentBlock;
    if (n != m_lastBlock && !m_heldBack.empty()) {
        clTrace("XModemStateMachine: Dispatching last good XModem block %d\n", m_lastBlock);
        const std::vector<std::uint8_t> previous = std::move(m_heldBack);
        m_heldBack.clear();
        if (m_events) m_events->OnXModemData(previous.data(), static_cast<std::uint32_t>(previous.size()));
    }
    // A resent block replaces the held-back copy of itself.
    m_heldBack.assign(m_frame + 3, m_frame + 3 + kBlockSize);
    Acknowledge();
    Reset();
    m_currentBlock = n;
    m_lastBlock = n;
}

void CXModemStateMachine::SendBlock()
{
    const std::uint8_t n = m_currentBlock;
    std::memset(m_frame, 0, sizeof m_frame);
    m_frame[0] = kSOH;
    m_frame[1] = n;
    m_frame[2] = static_cast<std::uint8_t>(255 - n);
    clTrace("CXModemStateMachine - Prepping block #%d...\n", n);
    std::uint32_t got = 0;
    const bool full = m_events && m_events->OnXModemReadBlock(n, m_frame + 3, kBlockSize, got);
    // Nothing left to read: the file ended with the last full block, which
    // is acknowledged already. No frame of zeros, only the end.
    if (!full && got == 0) {
        SendEnd();
        return;
    }
    const std::uint16_t crc = Crc16(m_frame + 3, kBlockSize);
    m_frame[131] = static_cast<std::uint8_t>(crc >> 8);
    m_frame[132] = static_cast<std::uint8_t>(crc & 0xFF);
    m_state = kWaitAck;
    // A short block is the last: the end follows its acknowledgement.
    m_lastFrame = !full;
    clTrace("CXModemStateMachine - Sending block #%d...\n", n);
    if (m_events) m_events->OnXModemSendBlock(m_frame, kFrameSize);
}

void CXModemStateMachine::SendEnd()
{
    Reset();
    clTraceWrite("CXModemStateMachine - Sending EOT...\n");
    Respond(kEOT);
    m_pause(kEOTPause);
    Respond(kEOT);
    m_pause(kEOTPause);
    Respond(kEOT);
    m_state = kEnding;
    m_endingEOTs = 0;
    if (m_events) m_events->OnXModemComplete();
}

void CXModemStateMachine::OnWaitAck(std::uint8_t byte)
{
    clTraceWrite("CXModemStateMachine - Waiting for Ack...\n");
    switch (byte) {
    case kACK:
        clTraceWrite("CXModemStateMachine - Got Ack...\n");
        m_gotAck = true;
        if (m_lastFrame) {
            SendEnd();
            return;
        }
        ++m_currentBlock;
        SendBlock();
        return;
    case kNAK:
        clTraceWrite("CXModemStateMachine - Got Nak...\n");
        if (m_events) m_events->OnXModemSendBlock(m_frame, kFrameSize);
        return;
    case kCAN:
        clTraceWrite("CXModemStateMachine - Got Cancel...\n");
        Reset();
        return;
    case kCRCRequest:
        // The receiver asks again for the first block: it never got it (a
        // receiver that empties its input after asking loses a block sent
        // at once).
        if (!m_gotAck && m_currentBlock == 1) {
            clTraceWrite("CXModemStateMachine - Got C again, resending block #1...\n");
            if (m_events) m_events->OnXModemSendBlock(m_frame, kFrameSize);
            return;
        }
        clTrace("CXModemStateMachine - ignoring byte %d\n", byte);
        return;
    default: clTrace("CXModemStateMachine - ignoring byte %d\n", byte); return;
    }
}

}  // namespace CommLink
