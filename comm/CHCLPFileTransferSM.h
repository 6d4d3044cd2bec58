// Moves one file between a local path and a device behind the controller,
// in either direction, with the file-transfer message 0x0204. Every message
// sent asks for an HCLP acknowledgement, and no step runs while the message
// sent last is unacknowledged: one message is outstanding at a time, kept
// (cached) until its acknowledgement arrives so that it can be sent again
// unchanged (RetryCachedMsg).
//
// States: 0 idle, 1 start, 2 size reply, 3 request transfer, 4 transfer
// accepted, 5 data, 6 finish, 7 error. A send ends in state 0 with the
// finished flag set, a receive in state 6; any failure ends in state 7 after
// OnFileTransferError, and the next device event moves it to state 0.
//
// Device events arrive on the transport's reader thread; starts and resends
// come from the main thread. One recursive lock serialises them.
//
// One object handles both the file-transfer messages and the HCLP
// acknowledgements through a single OnHandleData: it is registered with the
// connection once (AsDataHandler). Messages of the transfer from any other
// device than the transfer's peer are ignored.
#pragma once

#include "comm/CHCLPConnectDataHandler.h"
#include "comm/CHCLPFileTransferDataHandler.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CStateMachine.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CommLink {

class CFileTransferLink;

class CHCLPFileTransferSM : public CHCLPFileTransferDataHandler,
                            public CHCLPConnectDataHandler,
                            public CStateMachine {
public:
    enum State : std::uint8_t {
        kIdleState = 0,
        kStartState,
        kSizeReplyState,
        kRequestTransferState,
        kTransferAcceptedState,
        kDataState,
        kFinishState,
        kErrorState,
        kStateCount
    };
    // The block size the program asks for when it requests a file, and the
    // time-out it announces when it sends one.
    static constexpr std::uint16_t kRequestBlockSize = 2000;
    static constexpr std::uint32_t kSendTimeout = 20000;
    // The largest data block sent: a frame holds less than 2,048 bytes, of
    // which a data block's packet takes 29 besides the data.
    static constexpr std::uint16_t kMaxBlockSize = 2018;

    CHCLPFileTransferSM();
    ~CHCLPFileTransferSM() override;

    // 1 when the transfer has started, 0 otherwise (nothing is reported then).
    int SendFile(CFileTransferLink* connection, const std::string& localPath, const std::string& remoteName,
                 std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                 std::uint16_t sourceDevice, std::uint16_t sourcePort, std::uint16_t sourceSystem,
                 std::int32_t fileType, std::uint8_t extraA, std::uint8_t extraB, std::uint32_t irDataSize);
    int ReceiveFile(CFileTransferLink* connection, const std::string& remoteName, const std::string& localPath,
                    std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                    std::uint16_t sourceDevice, std::uint16_t sourcePort, std::uint16_t sourceSystem,
                    std::int32_t fileType, bool hold = false);
    // A held receive keeps the file's bytes for the caller instead of
    // writing them to its local path block by block, so that the reader
    // thread, which answers every block, does no file work: the caller
    // writes the file (TakeHeldFile) while the next file moves. A file
    // larger than kHeldLimit goes to its local path all the same. IR files
    // are never held (they are converted as they complete).
    static constexpr std::size_t kHeldLimit = 1u << 20;
    // Writes all of the bytes, again after an interrupted write; false on
    // any failure or a write that makes no progress.
    static bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count);
    struct SHeldFile {
        std::string localPath;
        std::vector<std::uint8_t> bytes;
        bool written = false;  // too large to hold: at its local path already
    };
    // The completed held file for the local path; false: none.
    bool TakeHeldFile(const std::string& localPath, SHeldFile& out);
    // Forgets every completed held file not taken.
    void DropHeldFiles();
    // Ends whatever runs and returns every field to its idle value.
    void Reset();
    // Sends the cached message again, unchanged (same sequence id); the
    // connection's result, 0 without a cached message.
    int RetryCachedMsg();

    // The one handler to register with the connection.
    CDataHandlerBase* AsDataHandler() { return static_cast<CHCLPFileTransferDataHandler*>(this); }
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    // Device events.
    void OnFunction1(const std::uint8_t* data) override;
    void OnFunction2() override;
    void OnFunction3(const std::uint8_t* data, std::uint16_t sequenceId) override;
    void OnFunction4() override;
    void OnFunction5() override;
    void OnFunction257Type1(const std::uint8_t* data) override;
    void OnFunction257Type2(const std::uint8_t* data) override;
    void OnFunction257Type3to5(const std::uint8_t* data) override;
    void OnFunction259Type1(const std::uint8_t* data) override;
    void OnFunction259Type2(const std::uint8_t* data) override;
    void OnFunction259Type3to5(const std::uint8_t* data) override;
    void OnFunction261Type1(const std::uint8_t* data) override;
    void OnFunction261Type3to5(const std::uint8_t* data) override;
    void OnAckResponse(CHCLPAckResponseMsg* message) override;

    bool IsFinished() const { std::lock_guard guard(m_lock); return m_finished; }
    bool IsActive() const { std::lock_guard guard(m_lock); return m_active; }
    bool IsSending() const { std::lock_guard guard(m_lock); return m_sending; }
    bool HasCachedMsg() const { std::lock_guard guard(m_lock); return m_cached != nullptr; }
    std::uint32_t GetBytesDone() const { std::lock_guard guard(m_lock); return m_bytesDone; }
    // Receives completed with their file closed, counted over the object's life.
    std::uint32_t ReceivesCompleted() const { return m_receivesCompleted; }
    std::uint32_t GetFileSize() const { return m_fileSize; }
    const std::string& GetErrorText() const { return m_errorText; }
    std::int32_t GetFileType() const { return m_fileType; }
    // The text of a device's NAK reason for a file type.
    static std::string NakReasonText(std::uint16_t reason, std::int32_t fileType);

