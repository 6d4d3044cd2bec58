/*
 * Receives learned functions as a byte-driven state machine: each block is appended to a buffer,
 * and the current state's handler consumes what it can and moves on. A handler that runs out of
 * bytes returns without changing state, and the next block enters it again. Every function runs
 * through start byte, number, length, body and checksum, then is kept or asked for again. A
 * watchdog, re-armed by each accepted block, ends a silent receive. One recursive lock guards the
 * state, because handlers and subscribers call back into the object.
 */
#include "ir/CReceiveOmbusIR.h"

#include "comm/LegacyPause.h"
#include "comm/clTrace.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

namespace IR {

namespace {

// The device sends 0x01 ahead of each function and 0x18 after the last. The receiver answers 0x06
// or 0x15, and sends 0x18 itself to stop the transfer.
constexpr std::uint8_t kFunctionStartByte = 0x01;
constexpr std::uint8_t kAckByte = 0x06;
constexpr std::uint8_t kNakByte = 0x15;
constexpr std::uint8_t kEndByte = 0x18;

// Indexed by result code, so the order of the texts must follow the codes.
const char* const kResultTexts[] = {"Success",
                                    "Unexpected error",
                                    "Query timed out",
                                    "Transfer canceled by user",
                                    "Invalid total function bytes",
                                    "Error allocating function bytes",
                                    "Invalid Checksum",
                                    "Invalid function start",
                                    "Buffer overrun",
                                    "Error registering data handler",
                                    "Receive process aborted",
                                    "Disconnected"};

// These ranges rest on the order of EState: 2 is function start, 9 is NAK and 1 is start. A state
// inserted among them shifts the limits.
bool TakesData(std::uint8_t state) { return state >= 2 && state <= 9; }
bool IsReceiving(std::uint8_t state) { return state >= 1 && state <= 9; }

// The state that new bytes lead to, by the state they arrive in.
std::uint8_t StateForData(std::uint8_t state)
{
    switch (state) {
    case CReceiveIRSM::kFunctionNumberAwaited: return CReceiveIRSM::kFunctionNumber;
    // After an answer the machine rests in ACK or NAK, so the next bytes have to begin a function
    // or end the transfer.
    case CReceiveIRSM::kAck:
    case CReceiveIRSM::kNak: return CReceiveIRSM::kFunctionStart;
    // The same state is entered again, so its handler goes on where the previous block ran out.
    default: return state;
    }
}

}  // namespace

const char* CReceiveOmbusIR::ResultText(std::int32_t code)
{
    return code >= 0 && code < kResultCount ? kResultTexts[code] : "Unexpected error";
}

CReceiveOmbusIR::CReceiveOmbusIR() : m_watchdog([this](std::uint64_t generation) { OnSilence(generation); }) {}

// The watchdog's callback uses this object, so it is disarmed before the members go.
CReceiveOmbusIR::~CReceiveOmbusIR() { m_watchdog.Disarm(); }

void CReceiveOmbusIR::SetConnection(CommLink::COmbusConnection* connection)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_connection = connection;
}

CommLink::COmbusConnection* CReceiveOmbusIR::ClearConnection()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (GetState() != kIdle) {
        // The result is set before the state changes, because OnFailed turns it into the text for
        // the subscribers. Going straight to failed skips stop, so no stop byte is sent on a
        // connection being given up.
        m_result = kDisconnected;
        ChangeState(kFailed);
    }
    CommLink::COmbusConnection* former = m_connection;
    m_connection = nullptr;
    return former;
}

HRESULT CReceiveOmbusIR::Subscribe(CReceiveOmbusIREvents* events)
{
    if (!events) return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Entries are switched on and off but not removed, so subscribing twice keeps a single entry
    // and each event arrives once.
    for (auto& entry : m_subscribers)
        if (entry.first == events) {
            entry.second = true;
            return S_OK;
        }
    try {
        m_subscribers.emplace_back(events, true);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CReceiveOmbusIR::Unsubscribe(CReceiveOmbusIREvents* events)
{
    if (!events) return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto& entry : m_subscribers)
        if (entry.first == events) {
            entry.second = false;
            return S_OK;
        }
    // An unknown subscriber is not an error: S_FALSE is still a success code.
    return S_FALSE;
}

void CReceiveOmbusIR::StartReceive()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (GetState() == kIdle) Start();
}

void CReceiveOmbusIR::OnTimeout()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_result = kTimedOutResult;
    if (IsReceiving(GetState())) ChangeState(kTimedOut);
}

void CReceiveOmbusIR::Cancel()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_result = kCanceled;
    if (IsReceiving(GetState())) ChangeState(kStop);
}

