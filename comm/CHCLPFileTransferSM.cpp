/*
 * Runs one file transfer with a device as a state machine, in either direction. SendFile or
 * ReceiveFile resets the object and enters the start state; after that, messages arriving through
 * OnHandleData reach the OnFunction handlers, which store their data and look up the next state in
 * a table. OnState then runs that state's step, which usually sends the next message. The message
 * sent last stays in m_cached until it is acknowledged or refused, and a step that falls due
 * meanwhile is parked in m_pendingState. The handlers and the start calls share m_lock, which must
 * be recursive because they nest; finished held files have their own m_heldLock.
 */
#include "comm/CHCLPFileTransferSM.h"

#include "comm/CFileTransferLink.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace CommLink {

namespace {

// Keeps the table rows readable: the entry leaves the state as it is, so a NAK in state 2, for
// example, moves nothing.
constexpr std::uint8_t N = CStateMachine::kNoChange;

// Next state by current state 0 to 7, one row per kind of device message.
constexpr std::uint8_t kNakMoves[] = {N, 7, N, 7, N, 7, N, 0};
// State 5 leads to itself on purpose: each ACK runs the data step again, and that sends the next
// block.
constexpr std::uint8_t kAckMoves[] = {N, N, N, N, N, 5, N, 0};
// The first block arrives in state 2 and opens the data phase; later ones run state 5 again, once
// per block.
constexpr std::uint8_t kBlockMoves[] = {N, N, 5, N, N, 5, N, 0};
constexpr std::uint8_t kEndOfFileMoves[] = {N, N, N, N, N, 6, N, 0};
constexpr std::uint8_t kCompleteMoves[] = {N, N, N, N, N, N, 0, 0};
// Serves both directions: the memory report (257) when sending and the announcement (261) when
// receiving both lead from state 1 to 2.
constexpr std::uint8_t kSizeReplyMoves[] = {N, 2, N, N, N, N, N, 0};
constexpr std::uint8_t kAcceptedMoves[] = {N, N, N, 4, N, N, N, 0};

constexpr const char* kNakTexts[] = {
    "Unknown reason.",
    "Insufficient memory to complete the transfer.",
    "Busy sending.",
    "Busy receiving.",
    "Unsupported file type.",
    "Error opening file on Device. Requested file does not exist or is invalid.",
    "Write Error, transfer aborted.",
    "Time out occurred on the receiving device.",
    "Read error, transfer aborted.",
    "Firmware ID is invalid.",
    "Cancel, abort the transfer in progress.",
    nullptr,  // 11 depends on the file type
    "Error creating directory.",
    "Error removing directory.",
    "Error removing file.",
    "Invalid Path.",
    "Directory Already Exists.",
    "Insufficient Rights.",
    "Insufficient power to transfer.",
};

}  // namespace

CHCLPFileTransferSM::CHCLPFileTransferSM() = default;

