// The communication layer's entry point for moving files between the
// program and the devices behind a controller. Built on one controller
// connection (not owned), it registers its state machine there as data
// handler, runs the transfers and turns the machine's notifications into
// the texts and calls of a status listener: progress as "%s - (%ld of %ld
// bytes)", errors with "Transfer Aborted - " in front.
//
// The owner registers it as a listener of the connection's events.
// A missing HCLP acknowledgement leads to one resend of the cached message
// per acknowledgement time-out (OnMsgAckTimeOut). A dropped connection ends
// busy but does not reset the machine; the next start does.
//
// IR files go to and come from IR devices behind the controller: a device
// that speaks the file-transfer message (device id 256 or more) gets the
// code set as a type-1 UFF file, and a received one is stored as IRL; a
// legacy IR device is sent the file through the controller's pass-through
// channel by the legacy IR sender. Legacy devices and controllers get and
// give files by XModem, every byte inside string-to-device messages
// through the pass-through channel. Temporary files live in the process's
// private working folder; names from callers pass the plain-name check.
#pragma once

#include "comm/CHCLPConfigDataHandler.h"
#include "comm/CHCLPConnectionEvents.h"
#include "comm/CHCLPDeviceDataHandler.h"
#include "comm/CHCLPFileTransferSM.h"
#include "comm/CHCLPFileTransferStatus.h"
#include "comm/CAnswerWatchdog.h"
#include "comm/CFileReader.h"
#include "comm/CFileTransferCommon.h"
#include "comm/CFileWriter.h"
#include "comm/CLegacyIRSender.h"
#include "comm/CVarroSourceCodeInfo.h"
#include "comm/CXModemStateMachine.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace CommLink {

class CFileTransferLink;
class CIRFileConverter;