void CReceiveOmbusIR::OnSilence(std::uint64_t generation)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A time-out may have been waiting for the lock while new bytes re-armed the watchdog. Its
    // generation is then out of date and it is ignored.
    if (generation != m_watchdog.Generation() || !IsReceiving(GetState())) return;
    OnTimeout();
}

void CReceiveOmbusIR::OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void*)
{
    if (!bytes || length == 0) return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!TakesData(GetState())) {
        clTrace("CReceiveOmbusIR: Incoming data in an unexected state!\n");
        return;
    }
    // The time-out measures silence between blocks, not the length of the whole receive.
    m_watchdog.Arm(m_silenceTimeout);
    m_bytesReceived += static_cast<std::int32_t>(length);
    ReportStatus();
    // The bytes already read are of no more use: the buffer holds only what is unread.
    if (m_readPosition > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_readPosition));
        m_readPosition = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + length);
    if (HasUnread()) {
        ChangeState(StateForData(GetState()));
    } else {
        m_result = kOverrun;
        ChangeState(kStop);
    }
}

// ---- helpers ----------------------------------------------------------------------

bool CReceiveOmbusIR::ReadWord(std::uint16_t* value, bool* highRead)
{
    // A word may be split between two blocks, so the high byte is kept in the value and remembered
    // by the flag. If 01 ends a block, this returns false with 0x0100 stored; 2C at the head of
    // the next block completes 0x012C = 300. The flag stays set after a full word and must be
    // cleared before the next function.
    if (!*highRead) {
        if (!HasUnread()) return false;
        *value = static_cast<std::uint16_t>(m_buffer[m_readPosition++] << 8);
        *highRead = true;
    }
    if (!HasUnread()) return false;
    *value = static_cast<std::uint16_t>(*value | m_buffer[m_readPosition++]);
    return true;
}

void CReceiveOmbusIR::SendByte(std::uint8_t byte)
{
    if (m_connection) m_connection->Send(&byte, 1);
}

template <class Call>
void CReceiveOmbusIR::Notify(Call call)
{
    // A copy: a subscriber may subscribe or unsubscribe from its call.
    const auto subscribers = m_subscribers;
    for (const auto& [events, active] : subscribers) {
        if (!active) continue;
        // An exception from one subscriber is held here, so the others are still told and the
        // state machine is not torn out of its step.
        try {
            call(events);
        } catch (...) {
            clTrace("CReceiveOmbusIR : Encountered exception when notifying subscriber! \n");
        }
    }
}

void CReceiveOmbusIR::ReportStatus()
{
    std::string text = "Receiving IR data";
    // Until a function number has been read, subscribers get -1 and the general text.
    std::int32_t number = -1;
    if (m_current) {
        number = m_current->GetNumber();
        text = "Receiving IR Function " + std::to_string(number);
    }
    const std::int32_t bytes = m_bytesReceived;
    Notify([&](CReceiveOmbusIREvents* events) { events->OnReceiveStatus(text.c_str(), bytes, number); });
}

// ---- the states ---------------------------------------------------------------------

void CReceiveOmbusIR::OnIdle()
{
    // Only the buffer and counters are cleared. The result and the learned functions stay, since
    // they are read after the machine has gone idle.
    m_watchdog.Disarm();
    m_readPosition = 0;
    m_bytesReceived = 0;
    m_buffer.clear();
}

void CReceiveOmbusIR::OnStart()
{
    m_result = kSuccess;
    m_nakCount = 0;
    m_lengthHighRead = m_checksumHighRead = false;
    // Pointers to functions of the previous receive end here.
    m_functions.clear();
    m_current.reset();
    CommLink::LegacyPause(kStartPause);
    const std::uint8_t command[] = {0xAF, 0xE0, 0x15, 0x00, 0x00, 0x00};
    if (m_connection && m_connection->Send(command, sizeof command)) {
        // Armed before waiting for the first byte, so a device that does not answer at all also
        // ends in a time-out.
        m_watchdog.Arm(m_silenceTimeout);
        ChangeState(kFunctionStart);
    } else {
        m_result = kUnexpected;
        ChangeState(kStop);
    }
}

void CReceiveOmbusIR::OnFunctionStart()
{
    if (!HasUnread()) return;
    // The byte is only looked at here, and consumed just when it starts a function. An end byte
    // leads to done, where going idle clears the buffer.
    const std::uint8_t first = m_buffer[m_readPosition];
    if (first == kFunctionStartByte) {
        ++m_readPosition;
        ChangeState(kFunctionNumberAwaited);
    } else if (first == kEndByte) {
        ChangeState(kDone);
    } else {
        m_result = kInvalidStart;
        ChangeState(kStop);
    }
}

