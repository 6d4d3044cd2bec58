#include "ir/CSendOmbusIR.h"

#include "comm/CFileReader.h"
#include "comm/LegacyPause.h"
#include "comm/clTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace IR {

namespace {

constexpr std::uint8_t kAnswerReady = 0xBC;
constexpr std::uint8_t kAnswerCleared = 0xB7;
constexpr std::uint8_t kAnswerBlock = 0xB8;
constexpr unsigned kBlockPause = 250;
constexpr unsigned kCancelPause = 500;

std::uint16_t ByteSum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint16_t>(sum + bytes[i]);
    return sum;
}

}  // namespace

CSendOmbusIR::CSendOmbusIR() : m_watchdog([this](std::uint64_t generation) { OnAnswerTimeout(generation); }) {}

CSendOmbusIR::~CSendOmbusIR() { m_watchdog.Disarm(); }

void CSendOmbusIR::SetConnection(CommLink::COmbusConnection* connection)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_connection = connection;
}

CommLink::COmbusConnection* CSendOmbusIR::ClearConnection()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (GetState() != kIdle) return nullptr;
    CommLink::COmbusConnection* former = m_connection;
    m_connection = nullptr;
    return former;
}

void CSendOmbusIR::SetEvents(CSendOmbusIREvents* events)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_events = events;
}

// ---- sizes and pattern bytes -------------------------------------------------

std::vector<std::uint8_t> CSendOmbusIR::PatternBytes(const CIRPattern& pattern, bool compressed, std::uint8_t* flags)
{
    std::vector<std::uint8_t> bytes;
    *flags = 0;
    if (compressed && pattern.Compress(bytes, flags)) return bytes;
    // Too many distinct times (or no compression): the times as they are.
    *flags = 0;
    bytes.clear();
    bytes.reserve(pattern.GetByteSize());
    for (const std::uint16_t time : pattern.Times()) {
        bytes.push_back(static_cast<std::uint8_t>(time >> 8));
        bytes.push_back(static_cast<std::uint8_t>(time));
    }
    return bytes;
}

std::uint16_t CSendOmbusIR::FunctionSize(const CIRFunction& function, bool compressed)
{
    std::uint32_t size = 2;
    for (const CIRPattern& pattern : function) {
        std::uint8_t flags = 0;
        size += 10 + static_cast<std::uint32_t>(PatternBytes(pattern, compressed, &flags).size());
    }
    return static_cast<std::uint16_t>(size);
}

// ---- the caller's operations -------------------------------------------------

bool CSendOmbusIR::SendIR(const std::string& path, std::uint16_t device)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (GetState() != kIdle) {
        // The send under way goes on; only this call is refused.
        clTrace("Cannot send IR! Something is still sending?\n");
        return false;
    }
    m_stopped = false;
    m_device = device;
    m_lastError.clear();
    if (!m_connection || !m_connection->AutoBaud()) {
        Fail("Failed on AutoBaud!\n");
        return false;
    }
    if (m_usePassThru && !m_connection->EnablePassThru(device, true)) {
        Fail("Failed to enable passthru!\n");
        return false;
    }
    m_patternBytes.reserve(2048);
    m_clearMemoryFirst = true;
    CommLink::CFileReader reader;
    if (!reader.Open(path)) {
        Fail("Failed to open IR file!");
        return false;
    }
    m_codeSet.Clear();
    const bool read = m_codeSet.Read(reader, false);
    reader.Close();
    if (!read) {
        Fail("Failed to read IR file! Corrupt?");
        return false;
    }
    m_functions.clear();
    for (const auto& [channel, function] : m_codeSet)
        if (function.GetPatternCount() > 0) m_functions.push_back(&function);
    if (m_functions.empty()) {
        Fail("The IR file holds no functions!");
        return false;
    }
    m_function = 0;
    m_pattern = 0;
    return Start();
}