bool CHCLPFileTransferSM::WriteAll(int fd, const std::uint8_t* bytes, std::size_t count)
{
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; a result of 0 counts as failure, as the loop might otherwise
    // never end. A count of 0 succeeds without touching the descriptor.
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

CHCLPFileTransferSM::~CHCLPFileTransferSM()
{
    CloseStream();
}

std::string CHCLPFileTransferSM::NakReasonText(std::uint16_t reason, std::int32_t fileType)
{
    // Has to come before the table lookup, because entry 11 there is null and cannot be made into
    // a string.
    if (reason == 11) return fileType == 1 ? "Invalid D:P:S for IRL File." : "Incompatible Version.";
    // The table covers 0 to 18. Reason 19 falls through to the text below, which ends in 0x0013.
    if (reason < sizeof kNakTexts / sizeof kNakTexts[0]) return kNakTexts[reason];
    char text[64];
    std::snprintf(text, sizeof text, "Uknown NAK Failure Code: 0x%04x", reason);
    return text;
}

// Clears what belongs to one transfer. Files already in m_heldFiles and the count in
// m_receivesCompleted outlive it, so a finished file can still be taken after the next transfer
// has begun.
void CHCLPFileTransferSM::Reset()
{
    std::lock_guard guard(m_lock);
    m_connection = nullptr;
    m_firstPath.clear();
    m_secondPath.clear();
    m_destDevice = m_destPort = m_destSystem = 0;
    m_sourceDevice = m_sourcePort = m_sourceSystem = 0;
    m_extraA = m_extraB = 0;
    m_fileSize = m_irDataSize = m_bytesDone = 0;
    m_lastEvent = 0;
    m_sending = m_finished = false;
    m_fileType = -1;
    std::memset(m_nakReason, 0, sizeof m_nakReason);
    std::memset(m_memoryReport, 0, sizeof m_memoryReport);
    std::memset(m_accepted, 0, sizeof m_accepted);
    std::memset(m_announcement, 0, sizeof m_announcement);
    CloseStream();
    // Set after CloseStream for a new transfer; a write that failed in the previous one must not
    // make this one refuse its blocks.
    m_streamGood = true;
    m_block.clear();
    ClearStates();
    m_cached.reset();
    m_pendingState = -1;
    m_blockSequenceId = m_lastWrittenSequenceId = 0;
    m_haveWritten = false;
    m_lastWritePosition = 0;
    m_active = false;
    m_completionPending = false;
    m_errorText.clear();
    m_hold = false;
    m_held.clear();
}

// The destination is also the identity of the peer: OnHandleData compares the source device and
// system of incoming file transfer messages with it.
void CHCLPFileTransferSM::StoreConnection(CFileTransferLink* connection, std::uint16_t destDevice,
                                          std::uint16_t destPort, std::uint16_t destSystem,
                                          std::uint16_t sourceDevice, std::uint16_t sourcePort,
                                          std::uint16_t sourceSystem, std::int32_t fileType)
{
    m_connection = connection;
    m_destDevice = destDevice;
    m_destPort = destPort;
    m_destSystem = destSystem;
    m_sourceDevice = sourceDevice;
    m_sourcePort = sourcePort;
    m_sourceSystem = sourceSystem;
    m_fileType = fileType;
}

// A result of 1 says only that the transfer was started. Later failures, including one to send the
// first message, go through the error state to OnFileTransferError.
int CHCLPFileTransferSM::SendFile(CFileTransferLink* connection, const std::string& localPath,
                                  const std::string& remoteName, std::uint16_t destDevice, std::uint16_t destPort,
                                  std::uint16_t destSystem, std::uint16_t sourceDevice, std::uint16_t sourcePort,
                                  std::uint16_t sourceSystem, std::int32_t fileType, std::uint8_t extraA,
                                  std::uint8_t extraB, std::uint32_t irDataSize)
{
    std::lock_guard guard(m_lock);
    Reset();
    m_active = true;
    m_sending = true;
    struct stat info {};
    if (localPath.empty() || ::stat(localPath.c_str(), &info) != 0) {
        m_errorText = "SendFile-Empty file name or file does not exist.";
        clTraceWrite(m_errorText.c_str());
        return 0;
    }
    StoreConnection(connection, destDevice, destPort, destSystem, sourceDevice, sourcePort, sourceSystem, fileType);
    m_firstPath = localPath;
    m_secondPath = remoteName;
    m_extraA = extraA;
    m_extraB = extraB;
    for (std::uint8_t code = 0; code < kStateCount; ++code) AddState(code);
    // For type 1 this, and not the size of the local file, is what the device is asked to have
    // room for. The file's own size still governs the sending of blocks.
    if (fileType == 1) m_irDataSize = irDataSize;
    if (!S_ISREG(info.st_mode)) {
        clTraceWrite("FileTransferSM: Failed to get file size!\n");
        return 0;
    }
    if (info.st_size == 0) {
        clTraceWrite("FileTransferSM: File size is zero!\n");
        return 0;
    }
    // The size travels in 32 bits: a larger file cannot be announced.
    if (static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFull) {
        clTraceWrite("FileTransferSM: Failed to get file size!\n");
        return 0;
    }
    // Fixed here for the whole transfer. If the file changes length while it is being sent,
    // OnFinishState finds that the bytes sent do not add up to this size.
    m_fileSize = static_cast<std::uint32_t>(info.st_size);
    ChangeState(kStartState);
    return 1;
}

int CHCLPFileTransferSM::ReceiveFile(CFileTransferLink* connection, const std::string& remoteName,
                                     const std::string& localPath, std::uint16_t destDevice, std::uint16_t destPort,
                                     std::uint16_t destSystem, std::uint16_t sourceDevice, std::uint16_t sourcePort,
                                     std::uint16_t sourceSystem, std::int32_t fileType, bool hold)
{
    std::lock_guard guard(m_lock);
    Reset();
    m_active = true;
    m_sending = false;
    // Type 1 is never held: its file must be on disk, where OnFinishState appends to it and
    // converts it by path.
    m_hold = hold && fileType != 1;
    StoreConnection(connection, destDevice, destPort, destSystem, sourceDevice, sourcePort, sourceSystem, fileType);
    // In both directions the first path is the source and the second the destination, so the
    // remote name is first here and second in SendFile. OpenStream relies on this.
    m_firstPath = remoteName;
    m_secondPath = localPath;
    if (localPath.empty()) {
        m_errorText = "ReceiveFile-Empty destination file name.";
        clTraceWrite(m_errorText.c_str());
        return 0;
    }
    if (remoteName.empty()) {
        m_errorText = "ReceiveFile-Empty source file name.";
        clTraceWrite(m_errorText.c_str());
        return 0;
    }
    for (std::uint8_t code = 0; code < kStateCount; ++code) AddState(code);
    ChangeState(kStartState);
    return 1;
}

// Sends the waiting message again as it was built. The state, the byte count and any parked step
// stay as they are, so a retry does not advance the transfer. Once the message has been
// acknowledged or refused there is nothing left to retry.
int CHCLPFileTransferSM::RetryCachedMsg()
{
    std::lock_guard guard(m_lock);
    if (!m_cached || !m_connection) {
        clTraceWrite("FileTransferSM: Sequence ID is not associated with any cached msg! Cannot retry!\n");
        return 0;
    }
    return m_connection->SendMsg(*m_cached) ? 1 : 0;
}

int CHCLPFileTransferSM::SendFileTransferMsg(std::uint16_t function, const std::uint8_t* fixed,
                                             const std::uint8_t* trailing, std::uint16_t trailingLength)
{
    if (!m_connection) return 0;
    try {
        // From here on the message counts as waiting, and OnState parks any step until
        // OnAckResponse or a NAK clears m_cached. The constructor copies the fixed part and the
        // block into the packet, so the caller's buffers may be reused after the return.
        m_cached = std::make_unique<CHCLPFileTransferMsg>(
            m_destDevice, m_destPort, m_destSystem, m_sourceDevice, m_sourcePort, m_sourceSystem,
            static_cast<std::uint16_t>(m_fileType), function, fixed, trailing, trailingLength);
    } catch (const std::bad_alloc&) {
        m_errorText = "CommLink handled memory exception.";
        clTraceWrite(m_errorText.c_str());
        return 0;
    } catch (const CommLinkException& e) {
        m_errorText = std::string("CommLink handled exception.\n") + e.what();
        clTraceWrite(m_errorText.c_str());
        return 0;
    }
    const bool sent = m_connection->SendMsg(*m_cached);
    return sent ? 1 : 0;
}

void CHCLPFileTransferSM::Fail(const std::string& text)
{
    // Set before the state change, since OnErrorState reports whatever m_errorText holds when it
    // runs.
    m_errorText = text;
    clTraceWrite(text.c_str());
    ChangeState(kErrorState);
}

void CHCLPFileTransferSM::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context)
{
    // The header fields are read straight from the packet below, so a shorter one has to be
    // dropped first.
    if (!packet || length < SHCLPMessage::kMinimumSize) return;
    const std::uint16_t id = ReadBE16(packet + SHCLPMessage::kMessageId);
    std::lock_guard guard(m_lock);
    if (id == CHCLPFileTransferMsg::kMessageId) {
        // Only the transfer's peer speaks for it.
        if (!m_active || ReadBE16(packet + SHCLPMessage::kSourceDevice) != m_destDevice ||
            ReadBE16(packet + SHCLPMessage::kSourceSystem) != m_destSystem)
            return;
        CHCLPFileTransferDataHandler::OnHandleData(packet, length, context);
    } else {
        CHCLPConnectDataHandler::OnHandleData(packet, length, context);
    }
    // The flag is set deep inside a state step and acted on here, when the handlers have returned.
    // It is cleared before the call, so one completion is reported once.
    if (m_completionPending) {
        m_completionPending = false;
        OnTransferCompleted();
    }
}

