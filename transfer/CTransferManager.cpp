#include "transfer/CTransferManager.h"

#include "model/command/CommandTypes.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Variant.h"
#include "platform/workdir/CWorkFolder.h"
#include "transfer/CHaldenTransport.h"
#include "transfer/ISecretStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

constexpr unsigned kIconError = 0x10;

// The progress of the active job as the window carries it.
struct SProgress {
    std::int32_t job = 0;
    std::string file;
    std::string status;
    int done = 0;
    int total = 0;
    std::uint32_t amount = 0;
    std::uint32_t range = 0;
};

}  // namespace

CTransferManager::CTransferManager(CSettingsStore* settings, ISecretStore* secrets, CQ7DocManager* docManager,
                                   Threading::CMainDispatcher* dispatcher)
    : m_settings(settings), m_secrets(secrets), m_docManager(docManager), m_window(dispatcher)
{
    LoadConnections();
    m_window.SetHandler([this](const STransferWindowMessage& message) { OnWindowMessage(message); });
}

CTransferManager::~CTransferManager()
{
    // Nothing is told, written or deleted on the way out.
    m_window.SetHandler({});
    m_window.Clear();
    if (m_client) m_client->SetObserver(nullptr);
}

HRESULT CTransferManager::Init(CHaldenTransport* client)
{
    if (!client) return E_FAIL;
    Lock lock(m_mutex);
    m_client = client;
    m_client->SetObserver(this);
    m_initialised = true;
    return S_OK;
}

void CTransferManager::AddObserver(CTransferManagerObserver* observer)
{
    Lock lock(m_mutex);
    if (!observer) return;
    for (auto* o : m_observers)
        if (o == observer) return;
    m_observers.push_back(observer);
}

void CTransferManager::RemoveObserver(CTransferManagerObserver* observer)
{
    Lock lock(m_mutex);
    std::erase(m_observers, observer);
}

void CTransferManager::Notify(const std::function<void(CTransferManagerObserver&)>& call)
{
    // A copy: an observer may leave while it is called.
    const std::vector<CTransferManagerObserver*> observers = m_observers;
    for (CTransferManagerObserver* observer : observers) {
        bool present = false;
        for (auto* o : m_observers) present = present || o == observer;
        if (!present) continue;
        try {
            call(*observer);
        } catch (...) {
        }
    }
}

std::int64_t CTransferManager::Now() const
{
    if (m_clock) return m_clock();
    return static_cast<std::int64_t>(std::time(nullptr));
}

void CTransferManager::Show(const std::string& text, unsigned style) const
{
    if (m_messages) m_messages(text, style);
}

// ---- Connection ----

HRESULT CTransferManager::Connect(std::int32_t id)
{
    Lock lock(m_mutex);
    if (m_connectedId != 0) return E_FAIL;
    const SSavedConnection* saved = GetConnection(id);
    if (!saved) return E_INVALIDARG;
    if (!m_client) return E_FAIL;
    m_connectSettings = saved->settings;
    if (m_connectSettings.authentication != 0) {
        std::string password = GetPassword(id);
        if (password.empty()) {
            // Asked for now and kept for this session only.
            if (!m_passwordPrompt || !m_passwordPrompt(saved->name, &password) || password.empty()) return E_ABORT;
            if (m_secrets) m_secrets->Store(saved->name, password);
        }
        m_connectSettings.password = password;
    }
    HRESULT result = m_client->Connect(&m_connectSettings);
    // The password is in the link now; no copy stays here.
    std::fill(m_connectSettings.password.begin(), m_connectSettings.password.end(), '\0');
    m_connectSettings.password.clear();
    if (result != S_OK) return result;
    m_pendingId = id;
    result = m_client->Open();
    if (FAILED(result)) {
        m_pendingId = 0;
        return result;
    }
    return S_OK;
}

int CTransferManager::Disconnect()
{
    Lock lock(m_mutex);
    if (!IsConnectedOrConnecting() || !m_client) return 1;
    const HRESULT result = m_client->Disconnect();
    if (result == S_OK || m_connectedId != 0) m_pendingId = m_connectedId;
    return static_cast<int>(result);
}

std::string CTransferManager::GetConnectionName() const
{
    Lock lock(m_mutex);
    const SSavedConnection* connection = GetConnection(CurrentConnection());
    return connection ? connection->name : std::string();
}