void CSendOmbusIR::Cancel()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (GetState() == kIdle) return;
        m_stopped = true;
        Disarm();
        ChangeState(kCancelled);
    }
    CommLink::LegacyPause(kCancelPause);
}

void CSendOmbusIR::OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void*)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_stopped || m_awaited == 0 || !bytes) return;
    m_answerSeen = std::memchr(bytes, m_awaited, length) != nullptr;
    Disarm();
    switch (GetState()) {
    case kCompressionCheck: ChangeState(kCompressionAnswered); break;
    case kClearMemory: ChangeState(kMemoryCleared); break;
    case kFreeSpaceRequest: ChangeState(kFreeSpaceAnswered); break;
    case kFunctionBlock: ChangeState(kFunctionBlockAnswered); break;
    case kPatternChunk: ChangeState(kChunkAnswered); break;
    case kChecksum: ChangeState(kChecksumAnswered); break;
    default: break;
    }
}

// ---- helpers -------------------------------------------------------------------

void CSendOmbusIR::Fail(const std::string& text)
{
    clTrace("%s%s", text.c_str(), !text.empty() && text.back() == '\n' ? "" : "\n");
    m_lastError = text;
    m_stopped = true;
    Disarm();
    // Pass-through is left and the sender is idle again before the failure
    // is reported, as before a completion: whoever hears of it may send anew.
    ChangeState(kFailed);
    if (m_events) m_events->OnSendFailed(text.c_str());
}

void CSendOmbusIR::Report(const std::string& text)
{
    clTrace("%s\n", text.c_str());
    if (m_events) m_events->OnSendProgress(text.c_str(), std::min(m_bytesDone, m_bytesTotal), m_bytesTotal);
}

void CSendOmbusIR::Arm(std::uint8_t answer)
{
    m_awaited = answer;
    m_answerSeen = false;
    m_watchdog.Arm(m_answerTimeout);
}

void CSendOmbusIR::Disarm()
{
    m_awaited = 0;
    m_watchdog.Disarm();
}

void CSendOmbusIR::OnAnswerTimeout(std::uint64_t generation)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // An answer (or a new wait) came first.
    if (generation != m_watchdog.Generation() || m_awaited == 0 || m_stopped) return;
    Fail("No answer from the device!");
}

bool CSendOmbusIR::SendBytes(const std::uint8_t* bytes, std::uint32_t length)
{
    return m_connection && m_connection->Send(bytes, length);
}

bool CSendOmbusIR::LeavePassThru() { return m_connection && m_connection->EnablePassThru(m_device, false); }

// ---- the states ------------------------------------------------------------------

void CSendOmbusIR::OnCompressionCheck()
{
    if (m_stopped) return;
    m_compressionSupported = false;
    Arm(kAnswerReady);
    const std::uint8_t command[] = {0xAF, 0xE0, 0x17, 0x00, 0x00, 0x00};
    if (!SendBytes(command, sizeof command)) Fail("Failed on Compression support check!");
}

void CSendOmbusIR::OnCompressionAnswered()
{
    if (m_stopped) return;
    m_compressionSupported = m_answerSeen;
    m_bytesDone = 0;
    std::uint32_t total = 0;
    for (const CIRFunction* function : m_functions) total += FunctionSize(*function, m_compressionSupported);
    m_bytesTotal = static_cast<std::uint16_t>(total);
    ChangeState(kClearMemory);
}

void CSendOmbusIR::OnClearMemory()
{
    if (m_stopped) return;
    if (!m_clearMemoryFirst) {
        ChangeState(kFreeSpaceRequest);
        return;
    }
    m_clearMemoryFirst = false;
    clTrace("Clearing Memory...\n");
    if (m_events) m_events->OnSendProgress("Clearing Memory...", 0, 0);
    Arm(kAnswerCleared);
    const std::uint8_t command[] = {0xAF, 0xE0, 0x14, 0x43, 0x4C, 0x52};
    if (!SendBytes(command, sizeof command)) Fail("Failed to Clear Memory!");
}