void CHCLPFileTransferSM::OnState(std::uint8_t code)
{
    // The step waits for the acknowledgement of the message sent last.
    if (m_cached) {
        // Just one step can wait; a later one replaces it. For example, when the device's memory
        // report overtakes the acknowledgement of the request, the size reply step is parked here
        // and run by OnAckResponse.
        m_pendingState = code;
        return;
    }
    switch (code) {
    case kIdleState: OnIdleState(); break;
    case kStartState: OnStartState(); break;
    case kSizeReplyState: OnSizeReplyState(); break;
    case kRequestTransferState: OnRequestTransferState(); break;
    case kTransferAcceptedState: OnTransferAcceptedState(); break;
    case kDataState: OnDataState(); break;
    case kFinishState: OnFinishState(); break;
    case kErrorState: OnErrorState(); break;
    default: clTraceWrite("FileTransferSM: Unexpected file transfer state change!\n"); break;
    }
}

void CHCLPFileTransferSM::Move(const Transitions& table)
{
    const std::uint8_t state = GetState();
    // The tables have kStateCount entries, so a state outside them must not be used as an index.
    ChangeState(state < kStateCount ? table[state] : kNoChange);
}

bool CHCLPFileTransferSM::BeginEvent(std::uint32_t function)
{
    if (!m_active) return false;
    // Recorded even if the table then moves nothing. OnIdleState and OnErrorState read it to learn
    // which message brought them there.
    m_lastEvent = function;
    return true;
}