protected:
    void OnState(std::uint8_t code) override;
    virtual void OnIdleState();
    virtual void OnStartState();
    virtual void OnSizeReplyState();
    virtual void OnRequestTransferState();
    virtual void OnTransferAcceptedState();
    virtual void OnDataState();
    virtual void OnFinishState();
    virtual void OnErrorState();
    virtual void OnFileTransferProgress(const std::string& /*text*/, std::uint32_t /*done*/, std::uint32_t /*total*/) {}
    virtual void OnFileTransferError(const std::string& /*text*/) {}
    // The end of an IR file's reception: the received UFF file at the local
    // path becomes an IRL file there. False: the reception fails.
    virtual bool ConvertReceivedIRFile(const std::string& /*localPath*/) { return false; }
    // A file has just gone or come completely (a received file closed);
    // called once per file on the thread that handled the device's message,
    // when the message's handling is over (another transfer may start here).
    virtual void OnTransferCompleted() {}

    // The last device event's function code (1 to 5, 257, 259 or 261).
    std::uint32_t LastEvent() const { return m_lastEvent; }

private:
    // The next state by the current state for one kind of device message.
    using Transitions = std::uint8_t[kStateCount];
    void Move(const Transitions& table);
    bool BeginEvent(std::uint32_t function);
    int SendFileTransferMsg(std::uint16_t function, const std::uint8_t* fixed, const std::uint8_t* trailing,
                            std::uint16_t trailingLength);
    void Fail(const std::string& text);
    void CloseStream();
    bool OpenStream();
    // Writes the received block at the write position (held or to the file).
    bool StoreBlock();
    // The block size of the transfer-accepted reply.
    std::uint16_t AcceptedBlockSize() const;
    std::uint32_t FreeMemory() const;
    void DataStateSend();
    void DataStateReceive();
    void StoreConnection(CFileTransferLink* connection, std::uint16_t destDevice, std::uint16_t destPort,
                         std::uint16_t destSystem, std::uint16_t sourceDevice, std::uint16_t sourcePort,
                         std::uint16_t sourceSystem, std::int32_t fileType);

    mutable std::recursive_mutex m_lock;
    CFileTransferLink* m_connection = nullptr;
    std::string m_firstPath;
    std::string m_secondPath;
    std::uint16_t m_destDevice = 0, m_destPort = 0, m_destSystem = 0;
    std::uint16_t m_sourceDevice = 0, m_sourcePort = 0, m_sourceSystem = 0;
    std::int32_t m_fileType = -1;
    std::uint8_t m_extraA = 0, m_extraB = 0;
    std::uint32_t m_fileSize = 0;
    std::uint32_t m_irDataSize = 0;
    std::uint32_t m_bytesDone = 0;
    std::uint8_t m_nakReason[2] = {};
    std::uint8_t m_memoryReport[10] = {};
    std::uint8_t m_accepted[8] = {};
    std::uint8_t m_announcement[8] = {};
    std::uint32_t m_lastEvent = 0;
    int m_fd = -1;
    bool m_streamGood = true;
    std::vector<std::uint8_t> m_block;
    // A send's file read ahead: bytes m_readAt..m_readEnd are still to go.
    static constexpr std::size_t kReadAhead = 64 * 1024;
    std::vector<std::uint8_t> m_readBuffer;
    std::size_t m_readAt = 0;
    std::size_t m_readEnd = 0;
    std::string m_errorText;
    bool m_sending = false;
    bool m_finished = false;
    std::unique_ptr<CHCLPFileTransferMsg> m_cached;
    std::int16_t m_pendingState = -1;
    std::uint16_t m_blockSequenceId = 0;
    std::uint16_t m_lastWrittenSequenceId = 0;
    bool m_haveWritten = false;
    std::uint32_t m_lastWritePosition = 0;
    std::uint32_t m_writePosition = 0;  // of the received file's next byte
    bool m_active = false;
    bool m_completionPending = false;
    std::atomic<std::uint32_t> m_receivesCompleted{0};
    // A held receive's bytes so far, and the completed held files.
    bool m_hold = false;
    std::vector<std::uint8_t> m_held;
    std::mutex m_heldLock;
    std::deque<SHeldFile> m_heldFiles;
};

}  // namespace CommLink