void CSendOmbusIR::OnMemoryCleared()
{
    if (m_stopped) return;
    if (!m_answerSeen) {
        Fail("Failed on clear memory!");
        return;
    }
    CommLink::LegacyPause(kBlockPause);
    ChangeState(kFreeSpaceRequest);
}

void CSendOmbusIR::OnFreeSpaceRequest()
{
    if (m_stopped) return;
    m_functionSize = FunctionSize(CurrentFunction(), m_compressionSupported);
    Report("Requesting Free Space...");
    Arm(kAnswerReady);
    const std::uint8_t command[] = {0xAF,
                                    0xE0,
                                    0x10,
                                    FunctionNumber(),
                                    static_cast<std::uint8_t>(m_functionSize >> 8),
                                    static_cast<std::uint8_t>(m_functionSize)};
    if (!SendBytes(command, sizeof command)) Fail("Failed to get free space!");
}

void CSendOmbusIR::OnFreeSpaceAnswered()
{
    if (m_stopped) return;
    if (m_answerSeen)
        ChangeState(kFunctionBlock);
    else
        Fail("There is not enough free space!");
}

void CSendOmbusIR::OnFunctionBlock()
{
    if (m_stopped) return;
    const auto patternsLess1 = static_cast<std::uint8_t>(CurrentFunction().GetPatternCount() - 1);
    const std::uint8_t block[] = {0xAF,
                                  0xE0,
                                  0x11,
                                  FunctionNumber(),
                                  static_cast<std::uint8_t>(m_functionSize >> 8),
                                  static_cast<std::uint8_t>(m_functionSize),
                                  patternsLess1};
    m_checksum = patternsLess1;
    m_bytesDone = static_cast<std::uint16_t>(m_bytesDone + 7);
    char text[64];
    std::snprintf(text, sizeof text, "Sending IR Function %d", static_cast<int>(CurrentFunction().GetNumber()));
    m_progressText = text;
    Report(m_progressText);
    m_pattern = 0;
    Arm(kAnswerBlock);
    if (!SendBytes(block, sizeof block)) Fail("Failed to send initial function block!");
}

void CSendOmbusIR::OnFunctionBlockAnswered()
{
    if (m_stopped) return;
    if (m_answerSeen)
        ChangeState(kPatternHeader);
    else
        Fail("Master failed to respond to initial block!\n");
}

void CSendOmbusIR::OnPatternHeader()
{
    if (m_stopped) return;
    const CIRFunction& function = CurrentFunction();
    if (m_pattern >= function.GetPatternCount()) {
        ChangeState(kChecksum);
        return;
    }
    const CIRPattern& pattern = function.Patterns()[m_pattern];
    std::uint8_t flags = 0;
    m_patternBytes = PatternBytes(pattern, m_compressionSupported, &flags);
    const auto blockLength = static_cast<std::uint16_t>(m_patternBytes.size() + 10);
    const std::uint8_t header[10] = {static_cast<std::uint8_t>(blockLength >> 8),
                                     static_cast<std::uint8_t>(blockLength),
                                     static_cast<std::uint8_t>(pattern.GetCarrierFrequency() >> 8),
                                     static_cast<std::uint8_t>(pattern.GetCarrierFrequency()),
                                     static_cast<std::uint8_t>(pattern.GetRepeatStart() >> 8),
                                     static_cast<std::uint8_t>(pattern.GetRepeatStart()),
                                     static_cast<std::uint8_t>(pattern.GetRepeatEnd() >> 8),
                                     static_cast<std::uint8_t>(pattern.GetRepeatEnd()),
                                     flags,
                                     static_cast<std::uint8_t>(pattern.GetRepeatCount())};
    m_checksum = static_cast<std::uint16_t>(m_checksum + ByteSum(header, sizeof header) +
                                            ByteSum(m_patternBytes.data(), m_patternBytes.size()));
    m_bytesDone = static_cast<std::uint16_t>(m_bytesDone + 10);
    Report(m_progressText);
    if (!SendBytes(header, sizeof header)) {
        Fail("Failed to send initial pattern block!");
        return;
    }
    CommLink::LegacyPause(kBlockPause);
    const std::size_t length = m_patternBytes.size();
    m_chunkCount = static_cast<std::uint16_t>(length / kChunkSize + (length % kChunkSize ? 1 : 0));
    m_lastChunkSize = static_cast<std::uint16_t>(length % kChunkSize ? length % kChunkSize : kChunkSize);
    m_chunkIndex = 0;
    m_nextChunk = 0;
    if (m_chunkCount == 0) {
        // A pattern without data has no chunk: on to the next pattern.
        ++m_pattern;
        ChangeState(kPatternHeader);
        return;
    }
    ChangeState(kPatternChunk);
}