void CHCLPFileTransferSM::OnFunction1(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(1)) return;
    std::memcpy(m_nakReason, data, sizeof m_nakReason);
    // A refused message is not waited for.
    m_cached.reset();
    m_pendingState = -1;
    // Needs m_cached to be empty: otherwise OnState would park the error step, waiting for an
    // acknowledgement of the refused message.
    Move(kNakMoves);
}

void CHCLPFileTransferSM::OnFunction2()
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(2)) return;
    // While receiving, an ACK in state 5 would run the data step again with the old block, so it
    // is ignored outside the error state.
    if (m_sending || GetState() == kErrorState) Move(kAckMoves);
}

void CHCLPFileTransferSM::OnFunction3(const std::uint8_t* data, std::uint16_t sequenceId)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(3)) return;
    // The data is in host order: a 16-bit count, then that many bytes. Nothing is checked here, so
    // the count must already have been compared with the packet's length.
    const std::uint16_t count = ReadHost16(data);
    // Copied, because the step that stores the block may be parked and run after the packet is
    // gone.
    m_block.assign(data + 2, data + 2 + count);
    m_blockSequenceId = sequenceId;
    Move(kBlockMoves);
}

void CHCLPFileTransferSM::OnFunction4()
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(4)) return;
    // An empty file ends before its first block.
    if (!m_sending && GetState() == kSizeReplyState && m_fileSize == 0) {
        // The table has no move for this message in state 2, so the empty file goes straight to
        // the finish step, which creates it.
        ChangeState(kFinishState);
        return;
    }
    Move(kEndOfFileMoves);
}

void CHCLPFileTransferSM::OnFunction5()
{
    std::lock_guard guard(m_lock);
    if (BeginEvent(5)) Move(kCompleteMoves);
}

void CHCLPFileTransferSM::OnFunction257Type1(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    // The direction is tested first, so a report that arrives while receiving leaves m_lastEvent
    // alone.
    if (!m_sending || !BeginEvent(257)) return;
    std::memcpy(m_memoryReport, data, 8);
    Move(kSizeReplyMoves);
}

void CHCLPFileTransferSM::OnFunction257Type2(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!m_sending || !BeginEvent(257)) return;
    // Two bytes more than for the other types: type 2 carries two single bytes before its two
    // 32-bit values, and FreeMemory skips them.
    std::memcpy(m_memoryReport, data, 10);
    Move(kSizeReplyMoves);
}

void CHCLPFileTransferSM::OnFunction257Type3to5(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(257)) return;
    std::memcpy(m_memoryReport, data, 8);
    Move(kSizeReplyMoves);
}

void CHCLPFileTransferSM::OnFunction259Type1(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(259)) return;
    std::memcpy(m_accepted, data, 6);
    Move(kAcceptedMoves);
}

void CHCLPFileTransferSM::OnFunction259Type2(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(259)) return;
    std::memcpy(m_accepted, data, 8);
    Move(kAcceptedMoves);
}

void CHCLPFileTransferSM::OnFunction259Type3to5(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(259)) return;
    std::memcpy(m_accepted, data, 6);
    Move(kAcceptedMoves);
}

void CHCLPFileTransferSM::OnFunction261Type1(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(261)) return;
    // Holds the file size in bytes 0 to 3 and the timeout in bytes 4 to 7, which OnSizeReplyState
    // reads.
    std::memcpy(m_announcement, data, 8);
    Move(kSizeReplyMoves);
}

