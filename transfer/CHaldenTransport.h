// The model-side transfer client: the one object through which the design
// tool talks to a controller and the panels behind it when it transfers
// projects. It connects, opens, asks for the online devices, wakes a device
// in standby, sends a project (in full, smart or as setup pages) and
// receives one back into a new project file, reporting through one
// observer.
//
// Everything it decides runs on the main thread, which pumps its hidden
// window (Window()): the connection's events arrive there, and the
// data-handler operations, called on the connection's reader thread, only
// post (device arrivals and departures: send) messages to it. A single
// response timer guards every request that expects an answer.
//
// A transfer is a chain of states (GetStateName). At most one state is
// active; every step leaves its state before the next enters. Any error
// ends the state with its text (OnStateLeft (state, 0), then
// OnTransferErrorText) and the client is idle; working folders are private
// and removed on success and on every error.
//
// Standby: when the transfer's target reports standby, the reader thread
// only marks it and asks the device to wake; the main thread defers the
// transfer's next send until the device is awake, at most the standby wait,
// after which the state ends with a text. Nothing holds a lock across
// threads, and cancel, disconnect and a lost link release a deferred step.
#pragma once

#include "comm/CHCLPConfigDataHandler.h"
#include "comm/CHCLPConnectDataHandler.h"
#include "comm/CHCLPConnectionEvents.h"
#include "comm/CHCLPDiagnosticDataHandler.h"
#include "comm/CHCLPFileTransferDataHandler.h"
#include "comm/CHCLPFileTransferStatus.h"
#include "platform/ResultCodes.h"
#include "storage/CTransportDocument.h"
#include "transfer/CControllerLink.h"
#include "transfer/CHaldenTransportMutex.h"
#include "transfer/CHaldenTransportObserver.h"
#include "transfer/CTransferFileEntry.h"
#include "transfer/CTransferListing.h"
#include "transfer/CTransferWindow.h"
#include "transfer/SConnectionSettings.h"
#include "transfer/SOnlineDevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CommLink {
class CHCLPFileTransfer;
class CHCLPMsgBase;
}  // namespace CommLink
class CArchiveTransport;
class CSettingsStore;
class CVHMControllerThread;

// A project path that does not exist.
constexpr HRESULT E_TRANSFER_PATH_NOT_FOUND = MakeHResult(0xF0000807u);