void CSendOmbusIR::OnPatternChunk()
{
    if (m_stopped) return;
    const bool last = m_chunkIndex + 1 == m_chunkCount;
    const std::uint32_t length = last ? m_lastChunkSize : kChunkSize;
    m_bytesDone = static_cast<std::uint16_t>(m_bytesDone + length);
    Report(m_progressText);
    if (!last) Arm(kAnswerBlock);
    if (!SendBytes(m_patternBytes.data() + m_nextChunk, length)) {
        Fail("Failed to send pattern block!");
        return;
    }
    if (!last) return;
    ++m_pattern;
    ChangeState(m_pattern < CurrentFunction().GetPatternCount() ? kPatternHeader : kChecksum);
}

void CSendOmbusIR::OnChunkAnswered()
{
    if (m_stopped) return;
    char text[96];
    if (!m_answerSeen) {
        std::snprintf(text, sizeof text, "Master failed to acknowledge IR block #%d!\n", m_chunkIndex);
        Fail(text);
        return;
    }
    clTrace("Master acknowledged IR block #%d!\n", m_chunkIndex);
    m_nextChunk += kChunkSize;
    ++m_chunkIndex;
    ChangeState(kPatternChunk);
}

void CSendOmbusIR::OnChecksum()
{
    if (m_stopped) return;
    if (m_checksumAwaitedAgain) {
        // A delivery without the answer: the checksum stays sent, the next one decides.
        m_checksumAwaitedAgain = false;
        Arm(kAnswerReady);
        return;
    }
    m_checksum = static_cast<std::uint16_t>(~m_checksum);
    Report("Sending Checksum");
    Arm(kAnswerReady);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(m_checksum >> 8), static_cast<std::uint8_t>(m_checksum)};
    if (!SendBytes(bytes, sizeof bytes)) Fail("Failed to send checksum!\n");
}

void CSendOmbusIR::OnChecksumAnswered()
{
    if (m_stopped) return;
    if (!m_answerSeen) {
        m_checksumAwaitedAgain = true;
        ChangeState(kChecksum);
        return;
    }
    ++m_function;
    if (m_function < m_functions.size()) {
        m_pattern = 0;
        ChangeState(kFreeSpaceRequest);
    } else {
        ChangeState(kComplete);
    }
}

void CSendOmbusIR::OnComplete()
{
    if (m_stopped) return;
    if (m_usePassThru && !LeavePassThru()) {
        Fail("Failed to disable pass thru!");
        return;
    }
    ChangeState(kIdle);
    if (m_events) m_events->OnSendComplete();
}

void CSendOmbusIR::OnCancelled()
{
    if (m_usePassThru && !LeavePassThru()) {
        Fail("Failed to disable pass thru!");
        return;
    }
    ChangeState(kIdle);
}

void CSendOmbusIR::OnFailed()
{
    if (m_usePassThru && !LeavePassThru()) clTrace("Failed to disable pass thru!\n");
    ChangeState(kIdle);
}

}  // namespace IR
