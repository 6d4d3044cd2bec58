/*
 * Sends the version and memory commands on the caller's thread and picks their answers out of the
 * incoming bytes on the delivering thread. The two sides meet in the pending flags: a command
 * raises its flag, sends and pauses in a loop, and ProcessIncoming() drops the flag once the
 * answer is complete. The receive buffer and the version text are guarded by m_bufferLock, which
 * is not held during a pause, so bytes can be taken in meanwhile.
 */
#include "comm/CFileTransferCommon.h"

#include "comm/LegacyPause.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"

#include <algorithm>

namespace CommLink {

namespace {

constexpr std::uint8_t kMemoryMarker = 0xF0;
// The marker, four size bytes, the check byte and at least one more.
constexpr std::size_t kMemoryAnswerSize = 7;

}  // namespace

bool CFileTransferCommon::SendVersionCommand(std::uint16_t fromDevice, std::uint16_t fromSystem, int toDevice,
                                             int toSystem)
{
    clTrace("Sending Version Cmd...\n");
    // Raised before the first send, since an answer arriving while the flag is down would not be
    // claimed.
    m_bVersionResponsePending = true;
    for (int i = 0; i < kVersionTries && m_bVersionResponsePending; ++i) {
        // A target device without a system gets the sender's: toDevice 5, toSystem -1 and
        // fromSystem 1 address device 5 on system 1.
        const bool sent =
            toDevice >= 0
                ? CommonSend("VER\r", static_cast<std::uint16_t>(toDevice),
                             static_cast<std::uint16_t>(toSystem >= 0 ? toSystem : fromSystem), fromDevice, fromSystem)
                : CommonSend("VER\r", fromDevice, fromSystem);
        if (!sent) break;
        LegacyPause(kVersionPause);
    }
    // Dropped even without an answer, so that later device bytes are not taken for version text.
    m_bVersionResponsePending = false;
    return true;
}

bool CFileTransferCommon::SendMemoryCommand(std::uint16_t fromDevice, std::uint16_t fromSystem)
{
    clTrace("Sending Memory Cmd...\n");
    {
        // Bytes left from an earlier, incomplete answer must go before the flag rises, or their
        // marker could be matched first.
        std::lock_guard<std::mutex> lock(m_bufferLock);
        m_ReceiveBuffer.clear();
    }
    m_bMemoryResponsePending = true;
    for (int i = 0; i < kMemoryTries && m_bMemoryResponsePending; ++i) {
        if (!CommonSend("*!09!\r\n", fromDevice, fromSystem)) break;
        LegacyPause(kMemoryPause);
    }
    // exchange() reads and drops the flag in one step; true means that no answer with a matching
    // check byte came in, or that a send failed before one did.
    if (m_bMemoryResponsePending.exchange(false)) {
        ReportError("Failed to receive memory response!");
        return false;
    }
    if (m_dwMemorySize >= m_dwRequiredSize) return true;
    ReportError("The device does not have enough memory!");
    return false;
}

void CFileTransferCommon::ProcessIncoming(const std::uint8_t* bytes, std::uint32_t length, bool* consumed)
{
    bool taken = false;
    std::lock_guard<std::mutex> lock(m_bufferLock);
    // A pending memory answer takes precedence: while both flags are up, the bytes go to the
    // memory buffer and none to the version text.
    if (!m_bMemoryResponsePending) {
        if (m_bVersionResponsePending) {
            taken = true;
            for (std::uint32_t i = 0; i < length; ++i) {
                // CR or LF ends the text. What follows it in the same block is dropped, though the
                // whole block is reported as consumed.
                if (bytes[i] == 0x0D || bytes[i] == 0x0A) {
                    m_bVersionResponsePending = false;
                    break;
                }
                m_VersionText.push_back(bytes[i]);
            }
        }
        if (consumed) *consumed = taken;
        return;
    }
    if (consumed) *consumed = true;
    m_ReceiveBuffer.insert(m_ReceiveBuffer.end(), bytes, bytes + length);
    const auto marker = std::find(m_ReceiveBuffer.begin(), m_ReceiveBuffer.end(), kMemoryMarker);
    // An answer may arrive in pieces; the bytes stay buffered and the flag stays up until seven
    // bytes from the marker on are there.
    if (marker == m_ReceiveBuffer.end() ||
        static_cast<std::size_t>(m_ReceiveBuffer.end() - marker) < kMemoryAnswerSize)
        return;
    const std::uint8_t* answer = &*marker;
    const std::uint32_t size = ReadBE32(answer + 1);
    // The check byte is the sum of the four size bytes modulo 256: F0 00 01 00 00 01 gives size
    // 65536 and check 1.
    const std::uint8_t check = static_cast<std::uint8_t>(answer[1] + answer[2] + answer[3] + answer[4]);
    m_dwMemorySize = size;
    clTrace("ProcessIncoming()-m_dwMemorySize=%5d\n", static_cast<int>(size));
    // The size is stored before the flag drops, so the waiting thread finds it once it sees the
    // flag down. On a mismatch the flag stays up and the next try can bring a new answer.
    if (check == answer[5]) m_bMemoryResponsePending = false;
    m_ReceiveBuffer.clear();
}

std::vector<std::uint8_t> CFileTransferCommon::GetVersionText() const
{
    std::lock_guard<std::mutex> lock(m_bufferLock);
    return m_VersionText;
}

}  // namespace CommLink