class CHaldenTransport : public CommLink::CHCLPConnectionEvents,
                         public CommLink::CHCLPFileTransferStatus,
                         public CommLink::CHCLPConfigDataHandler,
                         public CommLink::CHCLPDiagnosticDataHandler,
                         public CommLink::CHCLPFileTransferDataHandler,
                         public CommLink::CHCLPConnectDataHandler {
public:
    enum EState {
        kStateIdle = 0,
        kStateConnecting,
        kStateDisconnecting,
        kStateGetDeviceList,
        kStateGetDeviceProperties,
        kStatePreTransferSetup,
        kStateCreateRemotePanelDirectories,
        kStateCreateRemoteSetupPagesDirectories,
        kStateGetSystemGraphicsVersion,
        kStateGetSystemGraphicsHierarchy,
        kStateGetSystemPagesHierarchy,
        kStateGetPanelManifest,
        kStateGetPanelHierarchy,
        kStateCalculateRequiredSpace,
        kStateRemoveRemoteSystemFiles,
        kStateTransferLocalSystemGraphicsFiles,
        kStateTransferLocalSystemPagesFiles,
        kStateRemoveRemotePanelFiles,
        kStateTransferLocalPanelFiles,
        kStateTransferRemoteSystemGraphicsFiles,
        kStateTransferRemotePanelFiles,
        kStateCreateLocalProjectFiles,
        kStateCount
    };
    // Window messages (WM_USER + n).
    enum EMessage {
        kMsgLeaveState = 1025,
        kMsgDeviceOnline = 1026,
        kMsgDeviceOffline = 1027,
        kMsgDevicesOnlineEOT = 1028,
        kMsgDirectoryListed = 1029,
        kMsgFileReceived = 1030,
        kMsgFileSent = 1031,
        kMsgPositiveAnswer = 1032,
        kMsgNegativeAnswer = 1033,
        kMsgError = 1034,
        kMsgDirectoryEntry = 1035,
        kMsgLinkLostClose = 1036,
        kMsgBlinkTimeOut = 1093,
        kMsgStopVirtualController = 1094,
        kMsgDeviceUpdate = 1109,
    };
    static constexpr int kResponseTimer = 1;
    static constexpr int kStandByTimer = 2;
    // How often a set response deadline is checked.
    static constexpr std::chrono::milliseconds kResponseCheck{100};
    // The reserve kept free on the device.
    static constexpr std::uint32_t kReserveBytes = 4194304;

    CHaldenTransport();
    ~CHaldenTransport() override;
    CHaldenTransport(const CHaldenTransport&) = delete;
    CHaldenTransport& operator=(const CHaldenTransport&) = delete;

    // --- Connection ---
    HRESULT Connect(const SConnectionSettings* settings);
    HRESULT Open();
    HRESULT Disconnect();
    HRESULT RequestDevicesOnline();
    HRESULT SendGoToStandBy(std::uint16_t device, std::uint16_t system);
    // Maps the settings to how the connection is made; E_INVALIDARG for
    // settings that cannot be used (no host, port 0, COM port 0 or a COM
    // port with no device behind it).
    HRESULT MapConnectionSettings(const SConnectionSettings& settings, SControllerLinkParams& params) const;

    // --- Options ---
    void SetObserver(CHaldenTransportObserver* observer) { m_observer = observer; }
    int GetState() const { return m_state; }
    static const char* GetStateName(int code);
    void SetSmartTransfer(bool on) { m_smartTransfer = on; }
    void SetUpdateSystemGraphics(bool on) { m_updateSystemGraphics = on; }
    void SetCompression(bool on) { m_compression = on; }
    void SetResponseTimeout(int seconds) { m_responseTimeout = seconds; }
    // How long a transfer waits for its target to leave standby.
    void SetStandByWait(std::chrono::milliseconds wait) { m_standByWait = wait; }
    // The folder under which the client makes its private working folders.
    void SetTempPath(const std::string& folder) { m_tempParent = folder; }
    // How connections are made (the controller connection unless changed).
    void SetLinkFactory(CControllerLinkFactory factory) { m_linkFactory = std::move(factory); }
    // The archive transport for project files (not owned).
    void SetArchiveTransport(CArchiveTransport* archives) { m_archives = archives; }
    // Whether a serial port index has a device behind it.
    void SetSerialPortCheck(std::function<bool(int)> check) { m_serialPortExists = std::move(check); }
    // Where the local virtual controller's settings and the USB LAN link's
    // address are read (not owned); none: the process-wide store.
    void SetSettingsStore(CSettingsStore* store) { m_settingsStore = store; }
    // The port the local virtual controller listens on; 0 when none runs.
    std::uint16_t GetLocalControllerPort() const;

    bool IsConnected() const { return m_connected; }
    bool IsOnline() const { return m_online; }
    bool IsAuthenticated() const { return m_authenticated; }
    const std::string& GetErrorText() const { return m_errorText; }
    CTransferWindow& Window() { return m_window; }
    // The online devices in key order.
    std::vector<SOnlineDevice> GetDevices() const;
    // The private working folder of the running transfer; empty when none.
    const std::string& WorkFolder() const { return m_workFolder; }

    // --- Transfers ---
    HRESULT SendProject(const SOnlineDevice* device, const std::string& localPath, const std::string& sysGraphicsFolder,
                        const std::string& rootName);
    HRESULT SendSetupPages(const SOnlineDevice* device, const std::string& localPath, std::int16_t width,
                           std::int16_t height);
    HRESULT ReceiveProject(const SOnlineDevice* device, const std::string& localPath,
                           const std::string& sysGraphicsFolder, const std::string& rootName);
    // Ends the running transfer without an error text reaching the device.
    void CancelTransfer();

    // --- Transfer files ---
    std::string RemotePathFor(const std::string& name) const;
    HRESULT CompressFile(const std::string& path);
    HRESULT DecompressFile(const std::string& path);

    // --- Connection events (main thread) ---
    void OnOnline() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnBlinkTimeOut() override;
    void OnAuthenticated() override;
    void OnAuthenticationFailed() override;
    void OnEncryptionNotSupported() override;
    void OnInsufficientRights() override;

    // --- File-transfer status (any thread) ---
    void OnTransferError(const std::string& text) override;
    void OnTransferProgress(const std::string& text, std::uint32_t done, std::uint32_t total) override;
    bool OnQueuedTransferStarting(const std::string& shownName) override;
    void OnTransferComplete() override;

    // --- Data handlers (reader thread) ---
    void OnDeviceInfo(CommLink::CHCLPDeviceInfoResponseMsg* message) override;
    void OnReqDevicesOnlineEOT(CommLink::CHCLPReqDevicesOnlineEOTMsg* message) override;
    void OnFunction1(const std::uint8_t* data) override;
    void OnFunction2() override;
    void OnFunction4() override;
    void OnFunction5() override;
    void OnDirectoryHeader(const std::uint8_t* data) override;
    void OnDirectoryEntry(const std::uint8_t* data) override;
    void OnStandByRequestMsg(CommLink::CHCLPStandByRequestMsg* message) override;

private:
    using Step = void (CHaldenTransport::*)();

    // Connection.
    HRESULT AttachConnection(std::unique_ptr<CControllerLink> connection);
    std::unique_ptr<CControllerLink> DetachConnection();
    bool SendMessage(CommLink::CHCLPMsgBase& message);
    void OnWindowMessage(const STransferWindowMessage& message);
    void OnLinkLost();
    void CloseLostConnection();
    // A local connection: starts the program's own controller and points the
    // link at it on loopback.
    HRESULT StartLocalController(const SConnectionSettings& settings, SConnectionSettings* link);
    void StopLocalController();
    void OnDevicesOnlineEOT();
    void OnDeviceUpdateMessage(const SOnlineDevice& device);

    // States.
    void EnterState(int code);
    void LeaveState(bool ok);
    void FailState(const std::string& text);
    void RestartResponseTimer();
    void StopResponseTimer();
    void OnResponseTimeOut();
    void OnResponseTimer();
    // Runs a step that sends to the target now, or once the target is awake.
    void RunWhenAwake(Step step);
    void OnStandByTimeOut();

    // Sending.
    HRESULT PrepareLocalFolder(const std::string& localPath);
    HRESULT PreTransferSetup();
    void CreateRemotePanelDirectories();
    void CreateRemoteSetupPagesDirectories(std::int16_t width, std::int16_t height);
    void CreateNextDirectory();
    void AfterDirectories();
    void GetSystemGraphicsVersion();
    void OnSystemGraphicsVersionArrived(bool missing);
    void GetSystemGraphicsHierarchy();
    void GetSystemPagesHierarchy();
    void GetPanelManifest();
    void OnPanelManifestArrived(bool missing);
    void GetPanelHierarchy();
    void StartListing(int state, const std::string& path, STransferListingRoot& root);
    void GetNextHierarchy();
    void OnLevelListed();
    void SelectPanelChanges();
    void CollectRemoteEntries(CTransferFileList& tree, std::vector<CTransferFileEntry*>& list);
    void CalculateRequiredSpace();
    void StartNextList();
    void RemoveNextSysFile();
    void RemoveNextPanelFile();
    void RemoveNext(bool system);
    void TransferNextLocalSysGraphicsFile();
    void TransferNextLocalSysPagesFile();
    void TransferNextLocalPanelFile();
    void OnFileSent();
    void OnPositiveAnswer();
    void OnNegativeAnswer(std::uint16_t code);
    void FinishSend();
    void SendBatchEnd();
    bool SendDirectoryMessage(std::uint16_t fileType, std::uint16_t function, const std::string& path,
                              std::uint16_t word = 0, bool timed = true);
    void DeleteWorkFolder();
    HRESULT MakeWorkFolder();
    static std::string NakText(std::uint16_t code);

    // Receiving.
    void SelectRemoteFiles();
    void StartFetching();
    void TransferNextRemotePanelFile();
    // The file after the one in flight waits in the front end, to be asked
    // for the moment the one in flight completes.
    void QueueNextRemotePanelFile();
    std::string LocalCopyFor(std::size_t position) const;
    // Writes the front end's held bytes of the present panel file to its
    // local copy; false: it could not be written.
    bool WriteHeldCopy();
    void QueueNextLocalPanelFile();
    void OnFileReceived();
    void CloseReceiveArchive(bool keep);
    void OnFileArrived(bool missing);

    // The file text of the progress reports, read on the reader thread too.
    void SetCurrentFile(const std::string& text);
    std::string CurrentFile() const;

    // Lists.
    CTransferFileEntry* FindListed(const std::string& path);
    void ClearLists();

    // --- Members ---
    std::unique_ptr<CControllerLink> m_connection;
    std::unique_ptr<CommLink::CHCLPFileTransfer> m_fileTransfer;
    CHaldenTransportObserver* m_observer = nullptr;
    CControllerLinkFactory m_linkFactory;
    CSettingsStore* m_settingsStore = nullptr;
    std::unique_ptr<CVHMControllerThread> m_localController;
    std::function<bool(int)> m_serialPortExists;
    CArchiveTransport* m_archives = nullptr;
    std::unique_ptr<CArchiveTransport> m_ownArchives;
    CTransferWindow m_window;

    bool m_secure = false;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_online{false};
    bool m_authenticated = false;
    bool m_encrypted = false;
    std::atomic<std::uint16_t> m_ownDevice{0};
    std::atomic<std::uint16_t> m_ownSystem{0};
    std::string m_clientName, m_maker, m_clientVersion;

    bool m_smartTransfer = false;
    bool m_updateSystemGraphics = false;
    bool m_compression = true;
    int m_responseTimeout = 15;
    std::chrono::milliseconds m_standByWait{60000};
    std::string m_tempParent;

    std::atomic<int> m_state{kStateIdle};
    std::atomic<std::int64_t> m_responseDeadline{0};  // steady milliseconds; 0 none
    std::string m_errorText;
    bool m_sendMode = false;
    bool m_batchOpen = false;
    bool m_tempFolderFlag = false;
    SOnlineDevice m_target;
    std::string m_localFolder;
    std::string m_sysGraphicsFolder;
    std::string m_remoteRoot;
    std::atomic<int> m_filesDone{0};
    std::atomic<int> m_filesTotal{0};
    std::string m_localPath;  // receive: the project file to make

    // Lists of one transfer.
    std::vector<std::string> m_createdDirectories;
    CTransferFileList m_localManifest;
    CTransferFileList m_remoteManifest;
    std::vector<CTransferFileEntry*> m_systemRemovals;
    CTransferFileList m_localSysGraphics;
    CTransferFileList m_localSetupPages;
    std::vector<CTransferFileEntry*> m_panelRemovals;
    std::vector<CTransferFileEntry*> m_panelFiles;
    CTransferFileList m_ownedEntries;  // entries made for the lists above
    std::size_t m_position = 0;
    int m_listStage = 0;
    std::string m_currentFile;
    mutable std::mutex m_currentFileMutex;
    // The target's device map key, for the reader thread.
    std::atomic<std::uint32_t> m_targetKey{0};
    std::string m_tempCopy;
    std::string m_localCopy;
    // The front end's count of completed receives when the first panel file
    // was asked for: file n has arrived when the count passes base + n.
    std::uint32_t m_receiveBase = 0;
    bool m_manifestReceived = false;
    std::uint16_t m_localSysVersion = 0;
    std::uint16_t m_remoteSysVersion = 0;
    std::string m_workFolder;
    std::vector<CTransferFileEntry*> m_setupLeaves;

    // Listing.
    STransferListingRoot m_panelRoot;
    STransferListingRoot m_sysRoot;
    CTransferListing m_listing;

    // Receive archive.
    std::unique_ptr<CTransportDocument> m_receiveArchive;
    bool m_receiveOpen = false;
    std::string m_receiveArchivePath;

    std::map<std::uint32_t, SOnlineDevice> m_devices;
    mutable std::mutex m_devicesMutex;
    std::atomic<bool> m_targetInStandBy{false};
    Step m_deferredStep = nullptr;
    // Counts transfers and their error ends: an answer posted for an earlier
    // one is dropped.
    std::atomic<std::uint32_t> m_generation{0};
    STransferWindowMessage Answer(int id) const
    {
        STransferWindowMessage message{id};
        message.generation = m_generation;
        return message;
    }

    // Counts the connections attached: a device's arrival or departure
    // posted on an earlier one is dropped. It moves only once the earlier
    // connection's reader has ended.
    std::atomic<std::uint32_t> m_connectionSerial{0};

    CHaldenTransportMutex m_transferMutex;
};