std::vector<const SOnlineDevice*> CTransferManager::GetOnlineDevices() const
{
    Lock lock(m_mutex);
    std::vector<const SOnlineDevice*> devices;
    for (const auto& entry : m_devices) devices.push_back(&entry.second);
    return devices;
}

// ---- Client events ----

void CTransferManager::OnConnectionOnline(std::uint16_t device, std::uint16_t system, bool authenticated,
                                          bool encrypted)
{
    {
        Lock lock(m_mutex);
        m_connectedId = m_pendingId;
        m_pendingId = 0;
        const std::int32_t id = m_connectedId;
        Notify([&](CTransferManagerObserver& o) { o.OnConnected(id, device, system, authenticated, encrypted); });
    }
    if (m_client && m_client->RequestDevicesOnline() != S_OK)
        OnTransferErrorText(CHaldenTransport::kStateGetDeviceList, "Unable to send online device query message");
}

void CTransferManager::CancelRemaining()
{
    for (std::size_t i = m_position; i < m_jobs.size(); ++i) {
        STransferJob& job = *m_jobs[i];
        if (job.IsFinished()) continue;
        if (job.IsSend()) ReleaseFolderReference(job.path);
        SetStatus(job, STransferJob::kCanceled);
    }
    m_position = m_jobs.size();
}

void CTransferManager::OnConnectionLost()
{
    m_window.KillTimer(kWaitTimer);
    m_waitTimer = false;
    Lock lock(m_mutex);
    const std::int32_t id = m_connectedId;
    Notify([&](CTransferManagerObserver& o) { o.OnConnectionLost(id); });
    CancelRemaining();
    m_pendingId = m_connectedId = m_activeId = 0;
    m_devices.clear();
}

void CTransferManager::OnConnectionClosed()
{
    m_window.KillTimer(kWaitTimer);
    m_waitTimer = false;
    Lock lock(m_mutex);
    const std::int32_t id = CurrentConnection();
    Notify([&](CTransferManagerObserver& o) { o.OnDisconnected(id); });
    m_pendingId = m_connectedId = m_activeId = 0;
    m_devices.clear();
    CancelRemaining();
}

void CTransferManager::OnDeviceOnline(const SOnlineDevice& device)
{
    if (!m_client || !m_client->IsOnline()) return;
    Lock lock(m_mutex);
    m_devices[device.Key()] = device;
    if (m_client->GetState() == CHaldenTransport::kStateGetDeviceList) return;
    STransferWindowMessage message(kMsgDeviceOnline);
    message.wparam = static_cast<std::uintptr_t>(m_connectedId);
    message.device = device;
    if (!m_window.Send(message, std::chrono::milliseconds(500))) {
        STransferWindowMessage error(kMsgConnectionError);
        error.wparam = static_cast<std::uintptr_t>(m_connectedId);
        m_window.Post(error);
    }
}

void CTransferManager::OnDeviceOffline(const SOnlineDevice& device)
{
    if (!m_client || !m_client->IsOnline()) return;
    if (m_client->GetState() == CHaldenTransport::kStateGetDeviceList) return;
    Lock lock(m_mutex);
    STransferWindowMessage message(kMsgDeviceOffline);
    message.wparam = static_cast<std::uintptr_t>(m_connectedId);
    message.device = device;
    if (!m_window.Send(message, std::chrono::milliseconds(500))) {
        STransferWindowMessage error(kMsgConnectionError);
        error.wparam = static_cast<std::uintptr_t>(m_connectedId);
        m_window.Post(error);
    }
    m_devices.erase(device.Key());
}

void CTransferManager::OnDeviceUpdate(const SOnlineDevice& device)
{
    if (!m_client || !m_client->IsOnline()) return;
    Lock lock(m_mutex);
    const auto known = m_devices.find(device.Key());
    if (known != m_devices.end()) known->second = device;
    if (HasPendingTransfers()) {
        UpdateActiveDeviceState(device);
        return;
    }
    if (m_client->GetState() == CHaldenTransport::kStateGetDeviceList) return;
    STransferWindowMessage message(kMsgDeviceUpdate);
    message.wparam = static_cast<std::uintptr_t>(m_connectedId);
    message.device = device;
    m_window.Post(message);
}