void CHCLPFileTransferSM::OnFunction261Type3to5(const std::uint8_t* data)
{
    std::lock_guard guard(m_lock);
    if (!BeginEvent(261)) return;
    std::memcpy(m_announcement, data, 8);
    Move(kSizeReplyMoves);
}

void CHCLPFileTransferSM::OnAckResponse(CHCLPAckResponseMsg* message)
{
    std::lock_guard guard(m_lock);
    if (!m_active || !m_cached || !message) return;
    // Acknowledgements of other messages must not release the waiting one. The cached packet keeps
    // its sequence number in network order, hence the different ways of reading the two.
    if (message->GetMsgSequenceId() != ReadBE16(m_cached->GetPacket() + SHCLPMessage::kSequenceId)) return;
    // Cleared before OnState is called, which would otherwise park the same step again.
    m_cached.reset();
    if (m_pendingState < 0) return;
    const std::uint8_t code = static_cast<std::uint8_t>(m_pendingState);
    // Cleared before the step runs, because the step may send a message and park a new state;
    // clearing it afterwards would lose that state.
    m_pendingState = -1;
    OnState(code);
}

// May be called repeatedly, also with nothing open. The read-ahead and the write position go with
// the descriptor, as they mean nothing for the next file.
void CHCLPFileTransferSM::CloseStream()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_readAt = m_readEnd = 0;
    m_writePosition = 0;
}

bool CHCLPFileTransferSM::OpenStream()
{
    if (m_sending) {
        m_fd = ::open(m_firstPath.c_str(), O_RDONLY | O_CLOEXEC);
    } else {
        // A received file is made new: never through a link, never over
        // something already there.
        m_fd = ::open(m_secondPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    m_streamGood = m_fd >= 0;
    return m_fd >= 0;
}

// The conversion has already turned the word to host order. For type 2 it lies at data offset 6,
// which is byte 2 of the function data copied to m_accepted.
std::uint16_t CHCLPFileTransferSM::AcceptedBlockSize() const
{
    // Type 2 carries two bytes before the block size.
    return ReadHost16(m_accepted + (m_fileType == 2 ? 2 : 0));
}

std::uint32_t CHCLPFileTransferSM::FreeMemory() const
{
    if (m_fileType == 1) return ReadHost32(m_memoryReport);
    const std::uint8_t* at = m_memoryReport + (m_fileType == 2 ? 2 : 0);
    const std::uint32_t x = ReadHost32(at);
    const std::uint32_t y = ReadHost32(at + 4);
    // More used than there is: nothing is free.
    return x > y ? x - y : 0;
}

void CHCLPFileTransferSM::OnIdleState()
{
    // A send ends here, once the device has reported the transfer complete. Receives are completed
    // in OnFinishState, and reaching this state in another way reports nothing.
    if (m_sending && m_lastEvent == 5) {
        m_finished = true;
        m_completionPending = true;
        OnFileTransferProgress("File transfer complete.", m_bytesDone, m_fileSize);
    }
}

void CHCLPFileTransferSM::OnStartState()
{
    // Zero-filled at full size, so that whatever the pair's fixed part is, the bytes not set below
    // go out as zeros.
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    int sent = 0;
    if (m_sending) {
        OnFileTransferProgress("Checking available memory on device", 0, m_fileSize);
        if (m_fileType == 2) {
            // The order is B, then A: with m_extraA 1 and m_extraB 2 the bytes are 2, 1.
            // OnRequestTransferState must use the same order.
            fixed[0] = m_extraB;
            fixed[1] = m_extraA;
        }
        sent = SendFileTransferMsg(256, fixed, nullptr, 0);
    } else {
        OnFileTransferProgress("Requesting file from device", 0, 0);
        if (m_fileType == 1) {
            WriteHost16(fixed, kRequestBlockSize);
        } else if (m_fileType != 2) {
            // The requested block size travels low byte first, unturned.
            fixed[0] = kRequestBlockSize & 0xFF;
            fixed[1] = kRequestBlockSize >> 8;
            // Copies at most 259 characters into the zeroed field, so the name always ends in a
            // zero byte; a longer one is cut.
            std::strncpy(reinterpret_cast<char*>(fixed + 2), m_firstPath.c_str(), CHCLPFileTransferMsg::kNameSize - 1);
        }
        sent = SendFileTransferMsg(260, fixed, nullptr, 0);
    }
    if (!sent) {
        // SendFileTransferMsg may already have stored a more exact text, which is kept.
        if (m_errorText.empty()) m_errorText = "Failed to transmit msg.";
        ChangeState(kErrorState);
    }
}

void CHCLPFileTransferSM::OnSizeReplyState()
{
    if (m_sending) {
        const std::uint32_t free = FreeMemory();
        const std::uint32_t required = m_fileType == 1 ? m_irDataSize : m_fileSize;
        // Equal is enough: a file of 1000 bytes is accepted with 1000 bytes free and refused with
        // 999.
        if (free < required) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Not enough memory available on device to hold file.\n\nMemory required: %ld  Memory "
                          "Available: %ld",
                          static_cast<long>(required), static_cast<long>(free));
            Fail(text);
            return;
        }
        OnFileTransferProgress("Device reported " + std::to_string(free) + " bytes free", 0, m_fileSize);
        ChangeState(kRequestTransferState);
        return;
    }
    const std::uint32_t timeout = ReadHost32(m_announcement + 4);
    // Type 2 announces no size, so m_fileSize stays 0 and progress is reported without a total.
    if (m_fileType != 2) m_fileSize = ReadHost32(m_announcement);
    OnFileTransferProgress("Device expects to send " + std::to_string(m_fileSize) + " bytes", 0, m_fileSize);
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    // The device's own timeout is sent back to it in the 262 reply; the first data block is what
    // moves the transfer on from here.
    WriteHost32(fixed, timeout);
    if (!SendFileTransferMsg(262, fixed, nullptr, 0)) {
        m_errorText = "Failed to transmit msg.";
        ChangeState(kErrorState);
    }
}

