// The one coordinator of project transfers: it owns the saved connections,
// the queue of transfer jobs, the devices online on the current connection
// and the record of the last transfer. It drives the transfer client one
// job at a time and turns every event of the client into notifications of
// its observers (the transfer dialogs, the status pane, the main window).
//
// It has no thread of its own: its hidden window (the main-thread
// dispatcher) carries posted calls, sends with time-outs and its one wait
// timer, all handled on the main thread. Every entry point takes the
// manager's recursive mutex, so observers may call back into it.
//
// Passwords never reach the settings: the stored record keeps its password
// field empty and the secret store holds the password under the
// connection's name. Without one kept there, the password prompt asks at
// connect and the answer stays in memory.
#pragma once

#include "platform/ResultCodes.h"
#include "transfer/CHaldenTransportObserver.h"
#include "transfer/CTransferManagerObserver.h"
#include "transfer/CTransferWindow.h"
#include "transfer/SSavedConnection.h"
#include "transfer/STransferJob.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CHaldenTransport;
class CSettingsStore;
class CQ7DocManager;
class ISecretStore;

class CTransferManager : private CHaldenTransportObserver {
public:
    // The settings key of the transfer settings, and its connections.
    static constexpr const char* kSettingsKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Panel Transfer";
    static constexpr const char* kConnectionsKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Panel Transfer\\Connections";
    // Messages of the manager's window (WM_USER + n).
    enum EMessage {
        kMsgStartNext = 1025,
        kMsgDeviceOnline,
        kMsgDeviceOffline,
        kMsgDeviceListComplete,
        kMsgConnectionError,
        kMsgConfirm,
        kMsgError,
        kMsgStateEntered,
        kMsgStateLeft,
        kMsgProgress,
        kMsgComplete,
        kMsgAborted,
        kMsgDeviceUpdate,
    };
    static constexpr int kWaitTimer = 1;
    // Seconds between two sends to one device, and the standby retry.
    static constexpr int kSendGapSeconds = 12;
    static constexpr int kStandByRetryMs = 11000;
    // The longest error text a post carries.
    static constexpr std::size_t kMaxErrorText = 259;

    // Who asks for a connection's password at connect when the secret
    // store has none: false when the user cancelled.
    using PasswordPrompt = std::function<bool(const std::string& connection, std::string* password)>;
    // Opens a received project (the view controller's open); the message
    // shown on failure is the caller's.
    using ProjectOpener = std::function<void(const std::string& path)>;
    // Shows a message (text, message-box style).
    using MessageSink = std::function<void(const std::string& text, unsigned style)>;

    // The settings, the secret store and the document manager are not
    // owned and may be null (nothing stored; no transfer files).
    CTransferManager(CSettingsStore* settings, ISecretStore* secrets, CQ7DocManager* docManager,
                     Threading::CMainDispatcher* dispatcher = nullptr);
    ~CTransferManager() override;
    CTransferManager(const CTransferManager&) = delete;
    CTransferManager& operator=(const CTransferManager&) = delete;

    // Links the manager to the transfer client (not owned): E_FAIL without one.
    virtual HRESULT Init(CHaldenTransport* client);
    bool IsInitialised() const { return m_initialised; }
    CHaldenTransport* Client() const { return m_client; }
    CTransferWindow& Window() { return m_window; }

    void SetClientVersion(const std::string& version) { m_clientVersion = version; }
    void SetPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    void SetProjectOpener(ProjectOpener opener) { m_opener = std::move(opener); }
    void SetMessageSink(MessageSink sink) { m_messages = std::move(sink); }
    // The clock of the send gap (seconds since 1970); the system's unless set.
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

    void AddObserver(CTransferManagerObserver* observer);
    void RemoveObserver(CTransferManagerObserver* observer);

    // --- Saved connections ---
    std::int32_t AddConnection(const std::string& name, const SConnectionSettings& settings);
    int ModifyConnection(std::int32_t id, const std::string& name, const SConnectionSettings& settings);
    bool DeleteConnection(std::int32_t id);
    const SSavedConnection* GetConnection(std::int32_t id) const;
    std::vector<std::int32_t> GetConnectionIds() const;
    // The id of the saved connection of that name (letter case ignored); 0 when none.
    std::int32_t FindConnection(const std::string& name) const;
    void SaveConnection(std::int32_t id);
    // The password kept for the connection; empty when none.
    std::string GetPassword(std::int32_t id) const;

    // --- Connection ---
    HRESULT Connect(std::int32_t id);
    int Disconnect();
    std::int32_t PendingConnectionId() const { return m_pendingId; }
    std::int32_t ConnectedConnectionId() const { return m_connectedId; }
    // Connected, or connecting.
    virtual bool IsConnectedOrConnecting() const { return m_connectedId != 0 || m_pendingId != 0; }
    bool IsDisconnecting() const { return m_connectedId != 0 && m_pendingId == m_connectedId; }
    // The open (or opening) connection's name; empty when none.
    virtual std::string GetConnectionName() const;
    std::vector<const SOnlineDevice*> GetOnlineDevices() const;