void CTransferManager::UpdateActiveDeviceState(const SOnlineDevice& device)
{
    // Only the active job's own device changes its state.
    STransferJob* job = FindJob(m_activeId);
    if (!job || job->device != device.device || job->system != device.system) return;
    job->deviceState = device.stateFlags;
    if (m_waitTimer) {
        m_window.KillTimer(kWaitTimer);
        m_waitTimer = false;
        PostStart();
    }
}

void CTransferManager::OnDeviceListComplete()
{
    STransferWindowMessage message(kMsgDeviceListComplete);
    message.wparam = static_cast<std::uintptr_t>(m_connectedId);
    m_window.Post(message);
}

void CTransferManager::OnStateEntered(int state)
{
    STransferWindowMessage message(kMsgStateEntered);
    message.wparam = static_cast<std::uintptr_t>(CurrentConnection());
    message.lparam = static_cast<std::uintptr_t>(state & 0xFFFF);
    m_window.Send(message, std::chrono::milliseconds(100));
}

void CTransferManager::OnStateLeft(int state, int ok)
{
    STransferWindowMessage message(kMsgStateLeft);
    message.wparam = static_cast<std::uintptr_t>(CurrentConnection());
    message.lparam = (static_cast<std::uintptr_t>(ok ? 1 : 0) << 16) | static_cast<std::uintptr_t>(state & 0xFFFF);
    m_window.Send(message, std::chrono::milliseconds(100));
}

int CTransferManager::OnConfirmContinue(int state, const std::string& question)
{
    Lock lock(m_mutex);
    const std::int32_t connection = CurrentConnection();
    const std::int32_t job = m_activeId;
    const std::string name = CHaldenTransport::GetStateName(state);
    bool yes = true;
    const std::vector<CTransferManagerObserver*> observers = m_observers;
    for (CTransferManagerObserver* observer : observers) {
        try {
            if (!observer->OnConfirmContinue(connection, job, name, question)) {
                yes = false;
                break;
            }
        } catch (...) {
        }
    }
    return yes ? 1 : 0;
}

void CTransferManager::OnTransferErrorText(int state, const std::string& text)
{
    // Each post carries its own copy of the text.
    STransferWindowMessage message(kMsgError);
    message.wparam = static_cast<std::uintptr_t>(state);
    message.text = text.substr(0, kMaxErrorText);
    m_window.Post(message);
}

void CTransferManager::OnTransferFileProgress(const std::string& file, const std::string& status, int done,
                                              int total, std::uint32_t progress, std::uint32_t range)
{
    // Notices come once per data block, mostly on the client's reader
    // thread: only the latest waits, and one posted call hands it on, so the
    // reader never waits for the main thread.
    {
        std::lock_guard guard(m_progressLock);
        SProgress& p = m_progress;
        p.job = m_activeId;
        p.file = file;
        p.status = status;
        p.filesDone = done;
        p.filesTotal = total;
        p.done = progress;
        p.total = range;
        p.waiting = true;
        if (m_progressPosted) return;
        m_progressPosted = true;
    }
    m_window.Post(STransferWindowMessage(kMsgProgress));
}

void CTransferManager::DeliverProgress()
{
    SProgress p;
    {
        std::lock_guard guard(m_progressLock);
        m_progressPosted = false;
        if (!m_progress.waiting) return;
        p = m_progress;
        m_progress.waiting = false;
    }
    Lock lock(m_mutex);
    Notify([&](CTransferManagerObserver& o) {
        o.OnTransferFileProgress(p.job, p.file, p.status, p.filesDone, p.filesTotal, p.done, p.total);
    });
}

void CTransferManager::OnTransferComplete() { m_window.Post(STransferWindowMessage(kMsgComplete)); }

void CTransferManager::OnTransferAborted() { m_window.Post(STransferWindowMessage(kMsgAborted)); }

// ---- Window ----