void CHCLPFileTransferSM::OnRequestTransferState()
{
    OnFileTransferProgress("Requesting file transfer with device", 0, m_fileSize);
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    if (m_fileType == 1) {
        WriteHost32(fixed, m_irDataSize);
        WriteHost32(fixed + 4, kSendTimeout);
    } else if (m_fileType == 2) {
        fixed[0] = m_extraB;
        fixed[1] = m_extraA;
        WriteHost32(fixed + 2, m_fileSize);
        WriteHost32(fixed + 6, kSendTimeout);
    } else {
        WriteHost32(fixed, m_fileSize);
        WriteHost32(fixed + 4, kSendTimeout);
        // The name follows the two 32-bit values: bytes 8 to 267 of the 268-byte fixed part.
        std::strncpy(reinterpret_cast<char*>(fixed + 8), m_secondPath.c_str(), CHCLPFileTransferMsg::kNameSize - 1);
    }
    if (!SendFileTransferMsg(258, fixed, nullptr, 0)) Fail("Failed to transmit rcv request msg.");
}

void CHCLPFileTransferSM::OnTransferAcceptedState()
{
    OnFileTransferProgress("Device accepted transfer request", 0, m_fileSize);
    // No message is sent in this step, so nothing has to be waited for and the first block follows
    // at once.
    ChangeState(kDataState);
}

void CHCLPFileTransferSM::OnDataState()
{
    // A held receive opens its file only when it grows too large to hold.
    if (m_fd < 0 && !m_hold && !OpenStream()) {
        Fail("Failed to open file for transfer.");
        return;
    }
    if (m_sending)
        DataStateSend();
    else
        DataStateReceive();
}