    // --- Jobs ---
    std::int32_t AddTransfer(const STransferJob& job);
    virtual bool HasPendingTransfers() const;
    bool HasQueuedTransfers() const;
    int CancelTransfer(std::int32_t id);
    void CancelAllPending();
    int RemoveTransfer(std::int32_t id);
    void RemoveFinishedTransfers();
    const STransferJob* GetTransfer(std::int32_t id) const;
    std::vector<std::int32_t> GetTransferIds() const;
    const STransferJob* GetLastTransfer() const;
    std::int32_t ActiveJobId() const { return m_activeId; }
    std::int32_t RedoLastTransfer();

    // --- Transfer folders ---
    // A new private folder inside the program's working folder (made here,
    // mode 0700, a unique name); empty when it cannot be made.
    static std::string MakeTransferFolderName();
    HRESULT GenerateTransferFiles(std::int32_t panelId, const std::string& folder);
    HRESULT DeleteTransferFolder(const std::string& folder);
    // The use count of a generated folder; 0 when not counted.
    std::uint32_t FolderReferences(const std::string& folder) const;

    // Runs one message as the window would (also for the tests).
    void OnWindowMessage(const STransferWindowMessage& message);

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    // Transfer client events.
    void OnConnectionOnline(std::uint16_t device, std::uint16_t system, bool authenticated, bool encrypted) override;
    void OnConnectionLost() override;
    void OnConnectionClosed() override;
    void OnDeviceOnline(const SOnlineDevice& device) override;
    void OnDeviceOffline(const SOnlineDevice& device) override;
    void OnDeviceUpdate(const SOnlineDevice& device) override;
    void OnDeviceListComplete() override;
    void OnStateEntered(int state) override;
    void OnStateLeft(int state, int ok) override;
    int OnConfirmContinue(int state, const std::string& question) override;
    void OnTransferErrorText(int state, const std::string& text) override;
    void OnTransferFileProgress(const std::string& file, const std::string& status, int done, int total,
                                std::uint32_t progress, std::uint32_t range) override;
    void OnTransferComplete() override;
    void OnTransferAborted() override;

    // Queue.
    void PostStart();
    void StartNextTransfer();
    void EndActive(bool complete);
    void OnError(int state, const std::string& text);
    void CancelRemaining();
    void RememberLastTransfer(const STransferJob& job);
    void UpdateActiveDeviceState(const SOnlineDevice& device);
    void OpenReceived(const STransferJob& job);
    void AddFolderReference(const std::string& path);
    void ReleaseFolderReference(const std::string& path);
    void SetStatus(STransferJob& job, std::int32_t status);
    STransferJob* FindJob(std::int32_t id, std::size_t* index = nullptr) const;
    STransferJob* JobAtPosition() const;
    std::int32_t CurrentConnection() const { return m_connectedId != 0 ? m_connectedId : m_pendingId; }
    std::int64_t Now() const;
    void Show(const std::string& text, unsigned style) const;
    // Hands the waiting progress notice, if any, to the observers.
    void DeliverProgress();
    // Every observer, in order; one that throws does not stop the others.
    void Notify(const std::function<void(CTransferManagerObserver&)>& call);

    // Saved connections.
    void LoadConnections();
    void ApplyClientIdentity(SSavedConnection& connection, const SConnectionSettings& settings) const;
    void DeleteStoredValue(const std::string& name);

    CSettingsStore* m_settings;
    ISecretStore* m_secrets;
    CQ7DocManager* m_docManager;
    CHaldenTransport* m_client = nullptr;
    mutable std::recursive_mutex m_mutex;
    std::vector<CTransferManagerObserver*> m_observers;
    std::map<std::int32_t, std::unique_ptr<SSavedConnection>> m_connections;
    std::map<std::uint32_t, SOnlineDevice> m_devices;
    std::deque<std::unique_ptr<STransferJob>> m_jobs;
    std::map<std::string, std::uint32_t> m_folders;
    std::int32_t m_nextConnectionId = 1;
    std::int32_t m_pendingId = 0;
    std::int32_t m_connectedId = 0;
    std::int32_t m_nextJobId = 1;
    std::int32_t m_activeId = 0;
    std::size_t m_position = 0;
    bool m_startPosted = false;
    STransferJob m_lastJob;
    std::int64_t m_lastEndTime = 0;
    bool m_waitTimer = false;
    bool m_initialised = false;
    std::string m_clientVersion = "v1.0.0.0";
    PasswordPrompt m_passwordPrompt;
    ProjectOpener m_opener;
    MessageSink m_messages;
    std::function<std::int64_t()> m_clock;
    // The connect settings, with the password only while connecting.
    SConnectionSettings m_connectSettings;
    CTransferWindow m_window;
    // The latest progress notice not yet handed on, and whether a call to
    // hand it on is posted.
    struct SProgress {
        std::int32_t job = 0;
        std::string file, status;
        int filesDone = 0, filesTotal = 0;
        std::uint32_t done = 0, total = 0;
        bool waiting = false;
    };
    std::mutex m_progressLock;
    SProgress m_progress;
    bool m_progressPosted = false;
};