class CHCLPFileTransfer : public CHCLPFileTransferSM,
                          public CHCLPConnectionEvents,
                          public CHCLPConfigDataHandler,
                          public CHCLPDeviceDataHandler,
                          public CXModemEventsHandler,
                          public CLegacyIREvents,
                          public CFileTransferCommon {
public:
    // Legacy file kinds and load commands.
    enum LegacyKind : int { kNoKind = 0, kSourceKind = 1, kProgramKind = 2, kTaskKind = 3, kFmsKind = 4, kAbfKind = 5 };
    enum LoadCommand : int {
        kNoCommand = 0, kSendCmd, kLoadCmd, kBLoadCmd, kDFlashCmd, kBFlashCmd, kSFlashCmd,
        kSourceSendCmd, kSourceReceiveCmd, kFmsSendCmd, kFmsReceiveCmd, kAbfSendCmd
    };
    // The wait for a device's information before an IR transfer.
    static constexpr int kDeviceInfoWaitMs = 10000;

    explicit CHCLPFileTransfer(CFileTransferLink* connection);
    ~CHCLPFileTransfer() override;
    CHCLPFileTransfer(const CHCLPFileTransfer&) = delete;
    CHCLPFileTransfer& operator=(const CHCLPFileTransfer&) = delete;

    // 1 started, 0 not.
    int SendLocalFile(const std::string& localPath, const std::string& remoteName, std::uint16_t destDevice,
                      std::uint16_t destPort, std::uint16_t destSystem, std::int32_t fileType);
    // hold: the received bytes are kept for TakeHeldFile.
    int ReceiveRemoteFile(const std::string& remoteName, const std::string& localPath, std::uint16_t destDevice,
                          std::uint16_t destPort, std::uint16_t destSystem, std::int32_t fileType,
                          bool hold = false);

    // The file to send or receive after the present one. It starts on the
    // reader thread as soon as the present file completes, its first message
    // in the same write as the answer to the device's last one, when the
    // status listener agrees; one file at most waits, a later call replaces it.
    struct SQueuedTransfer {
        bool send = false;
        std::string remoteName;
        std::string localPath;
        std::string shownName;  // what the listener is told
        std::uint16_t destDevice = 0;
        std::uint16_t destPort = 0;
        std::uint16_t destSystem = 0;
        std::int32_t fileType = 0;
        bool hold = false;  // a receive held for TakeHeldFile
    };
    void QueueTransfer(SQueuedTransfer next);
    // Forgets a waiting file that has not been started.
    void DropQueuedTransfer();
    // The local path of the file last started from the queue, and forgets
    // it; empty: none started. A file still waiting is forgotten
    // too, so that the caller may start the next file itself.
    std::string TakeQueuedStart();

    // Not owned; null: no reports.
    void SetStatusListener(CHCLPFileTransferStatus* listener) { m_listener = listener; }
    CHCLPFileTransferStatus* GetStatusListener() const { return m_listener; }
    bool IsBusy() const { return m_busy; }

    // IR files to and from an IR device behind the controller; 1 started.
    int SendIR(const std::string& irlPath, std::uint16_t device, std::uint16_t port, std::uint16_t system);
    int ReceiveIR(const std::string& localIrlPath, std::uint16_t device, std::uint16_t port, std::uint16_t system);
    int EnablePassThru(std::uint16_t device, bool on);
    void RebootMaster(std::uint16_t destDevice, std::uint16_t destSystem, std::uint16_t restartValue);
    int SendType2File(const std::string& localPath, const std::string& remoteName, std::uint16_t destDevice,
                      std::uint16_t destPort, std::uint16_t destSystem, std::uint8_t extraA, std::uint8_t extraB);
    void DeleteTempFiles();
    // Forgets the connection without unregistering from it.
    void DetachConnection() { m_connection = nullptr; }
    void CancelIR();

    // Legacy transfers by XModem through the pass-through channel; 1 started.
    int SendLegacyFile(const std::string& localPath, std::uint16_t device, std::uint16_t port, std::uint16_t system,
                       int kind);
    int ReceiveLegacyFile(const std::string& localPath, std::uint16_t device, std::uint16_t port,
                          std::uint16_t system, int kind);
    int SendLegacyLoadFile(const std::string& localPath, std::uint16_t device, std::uint16_t port,
                           std::uint16_t system, int flags, int flashSlot);
    static int GetLegacyFileKind(const std::string& path);
    // The legacy kind a caller's kind argument names (0: by the extension).
    static int LegacyKindOf(const std::string& path, int kindArgument);
    static std::string LoadCommandText(int command, int flashSlot);

    // What the IR and legacy operations use; not owned.
    void SetIRConverter(CIRFileConverter* converter) { m_irConverter = converter; }
    void SetLegacyIRSenderFactory(LegacyIRSenderFactory factory) { m_legacyIRFactory = std::move(factory); }
    // How the operations pause (default: sleeps); tests make it quick.
    void SetPause(std::function<void(int milliseconds)> pause);
    CXModemStateMachine& XModem() { return m_xmodem; }
    int GetLoadCommand() const { return m_loadCommand; }
    bool IsLegacyMode() const { return m_legacyMode; }
    std::uint32_t GetXModemBytesDone() const { return m_xmodemBytesDone; }
    std::size_t TempFileCount() const { return m_tempFiles.size(); }

    // Handlers of the connection.
    void OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message) override;
    void OnStringToDevice(CHCLPStringMsgToDevice* message) override;

    // The XModem machine's events.
    void OnXModemResponse(std::uint8_t byte) override;
    void OnXModemData(const std::uint8_t* bytes, std::uint32_t length) override;
    void OnXModemComplete() override;
    bool OnXModemReadBlock(std::uint8_t block, std::uint8_t* buffer, std::uint32_t length,
                           std::uint32_t& bytesRead) override;
    void OnXModemSendBlock(const std::uint8_t* bytes, std::uint32_t length) override;
    void OnXModemEndAcknowledged() override;
    bool OnXModemEndAskedAgain() override;
    // The end of a send's wait for the receiver's answer, on the watchdog's
    // thread with the generation of the arming that expired. An expiry that
    // an answer or a later arming (an EOT sent again for a NAK) overtook
    // ends nothing.
    void OnEndAnswerWaitOver(std::uint64_t generation);
    // The generation of the end wait's last arming or disarming; 0: never armed.
    std::uint64_t GetEndWaitGeneration();

    // The legacy IR sender's events.
    void OnIRError(const std::string& text) override;
    void OnIRProgress(const std::string& text, std::uint32_t done, std::uint32_t total) override;
    void OnIRComplete() override;

    // Events of the connection.
    void OnOnline() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnBlinkTimeOut() override;
    void OnMsgAckTimeOut(std::uint16_t messageId) override;

protected:
    void OnFileTransferProgress(const std::string& text, std::uint32_t done, std::uint32_t total) override;
    void OnTransferCompleted() override;
    void OnFileTransferError(const std::string& text) override;
    bool ConvertReceivedIRFile(const std::string& localPath) override;