// Sends one block each time it runs; the device's ACK runs it again. With 2500 bytes and blocks of
// 1000 it sends 1000, 1000 and 500, and the fourth run finds nothing left and goes to the finish
// state.
void CHCLPFileTransferSM::DataStateSend()
{
    // Blocks larger than a frame carries would be dropped by the receiver:
    // a device that accepts more gets blocks of the largest size that fits.
    const std::uint16_t blockSize = std::min<std::uint16_t>(AcceptedBlockSize(), kMaxBlockSize);
    // A device that accepts blocks of no bytes can never be sent a file.
    if (blockSize == 0) {
        CloseStream();
        Fail("Device reported a block size of 0.");
        return;
    }
    if (m_bytesDone >= m_fileSize) {
        CloseStream();
        OnFileTransferProgress("Reached end of file", m_bytesDone, m_fileSize);
        ChangeState(kFinishState);
        return;
    }
    // The file is read ahead in large pieces; each block is cut from what
    // is buffered, so the blocks are what reads of one block size give.
    if (m_readEnd - m_readAt < blockSize) {
        // The unsent rest moves to the front before more is read, so that the buffer holds
        // consecutive bytes of the file.
        if (m_readAt > 0) {
            std::memmove(m_readBuffer.data(), m_readBuffer.data() + m_readAt, m_readEnd - m_readAt);
            m_readEnd -= m_readAt;
            m_readAt = 0;
        }
        // Never smaller than a block, so the loop below always has room to read into and a read of
        // 0 can only mean the end of the file.
        m_readBuffer.resize(std::max<std::size_t>(kReadAhead, blockSize));
        while (m_readEnd < blockSize) {
            const ssize_t got = ::read(m_fd, m_readBuffer.data() + m_readEnd, m_readBuffer.size() - m_readEnd);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                Fail("Failed to read from file.\n");
                return;
            }
            // At the end of the file the rest may be shorter than a block; it is sent as it is.
            if (got == 0) break;
            m_readEnd += static_cast<std::size_t>(got);
        }
    }
    const std::size_t count = std::min<std::size_t>(blockSize, m_readEnd - m_readAt);
    // The file ended before the announced size was reached. The finish step compares the counts
    // and reports it.
    if (count == 0) {
        CloseStream();
        OnFileTransferProgress("Reached end of file", m_bytesDone, m_fileSize);
        ChangeState(kFinishState);
        return;
    }
    const std::uint8_t* block = m_readBuffer.data() + m_readAt;
    m_readAt += count;
    // Counted when the block is cut, not when it is acknowledged. A retry resends the cached
    // message without coming through here, so no block is counted twice.
    m_bytesDone += static_cast<std::uint32_t>(count);
    OnFileTransferProgress("Sending data", m_bytesDone, m_fileSize);
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    WriteHost16(fixed, static_cast<std::uint16_t>(count));
    if (!SendFileTransferMsg(3, fixed, block, static_cast<std::uint16_t>(count))) Fail("Failed to transmit msg.\n");
}

// Stores one block and answers it with an ACK, or with a NAK of reason 0 if it could not be
// stored. The sequence number tells a repeated block from a new one.
void CHCLPFileTransferSM::DataStateReceive()
{
    if (m_block.empty()) {
        Fail("Bad data block!");
        return;
    }
    if (m_haveWritten && m_blockSequenceId == m_lastWrittenSequenceId) {
        // The block repeats the one written last: write it over its first copy.
        if (m_fd >= 0) ::lseek(m_fd, static_cast<off_t>(m_lastWritePosition), SEEK_SET);
        // Say a block of 100 bytes was stored at 200, so the next would go to 300. When it comes
        // again, the position returns to 200 and ends at 300 once more, and m_bytesDone is not
        // raised. For a held file, StoreBlock cuts off the first copy at this position.
        m_writePosition = m_lastWritePosition;
    } else {
        m_bytesDone += static_cast<std::uint32_t>(m_block.size());
    }
    OnFileTransferProgress("Received data, writing to file", m_bytesDone, m_fileSize);
    m_lastWrittenSequenceId = m_blockSequenceId;
    m_haveWritten = true;
    // Where the block goes, kept here rather than asked of the file each time.
    m_lastWritePosition = m_writePosition;
    // After one failure no further block is stored, as it would land behind a gap; each one is
    // answered with a NAK instead.
    if (m_streamGood) m_streamGood = StoreBlock();
    if (m_streamGood) m_writePosition += static_cast<std::uint32_t>(m_block.size());
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    const int sent = SendFileTransferMsg(m_streamGood ? 2 : 1, fixed, nullptr, 0);
    if (!sent) Fail("Failed to transmit msg.\n");
}

// Keeps the block in memory while the file is held and small enough, and otherwise writes it at
// the descriptor's position. Once the file has been opened, a held receive behaves like an
// ordinary one.
bool CHCLPFileTransferSM::StoreBlock()
{
    if (m_fd < 0 && m_hold) {
        // A file announced as too large to hold goes to its file at once.
        if (m_fileSize <= kHeldLimit && m_writePosition + m_block.size() <= kHeldLimit) {
            try {
                // The announced size is at most kHeldLimit at this point, which bounds what a
                // device can make this reserve.
                if (m_held.capacity() == 0) m_held.reserve(m_fileSize);
                // Drops anything beyond the write position, which is the first copy of a repeated
                // block; for a new block it changes nothing.
                m_held.resize(m_writePosition);
                m_held.insert(m_held.end(), m_block.begin(), m_block.end());
            } catch (const std::bad_alloc&) {
                return false;
            }
            return true;
        }
        // Too large to hold: what is held goes to the file, the rest follows.
        if (!OpenStream() || !WriteAll(m_fd, m_held.data(), m_writePosition)) return false;
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<std::uint8_t>().swap(m_held);
    }
    return WriteAll(m_fd, m_block.data(), m_block.size());
}