void CReceiveOmbusIR::OnFunctionNumberAwaited()
{
    // Goes on at once if the number came in the same block as the start byte; otherwise the next
    // block leads to the number state through StateForData.
    if (HasUnread()) ChangeState(kFunctionNumber);
}

void CReceiveOmbusIR::OnFunctionNumber()
{
    if (!HasUnread()) return;
    try {
        m_current = std::make_unique<CIRFunctionData>(m_buffer[m_readPosition]);
    } catch (...) {
        clTrace("Encountered unexpected exception creating new CIRFunctionData object!\n");
        m_current.reset();
        m_result = kUnexpected;
        ChangeState(kStop);
        return;
    }
    // Reported once m_current exists, so that the status already names the new function.
    ReportStatus();
    ++m_readPosition;
    ChangeState(kLength);
}

void CReceiveOmbusIR::OnLength()
{
    if (!ReadWord(&m_length, &m_lengthHighRead)) return;
    // Rejecting 0 also keeps the subtraction of 1 in OnBody from wrapping.
    if (m_length == 0) {
        m_result = kInvalidLength;
        ChangeState(kStop);
        return;
    }
    if (!m_current->Allocate(m_length)) {
        m_result = kAllocation;
        ChangeState(kStop);
        return;
    }
    ChangeState(kBody);
}

void CReceiveOmbusIR::OnBody()
{
    // The announced length is one more than the body: 5 means 4 body bytes. A length of 1 gives an
    // empty body and goes straight to the checksum.
    const std::uint16_t bodyLength = static_cast<std::uint16_t>(m_length - 1);
    while (m_current->GetLength() < bodyLength && HasUnread()) m_current->Push(m_buffer[m_readPosition++]);
    // With part of the body still to come the state stays, and the next block continues the
    // filling.
    if (m_current->GetLength() == bodyLength) ChangeState(kChecksum);
}

void CReceiveOmbusIR::OnChecksum()
{
    if (!ReadWord(&m_checksum, &m_checksumHighRead)) return;
    // A checksum of 0 ends the receive, whereas one that merely differs from the computed value
    // only asks for the function again.
    if (m_checksum == 0) {
        m_result = kInvalidChecksum;
        ChangeState(kStop);
        return;
    }
    ChangeState(m_checksum == m_current->GetChecksum() ? kAck : kNak);
}

void CReceiveOmbusIR::OnAck()
{
    // The limit counts NAKs in a row, so a good function starts the count afresh.
    m_nakCount = 0;
    m_lengthHighRead = m_checksumHighRead = false;
    // Moving leaves m_current empty, so the status goes back to -1 until the next number.
    m_functions.push_back(std::move(m_current));
    // If the device has already sent more, reading goes on without an ACK; otherwise the ACK is
    // sent and the machine waits in this state.
    if (HasUnread()) {
        ChangeState(kFunctionStart);
        return;
    }
    m_readPosition = 0;
    m_buffer.clear();
    clTrace("CReceiveOmbusIR: Sending ACK... \n");
    SendByte(kAckByte);
}

void CReceiveOmbusIR::OnNak()
{
    m_lengthHighRead = m_checksumHighRead = false;
    m_current.reset();
    // Everything unread is dropped with the bad function, because reading resumes at a start byte.
    m_readPosition = 0;
    m_buffer.clear();
    // As many NAKs as the limit are sent in a row, and the next bad function aborts: with a limit
    // of 3, the fourth.
    if (m_nakCount > kNakLimit - 1) {
        m_result = kAborted;
        ChangeState(kStop);
        return;
    }
    ++m_nakCount;
    clTrace("CReceiveOmbusIR: Sending NAK... \n");
    SendByte(kNakByte);
}

void CReceiveOmbusIR::OnDone()
{
    // Idle comes before the notification, so a subscriber finds the receiver free and may start
    // another receive from its call.
    ChangeState(kIdle);
    Notify([](CReceiveOmbusIREvents* events) { events->OnReceiveComplete(); });
}

void CReceiveOmbusIR::OnStop()
{
    clTrace("CReceiveOmbusIR: Sending STOP... \n");
    // The device is told to stop before the failure path goes on; time-outs, cancels and protocol
    // errors all pass through here.
    SendByte(kEndByte);
    CReceiveIRSM::OnStop();
}

void CReceiveOmbusIR::OnFailed()
{
    CReceiveIRSM::OnFailed();
    // The text is fixed before anyone is notified, so a subscriber that starts a new receive,
    // which resets the result, does not change what the others are told.
    const std::string text = ResultText(m_result);
    Notify([&](CReceiveOmbusIREvents* events) { events->OnReceiveFailed(text.c_str()); });
}

}  // namespace IR