private:
    // Checks the path and the connection's transport; reads the own address.
    int ValidateSourcePath(const std::string& path);
    // Sends bytes to a device as one string-to-device message, from the own
    // device, port 1 and own system; the connection's result.
    int SendBytes(const std::uint8_t* bytes, std::uint16_t count, std::uint16_t destDevice, std::uint16_t destPort,
                  std::uint16_t destSystem, std::uint16_t sourceDevice, std::uint16_t sourceSystem);
    int SendToTarget(const std::uint8_t* bytes, std::uint16_t count);
    // The legacy device's text commands: strings to a device, port 1 on
    // both sides; errors go to the status listener.
    bool CommonSend(const char* text, std::uint16_t toDevice, std::uint16_t toSystem, std::uint16_t fromDevice,
                    std::uint16_t fromSystem) override;
    bool CommonSend(const char* text, std::uint16_t fromDevice, std::uint16_t fromSystem) override;
    void ReportError(const char* text) override;
    int WaitForDeviceInfo(std::uint16_t device, std::uint16_t port, std::uint16_t system, const std::string& path,
                          const char* name);
    int SendIRFileToDevice();
    int ReceiveIRFileFromDevice();
    int SendIRToLegacyDevice();
    void SetLegacyTarget(std::uint16_t device, std::uint16_t port, std::uint16_t system);
    int StartLegacyTransfer(int kind);
    // Undoes a legacy start that failed; 0.
    int EndFailedStart(bool passThruOpen, bool masterMode = false);
    int InitializeXModemTransfer();
    int DoPanelWakeup();
    int InitVARROTransfer(bool on);
    void ReportXModemProgress(std::uint32_t count);
    // A new file in the private working folder named like a temporary file
    // with the suffix, made exclusively; queued for DeleteTempFiles.
    bool MakeTempFile(const std::string& suffix, std::string& path);
    // The XModem machine's pauses too. What was sent before a pause leaves
    // before it: on the thread that handles the connection's reads the sends
    // would wait for the read's end, past the pause, and the receiver would
    // see no pause between them.
    void Pause(int milliseconds);

    CFileTransferLink* m_connection;
    CHCLPFileTransferStatus* m_listener = nullptr;
    std::atomic<bool> m_busy{false};
    std::uint16_t m_ownDevice = 0;
    std::uint16_t m_port = 0;
    std::uint16_t m_ownSystem = 0;
    std::string m_path;
    // The queue: one waiting file, and the file last started from it.
    std::mutex m_queueLock;
    std::unique_ptr<SQueuedTransfer> m_queued;
    std::string m_queuedStarted;

    // IR transfers.
    CIRFileConverter* m_irConverter = nullptr;
    std::mutex m_irLock;
    std::condition_variable m_irEvent;
    bool m_irEventSet = false;
    std::atomic<bool> m_waitingForDeviceInfo{false};
    int m_deviceClass = 0;
    std::uint16_t m_irDevice = 0, m_irPort = 0, m_irSystem = 0;
    std::string m_irPath;
    std::deque<std::string> m_tempFiles;
    LegacyIRSenderFactory m_legacyIRFactory;
    std::unique_ptr<CLegacyIRSender> m_legacyIR;

    // Legacy transfers.
    std::atomic<bool> m_legacyMode{false};
    std::uint16_t m_legacyDevice = 0, m_legacyPort = 0, m_legacySystem = 0;
    int m_loadCommand = kNoCommand;
    int m_flashSlot = 0;
    std::uint32_t m_xmodemBytesDone = 0;
    CXModemStateMachine m_xmodem;
    CFileReader m_fileReader;
    CFileWriter m_fileWriter;
    CVarroSourceCodeInfo m_sourceInfo;
    std::function<void(int)> m_pause;
    // A send's end: the channel stays open after the EOTs until the
    // receiver acknowledges one of them (a NAK is answered with another
    // EOT) or stays quiet for kEndAnswerWaitMs; only then is the channel
    // closed and the transfer reported.
    static constexpr unsigned kEndAnswerWaitMs = 3000;
    void FinishXModem();
    // Whether the load command has the device send the file.
    bool ReceivesFromDevice() const
    {
        return m_loadCommand == kSendCmd || m_loadCommand == kSourceReceiveCmd || m_loadCommand == kFmsReceiveCmd;
    }
    // Guards the end's hand-over: whoever takes m_endPending under it (the
    // answer or the wait's current expiry) finishes the transfer, and the
    // watchdog is armed again, created and taken away only under it.
    std::mutex m_endLock;
    bool m_endPending = false;
    std::unique_ptr<CAnswerWatchdog> m_endWatchdog;
};

}  // namespace CommLink