// Uses m_heldLock alone, so a taker need not wait for a running transfer. The path must match
// exactly. If several files have the same path, the one finished first is taken, one per call;
// without a match, out is left unchanged.
bool CHCLPFileTransferSM::TakeHeldFile(const std::string& localPath, SHeldFile& out)
{
    std::lock_guard guard(m_heldLock);
    for (auto it = m_heldFiles.begin(); it != m_heldFiles.end(); ++it) {
        if (it->localPath != localPath) continue;
        out = std::move(*it);
        m_heldFiles.erase(it);
        return true;
    }
    return false;
}

// Forgets the files nobody has taken. One that had grown too large to hold was written to its
// path, and nothing here removes it from there.
void CHCLPFileTransferSM::DropHeldFiles()
{
    std::lock_guard guard(m_heldLock);
    m_heldFiles.clear();
}

void CHCLPFileTransferSM::OnFinishState()
{
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    if (!SendFileTransferMsg(m_sending ? 4 : 5, fixed, nullptr, 0)) {
        Fail("Failed to transmit msg.\n");
        return;
    }
    if (m_sending) {
        // Catches a file that grew or shrank after SendFile measured it.
        if (m_bytesDone != m_fileSize) {
            Fail("Not all bytes sent.\n");
            return;
        }
        // For type 1 the sender finishes by itself. The other types stay in this state until the
        // device's transfer complete message moves them to idle.
        if (m_fileType == 1) {
            m_finished = true;
            CloseStream();
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            OnFileTransferProgress("File transfer complete", m_bytesDone, m_fileSize);
            ChangeState(kIdleState);
        }
        return;
    }
    // A file without blocks is made empty (a held one by its taker).
    const bool held = m_hold && m_fd < 0;
    if (m_fd < 0 && !m_hold && !OpenStream()) {
        Fail("Failed to open file for transfer.");
        return;
    }
    if (m_fileType == 1 && m_fd >= 0) {
        const std::uint8_t zeros[3] = {};
        // The zeros are written even after an earlier failure, but that failure is kept, so the
        // conversion below is skipped.
        m_streamGood = WriteAll(m_fd, zeros, sizeof zeros) && m_streamGood;
    }
    // Closed before the conversion, which is given the path and not the descriptor.
    CloseStream();
    // A received IR file arrives as UFF and is kept as IRL.
    if (m_fileType == 1) {
        bool converted = false;
        try {
            // An exception counts as a failed conversion, so it ends in the error state and does
            // not escape into the code that delivers packets.
            converted = m_streamGood && ConvertReceivedIRFile(m_secondPath);
        } catch (...) {
            clTraceWrite("Encountered unexpected exception converting UFF file to IRL!\n");
        }
        if (!converted) {
            m_errorText = "Failed to convert UFF file to IRL.\n";
            ChangeState(kErrorState);
            return;
        }
    }
    m_finished = true;
    if (m_hold) {
        // Kept before the count moves: a caller that sees the file counted finds it.
        SHeldFile file;
        file.localPath = m_secondPath;
        // Tells the taker where the content is: in bytes if false, in the file at localPath if
        // true.
        file.written = !held;
        if (held) file.bytes = std::move(m_held);
        m_held.clear();
        // Taken while m_lock is held, so code that holds m_heldLock must not go on to take m_lock.
        // It is released at the end of this block, before the count moves.
        std::lock_guard heldGuard(m_heldLock);
        m_heldFiles.push_back(std::move(file));
    }
    ++m_receivesCompleted;
    // OnHandleData calls OnTransferCompleted when this step has returned, so the progress report
    // below comes first.
    m_completionPending = true;
    OnFileTransferProgress("File transfer complete.", m_bytesDone, m_fileSize);
}

void CHCLPFileTransferSM::OnErrorState()
{
    // The refusal's reason is added only if a NAK was the last event; after a local failure
    // m_nakReason says nothing about the cause.
    if (m_lastEvent == 1) m_errorText += NakReasonText(ReadHost16(m_nakReason), m_fileType);
    CloseStream();
    clTrace("OnErrorState() ERROR: %s\n", m_errorText.c_str());
    OnFileTransferError(m_errorText);
}

}  // namespace CommLink