void CTransferManager::OnWindowMessage(const STransferWindowMessage& message)
{
    const auto connection = static_cast<std::int32_t>(message.wparam);
    // A waiting progress notice goes before every later event of the client.
    if (message.id != kMsgProgress && message.id != CTransferWindow::kTimerMessage && message.id != kMsgStartNext)
        DeliverProgress();
    switch (message.id) {
    case CTransferWindow::kTimerMessage:
        if (static_cast<int>(message.wparam) != kWaitTimer) return;
        m_window.KillTimer(kWaitTimer);
        m_waitTimer = false;
        StartNextTransfer();
        return;
    case kMsgStartNext: {
        Lock lock(m_mutex);
        m_startPosted = false;
        StartNextTransfer();
        return;
    }
    case kMsgDeviceOnline: {
        Lock lock(m_mutex);
        Notify([&](CTransferManagerObserver& o) { o.OnDeviceOnline(connection, message.device); });
        return;
    }
    case kMsgDeviceOffline: {
        Lock lock(m_mutex);
        Notify([&](CTransferManagerObserver& o) { o.OnDeviceOffline(connection, message.device); });
        return;
    }
    case kMsgDeviceListComplete: {
        Lock lock(m_mutex);
        Notify([&](CTransferManagerObserver& o) { o.OnDeviceListComplete(connection); });
        return;
    }
    case kMsgConnectionError: {
        Lock lock(m_mutex);
        Notify([&](CTransferManagerObserver& o) { o.OnConnectionError(connection); });
        return;
    }
    case kMsgError: OnError(static_cast<int>(message.wparam), message.text); return;
    case kMsgStateEntered: {
        Lock lock(m_mutex);
        const std::string state = CHaldenTransport::GetStateName(static_cast<int>(message.lparam & 0xFFFF));
        Notify([&](CTransferManagerObserver& o) { o.OnStateEntered(connection, state); });
        return;
    }
    case kMsgStateLeft: {
        Lock lock(m_mutex);
        const std::string state = CHaldenTransport::GetStateName(static_cast<int>(message.lparam & 0xFFFF));
        const int ok = static_cast<int>((message.lparam >> 16) & 1);
        Notify([&](CTransferManagerObserver& o) { o.OnStateLeft(connection, state, ok); });
        return;
    }
    case kMsgProgress: DeliverProgress(); return;
    case kMsgComplete: EndActive(true); return;
    case kMsgAborted: EndActive(false); return;
    case kMsgDeviceUpdate: {
        Lock lock(m_mutex);
        Notify([&](CTransferManagerObserver& o) { o.OnDeviceUpdate(connection, message.device); });
        return;
    }
    default: return;
    }
}

// ---- Jobs ----

STransferJob* CTransferManager::FindJob(std::int32_t id, std::size_t* index) const
{
    if (id == 0) return nullptr;
    for (std::size_t i = 0; i < m_jobs.size(); ++i)
        if (m_jobs[i]->jobId == id) {
            if (index) *index = i;
            return m_jobs[i].get();
        }
    return nullptr;
}

STransferJob* CTransferManager::JobAtPosition() const
{
    return m_position < m_jobs.size() ? m_jobs[m_position].get() : nullptr;
}

void CTransferManager::SetStatus(STransferJob& job, std::int32_t status)
{
    job.status = status;
    const std::int32_t id = job.jobId;
    Notify([&](CTransferManagerObserver& o) { o.OnTransferStatusChanged(id, status); });
}

void CTransferManager::PostStart()
{
    if (m_startPosted) return;
    m_startPosted = true;
    m_window.Post(STransferWindowMessage(kMsgStartNext));
}

