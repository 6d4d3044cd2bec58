// Loads an IR code set from an IRL file into an IR device on the legacy
// bus, function by function: the compression check, clearing the device's
// IR memory once, then for each function the free-space request, the
// function block, each pattern's header and its 32-byte data chunks, and
// the checksum, each step confirmed by one answer byte. Over a direct
// connection to a legacy controller it opens and leaves pass-through
// itself; through a master the caller has opened it (use pass-through off).
//
// SendIR, Cancel and the device's bytes (OnHandleData) are serialised by
// the sender's own lock. An answer that does not come within the answer
// time-out ends the send with "No answer from the device!". A SendIR while
// a send is under way is refused (false, traced) and the running send goes on.
#pragma once

#include "comm/CAnswerWatchdog.h"
#include "comm/COmbusConnection.h"
#include "comm/COmbusDataHandler.h"
#include "ir/CHandControl.h"
#include "ir/CSendIRSM.h"
#include "ir/CSendOmbusIREvents.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace IR {

class CSendOmbusIR : public CommLink::COmbusDataHandler, public CSendIRSM {
public:
    static constexpr std::uint32_t kChunkSize = 32;
    static constexpr unsigned kDefaultAnswerTimeout = 10000;

    CSendOmbusIR();
    ~CSendOmbusIR() override;

    void SetConnection(CommLink::COmbusConnection* connection);
    // The former connection; null, keeping it, while a send is under way.
    CommLink::COmbusConnection* ClearConnection();
    void SetEvents(CSendOmbusIREvents* events);
    void SetUsePassThru(bool use) { m_usePassThru = use; }
    // How long an armed answer is waited for (tests shorten it).
    void SetAnswerTimeout(unsigned milliseconds) { m_answerTimeout = milliseconds; }

    // True when the send has started; the rest runs on the answers.
    bool SendIR(const std::string& path, std::uint16_t device);
    // Stops a send under way (leaving pass-through when used), then waits 500 ms.
    void Cancel();
    bool IsIdle() const { return GetState() == kIdle; }
    const std::string& GetLastError() const { return m_lastError; }

    void OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void* extra) override;

    // The function's size as announced to the device: 2, 10 per pattern and
    // the data bytes as they will be sent.
    static std::uint16_t FunctionSize(const CIRFunction& function, bool compressed);
    // The pattern's data as sent and its compression flags.
    static std::vector<std::uint8_t> PatternBytes(const CIRPattern& pattern, bool compressed, std::uint8_t* flags);

protected:
    void OnCompressionCheck() override;
    void OnCompressionAnswered() override;
    void OnClearMemory() override;
    void OnMemoryCleared() override;
    void OnFreeSpaceRequest() override;
    void OnFreeSpaceAnswered() override;
    void OnFunctionBlock() override;
    void OnFunctionBlockAnswered() override;
    void OnPatternHeader() override;
    void OnPatternChunk() override;
    void OnChunkAnswered() override;
    void OnChecksum() override;
    void OnChecksumAnswered() override;
    void OnComplete() override;
    void OnCancelled() override;
    void OnFailed() override;

private:
    void Fail(const std::string& text);
    void Report(const std::string& text);
    void Arm(std::uint8_t answer);
    void Disarm();
    bool SendBytes(const std::uint8_t* bytes, std::uint32_t length);
    bool LeavePassThru();
    const CIRFunction& CurrentFunction() const { return *m_functions[m_function]; }
    std::uint8_t FunctionNumber() const { return static_cast<std::uint8_t>(CurrentFunction().GetNumber()); }
    void OnAnswerTimeout(std::uint64_t generation);

    std::recursive_mutex m_lock;
    CommLink::COmbusConnection* m_connection = nullptr;
    std::string m_lastError;
    std::string m_progressText;
    std::uint8_t m_awaited = 0;
    bool m_answerSeen = false;
    bool m_compressionSupported = false;
    bool m_clearMemoryFirst = false;
    bool m_checksumAwaitedAgain = false;
    CHandControl m_codeSet;
    std::vector<const CIRFunction*> m_functions;  // those with patterns, in channel order
    std::size_t m_function = 0;
    std::size_t m_pattern = 0;
    std::uint16_t m_functionSize = 0;
    std::uint16_t m_device = 0;
    std::uint16_t m_checksum = 0;
    std::uint16_t m_bytesDone = 0;
    std::uint16_t m_bytesTotal = 0;
    std::vector<std::uint8_t> m_patternBytes;
    std::uint16_t m_chunkCount = 0;
    std::uint16_t m_lastChunkSize = 0;
    std::uint16_t m_chunkIndex = 0;
    std::size_t m_nextChunk = 0;
    CSendOmbusIREvents* m_events = nullptr;
    std::atomic<bool> m_stopped{false};
    bool m_usePassThru = true;
    std::atomic<unsigned> m_answerTimeout{kDefaultAnswerTimeout};
    // Last: it ends (and its thread stops calling in) before the rest goes.
    CommLink::CAnswerWatchdog m_watchdog;
};

}  // namespace IR