std::int32_t CTransferManager::AddTransfer(const STransferJob& templateJob)
{
    std::unique_ptr<STransferJob> job;
    try {
        job = std::make_unique<STransferJob>(templateJob);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    Lock lock(m_mutex);
    job->connectionId = m_connectedId;
    job->jobId = m_nextJobId++;
    if (job->IsSend() && !job->path.empty()) AddFolderReference(job->path);
    const std::int32_t id = job->jobId;
    m_jobs.push_back(std::move(job));
    Notify([&](CTransferManagerObserver& o) { o.OnTransferAdded(id); });
    if (m_activeId == 0) PostStart();
    return id;
}

bool CTransferManager::HasPendingTransfers() const
{
    Lock lock(m_mutex);
    return m_activeId != 0 || HasQueuedTransfers();
}

bool CTransferManager::HasQueuedTransfers() const
{
    Lock lock(m_mutex);
    return static_cast<std::int64_t>(m_position) < static_cast<std::int64_t>(m_jobs.size()) - 1;
}

void CTransferManager::StartNextTransfer()
{
    Lock lock(m_mutex);
    while (m_position < m_jobs.size()) {
        STransferJob& job = *m_jobs[m_position];
        if (job.status != STransferJob::kPending && job.status != STransferJob::kWaiting) {
            m_activeId = 0;
            RememberLastTransfer(job);
            ++m_position;
            continue;
        }
        m_activeId = job.jobId;
        if (job.status == STransferJob::kPending) {
            if (job.deviceState & STransferJob::kStandByState) {
                m_window.KillTimer(kWaitTimer);
                if (m_client) m_client->SendGoToStandBy(job.device, job.system);
                m_window.SetTimer(kWaitTimer, std::chrono::milliseconds(kStandByRetryMs));
                m_waitTimer = true;
                SetStatus(job, STransferJob::kPending);
                return;
            }
            if (m_lastJob.connectionId != 0 && m_lastJob.device == job.device && m_lastJob.system == job.system &&
                m_lastJob.IsSend()) {
                const std::int64_t elapsed = Now() - m_lastEndTime;
                if (elapsed >= 0 && elapsed < kSendGapSeconds) {
                    m_window.SetTimer(kWaitTimer, std::chrono::milliseconds((kSendGapSeconds - elapsed) * 1000));
                    m_waitTimer = true;
                    SetStatus(job, STransferJob::kWaiting);
                    return;
                }
            }
        }
        std::string message;
        const auto found = m_devices.find((static_cast<std::uint32_t>(job.system) << 16) | job.device);
        HRESULT started = E_FAIL;
        if (found == m_devices.end() || !m_client) {
            char text[400];
            std::snprintf(text, sizeof text, "Device %s [%d:%d] is not online.", job.deviceName.c_str(), job.device,
                          job.system);
            message = text;
        } else {
            m_client->SetResponseTimeout(30);
            m_client->SetCompression((job.flags & STransferJob::kCompress) != 0);
            SetStatus(job, STransferJob::kActive);
            SOnlineDevice device = found->second;
            const std::string path = job.path;
            if (job.kind == STransferJob::kSendProject) {
                m_client->SetSmartTransfer((job.flags & STransferJob::kSmart) != 0);
                m_client->SetUpdateSystemGraphics(false);
                started = m_client->SendProject(&device, path, std::string(), "ORVPanel");
            } else if (job.kind == STransferJob::kReceiveProject) {
                m_client->SetSmartTransfer((job.flags & STransferJob::kSmart) != 0);
                m_client->SetUpdateSystemGraphics(false);
                started = m_client->ReceiveProject(&device, path, std::string(), "ORVPanel");
            } else {
                started = m_client->SendSetupPages(&device, path, static_cast<std::int16_t>(job.width),
                                                   static_cast<std::int16_t>(job.height));
            }
            if (started == S_OK) return;
        }
        // The job failed to start; the next one starts at once. The job
        // may have changed under the observers: find it again.
        STransferJob* failed = FindJob(m_activeId);
        if (failed) {
            if (failed->IsSend()) ReleaseFolderReference(failed->path);
            SetStatus(*failed, STransferJob::kError);
            if (!message.empty()) {
                const std::int32_t connection = m_connectedId;
                const std::int32_t id = failed->jobId;
                const std::string state = CHaldenTransport::GetStateName(CHaldenTransport::kStatePreTransferSetup);
                Notify([&](CTransferManagerObserver& o) { o.OnTransferError(connection, id, state, message); });
            }
            RememberLastTransfer(*failed);
        }
        m_activeId = 0;
        ++m_position;
    }
}

void CTransferManager::EndActive(bool complete)
{
    Lock lock(m_mutex);
    // A completion or abort with no active job leaves the queue alone.
    STransferJob* job = JobAtPosition();
    if (m_activeId == 0 || !job || job->jobId != m_activeId) return;
    const std::int32_t id = job->jobId;
    if (job->IsSend()) ReleaseFolderReference(job->path);
    SetStatus(*job, complete ? STransferJob::kComplete : STransferJob::kCanceled);
    const std::int32_t connection = m_connectedId;
    if (complete)
        Notify([&](CTransferManagerObserver& o) { o.OnTransferComplete(connection, id); });
    else
        Notify([&](CTransferManagerObserver& o) { o.OnTransferAborted(connection, id); });
    ++m_position;
    m_activeId = 0;
    job = FindJob(id);
    if (job) {
        RememberLastTransfer(*job);
        if (complete && job->kind == STransferJob::kReceiveProject && (job->flags & STransferJob::kOpenReceived))
            OpenReceived(*job);
        if (complete && (job->flags & STransferJob::kClearWhenDone)) RemoveTransfer(id);
    }
    PostStart();
}

void CTransferManager::OnError(int stateCode, const std::string& text)
{
    const std::string state = CHaldenTransport::GetStateName(stateCode);
    m_window.KillTimer(kWaitTimer);
    m_waitTimer = false;
    Lock lock(m_mutex);
    const std::int32_t connection = CurrentConnection();
    // The active job ends in error before the disconnect (which the client
    // reports at once) cancels the rest.
    std::int32_t ended = 0;
    STransferJob* job = FindJob(m_activeId);
    if (job) {
        ended = job->jobId;
        if (job->IsSend()) ReleaseFolderReference(job->path);
        SetStatus(*job, STransferJob::kError);
        ++m_position;
        m_activeId = 0;
        if ((job = FindJob(ended)) != nullptr) RememberLastTransfer(*job);
    }
    // Every transfer error ends the connection.
    Disconnect();
    Notify([&](CTransferManagerObserver& o) { o.OnTransferError(connection, ended, state, text); });
    if (ended != 0) PostStart();
}

void CTransferManager::RememberLastTransfer(const STransferJob& job)
{
    m_lastJob = job;
    m_lastJob.status = STransferJob::kPending;
    m_lastEndTime = Now();
    if (job.kind == STransferJob::kSendProject) m_lastJob.flags |= STransferJob::kSmart;
    if (job.IsSend()) m_lastJob.path.clear();
}

int CTransferManager::CancelTransfer(std::int32_t id)
{
    Lock lock(m_mutex);
    STransferJob* job = FindJob(id);
    if (!job) return 1;
    if (job->status == STransferJob::kWaiting) {
        m_window.KillTimer(kWaitTimer);
        m_waitTimer = false;
        ++m_position;
        m_activeId = 0;
        RememberLastTransfer(*job);
        PostStart();
    }
    if (job->status == STransferJob::kPending || job->status == STransferJob::kWaiting) {
        // A pending job that is being woken gives up its turn too.
        if (job->jobId == m_activeId) {
            m_window.KillTimer(kWaitTimer);
            m_waitTimer = false;
            ++m_position;
            m_activeId = 0;
            PostStart();
        }
        if (job->IsSend()) ReleaseFolderReference(job->path);
        SetStatus(*job, STransferJob::kCanceled);
    }
    return 1;
}

void CTransferManager::CancelAllPending()
{
    Lock lock(m_mutex);
    std::vector<std::int32_t> ids;
    for (const auto& job : m_jobs) ids.push_back(job->jobId);
    for (std::int32_t id : ids) CancelTransfer(id);
}

int CTransferManager::RemoveTransfer(std::int32_t id)
{
    Lock lock(m_mutex);
    std::size_t index = 0;
    STransferJob* job = FindJob(id, &index);
    if (!job || !job->IsFinished()) return 0;
    Notify([&](CTransferManagerObserver& o) { o.OnTransferRemoved(id); });
    if (!FindJob(id, &index)) return 1;
    m_jobs.erase(m_jobs.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < m_position) --m_position;
    return 1;
}

void CTransferManager::RemoveFinishedTransfers()
{
    Lock lock(m_mutex);
    std::vector<std::int32_t> ids;
    for (const auto& job : m_jobs)
        if (job->IsFinished()) ids.push_back(job->jobId);
    for (std::int32_t id : ids) RemoveTransfer(id);
}

const STransferJob* CTransferManager::GetTransfer(std::int32_t id) const
{
    Lock lock(m_mutex);
    return FindJob(id);
}

std::vector<std::int32_t> CTransferManager::GetTransferIds() const
{
    Lock lock(m_mutex);
    std::vector<std::int32_t> ids;
    for (const auto& job : m_jobs) ids.push_back(job->jobId);
    return ids;
}

const STransferJob* CTransferManager::GetLastTransfer() const
{
    Lock lock(m_mutex);
    return m_lastJob.connectionId != 0 ? &m_lastJob : nullptr;
}

std::int32_t CTransferManager::RedoLastTransfer()
{
    STransferJob copy;
    {
        Lock lock(m_mutex);
        if (m_lastJob.connectionId == 0) return 0;
        copy = m_lastJob;
    }
    std::string folder;
    if (copy.IsSend()) {
        std::string panelTypeName;
        bool matches = false;
        CQ7PPF panelType;
        if (m_docManager) {
            VARIANT type;
            if (m_docManager->GetProperty(kPropPanelPanelType, &type, copy.panelId, 0, 0, 0, -1, 0) == S_OK &&
                type.vt() == VT_BSTR) {
                panelTypeName = type.bstrVal();
                std::string name = panelTypeName;
                VARIANT_BOOL has = VARIANT_FALSE;
                if (m_docManager->FindPanelType(&name, &panelType, VARIANT_FALSE) == S_OK &&
                    panelType.HasDeviceId(copy.deviceId, &has) == S_OK)
                    matches = has != VARIANT_FALSE;
            }
        }
        if (!matches) {
            std::string deviceTypeName = "Unknown";
            CQ7PPF deviceType;
            VARIANT value;
            if (m_docManager && m_docManager->FindPanelTypeByDeviceId(copy.deviceId, &deviceType) == S_OK &&
                deviceType.GetPanelType(&value, 0) == S_OK && value.vt() == VT_BSTR)
                deviceTypeName = value.bstrVal();
            char text[600];
            std::snprintf(text, sizeof text,
                          "The Device (%s) for this panel does not match previous target Device (%s).\n\n"
                          "The transfer will not take place.",
                          panelTypeName.c_str(), deviceTypeName.c_str());
            Show(text, kIconError);
            return 0;
        }
        folder = MakeTransferFolderName();
        if (folder.empty() || GenerateTransferFiles(copy.panelId, folder) != S_OK) {
            if (!folder.empty()) DeleteTransferFolder(folder);
            Show("Error creating temporary files for transfer.", kIconError);
            return 0;
        }
        copy.path = folder;
    }
    Lock lock(m_mutex);
    copy.status = STransferJob::kPending;
    const std::int32_t id = AddTransfer(copy);
    if (id != 0) {
        if (m_lastJob.name == copy.name && m_lastJob.connectionId == copy.connectionId &&
            m_lastJob.kind == copy.kind && m_lastJob.device == copy.device && m_lastJob.system == copy.system &&
            m_lastJob.panelId == copy.panelId && m_lastJob.flags == copy.flags)
            m_lastJob.jobId = id;
    } else if (!folder.empty()) {
        ReleaseFolderReference(folder);
    }
    return id;
}

void CTransferManager::OpenReceived(const STransferJob& job)
{
    if (m_opener) m_opener(job.path);
}

// ---- Transfer folders ----

std::string CTransferManager::MakeTransferFolderName()
{
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    if (work.Create() != S_OK) return {};
    std::string pattern = work.Path() + "RVL5TransferXXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern + "/";
}

HRESULT CTransferManager::GenerateTransferFiles(std::int32_t panelId, const std::string& folder)
{
    if (panelId <= 0 || folder.empty()) return E_INVALIDARG;
    if (!m_docManager) return E_FAIL;
    CQ8Command command;
    command.SetType(CT_Panel);
    command.SetAction(CA_TransferSave);
    command.SetPanelID(panelId);
    command.SetUndoable(VARIANT_FALSE);
    VARIANT value = VARIANT::Bstr(folder);
    command.SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPanelFileName, &value));
    const HRESULT result = m_docManager->Execute(&command);
    std::int32_t own = 0;
    command.GetResult(&own);
    return result != S_OK ? result : static_cast<HRESULT>(own);
}

HRESULT CTransferManager::DeleteTransferFolder(const std::string& folder)
{
    if (folder.empty()) return E_INVALIDARG;
    // Only a folder inside the program's own working folder goes, and its
    // links are removed, never followed.
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    const std::string root = work.Path();
    if (root.empty() || folder.compare(0, root.size(), root) != 0 || folder.find("..") != std::string::npos)
        return E_ACCESSDENIED;
    return RemoveFolderTree(folder);
}

void CTransferManager::AddFolderReference(const std::string& path) { ++m_folders[path]; }

void CTransferManager::ReleaseFolderReference(const std::string& path)
{
    // A folder that was never counted is left alone.
    const auto found = m_folders.find(path);
    if (found == m_folders.end()) return;
    if (found->second <= 1) {
        m_folders.erase(found);
        DeleteTransferFolder(path);
    } else {
        --found->second;
    }
}

std::uint32_t CTransferManager::FolderReferences(const std::string& folder) const
{
    Lock lock(m_mutex);
    const auto found = m_folders.find(folder);
    return found == m_folders.end() ? 0 : found->second;
}
