// The receiving half of the transfer client: a panel's project files into
// a new project file, built as a private archive beside the target and
// renamed over it only when it is complete.
#include "transfer/CHaldenTransport.h"

#include "comm/CHCLPFileTransfer.h"
#include "comm/clTrace.h"
#include "platform/file/FilePaths.h"
#include "storage/CArchiveTransport.h"
#include "storage/CFSFTransport.h"
#include "transfer/CTransferFiles.h"
#include "transfer/CTransferSelection.h"

#include <functional>
#include <unordered_map>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FilePart(const std::string& name)
{
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

HRESULT CHaldenTransport::ReceiveProject(const SOnlineDevice* device, const std::string& localPath,
                                         const std::string& sysGraphicsFolder, const std::string& rootName)
{
    if (!device || localPath.empty()) return E_INVALIDARG;
    if (!m_online || !m_connection) return S_FALSE;
    if (m_state != kStateIdle) return E_FAIL;
    ClearLists();
    m_remoteRoot = rootName;
    for (char& c : m_remoteRoot)
        if (c == '\\') c = '/';
    if (m_remoteRoot.empty() || m_remoteRoot.back() != '/') m_remoteRoot += '/';
    m_sysGraphicsFolder = sysGraphicsFolder;
    if (!m_sysGraphicsFolder.empty() && m_sysGraphicsFolder.back() != '/') m_sysGraphicsFolder += '/';
    m_sendMode = false;
    m_tempFolderFlag = false;
    m_target = *device;
    m_targetKey = m_target.Key();
    m_localPath = localPath;
    if (FAILED(MakeWorkFolder())) return E_FAIL;
    const HRESULT setup = PreTransferSetup();
    if (setup != S_OK) {
        DeleteWorkFolder();
        return setup;
    }
    m_connection->SetTimeoutNotify(false);
    if (m_sysGraphicsFolder.empty())
        GetPanelManifest();
    else
        GetSystemGraphicsVersion();
    return S_OK;
}

void CHaldenTransport::SelectRemoteFiles()
{
    m_panelFiles.clear();
    if (m_smartTransfer && m_manifestReceived) {
        const CTransferTreeIndex index(m_panelRoot.entries);
        for (auto& remote : m_remoteManifest) {
            CTransferFileEntry* listed = index.Find(RemotePathFor(remote->m_name));
            if (!listed || listed->m_directory) continue;
            if (listed->m_size == remote->m_size) {
                listed->m_timeHigh = remote->m_timeHigh;
                listed->m_timeLow = remote->m_timeLow;
            }
            m_panelFiles.push_back(listed);
        }
        m_filesTotal = static_cast<int>(m_panelFiles.size());
    } else {
        // The first manifest entry of each remote path.
        std::unordered_map<std::string, const CTransferFileEntry*> byPath;
        for (const auto& remote : m_remoteManifest)
            byPath.emplace(CTransferFiles::Lower(RemotePathFor(remote->m_name)), remote.get());
        std::function<void(CTransferFileList&)> collect = [&](CTransferFileList& list) {
            for (auto& entry : list) {
                if (entry->m_directory) {
                    collect(entry->m_children);
                    continue;
                }
                const std::string& name = entry->m_name;
                const std::string tail = CTransferFiles::kManifestName;
                if (name.size() >= tail.size() &&
                    CTransferFiles::SameText(name.substr(name.size() - tail.size()), tail))
                    continue;
                const auto found = byPath.find(CTransferFiles::Lower(name));
                if (found != byPath.end() && found->second->m_size == entry->m_size) {
                    entry->m_timeHigh = found->second->m_timeHigh;
                    entry->m_timeLow = found->second->m_timeLow;
                }
                m_panelFiles.push_back(entry.get());
            }
        };
        collect(m_panelRoot.entries);
        m_filesTotal = 0;
    }
    StartFetching();
}

void CHaldenTransport::StartFetching()
{
    SetCurrentFile(std::string());
    m_localCopy.clear();
    EnterState(kStateTransferRemotePanelFiles);
    // Nothing to fetch is no project: no file is written.
    if (m_panelFiles.empty()) {
        FailState("The panel holds no project files under " + m_remoteRoot);
        return;
    }
    // Each file lands under its file part: the panel's names must be plain
    // and must not meet in the archive.
    std::set<std::string> parts;
    for (const CTransferFileEntry* entry : m_panelFiles) {
        const std::string part = FilePart(entry->m_name);
        if (!IsPlainName(part)) {
            FailState("The panel reported a file name that cannot be used: " + entry->m_name);
            return;
        }
        if (!parts.insert(CTransferFiles::Lower(part)).second) {
            FailState("Two files on the panel have the same name: " + part);
            return;
        }
    }
    ++m_filesDone;
    // The archive is built under an exclusive unique name beside the target.
    std::string name = FolderOf(m_localPath) + "~tmp" + std::to_string(static_cast<long>(std::time(nullptr))) +
                       "-XXXXXX.ZU5";
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        FailState("Error opening " + name + " for writing");
        return;
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    m_receiveArchivePath = name;
    if (!m_archives) {
        m_ownArchives = std::make_unique<CFSFTransport>();
        m_archives = m_ownArchives.get();
    }
    static std::int32_t nextKey = 0x7C000000;
    m_receiveArchive = std::make_unique<CTransportDocument>(nextKey++, kArchiveKindContainer, name, kFormatKindNone);
    if (FAILED(m_archives->RegisterArchive(m_receiveArchive.get()))) {
        FailState("Error opening " + name + " for writing");
        return;
    }
    m_receiveOpen = true;
    if (FAILED(m_archives->OpenArchive(m_receiveArchive.get(), kArchiveAccessReadWrite, kArchiveShareNone, true))) {
        FailState("Error locking " + name + " for writing");
        return;
    }
    if (FAILED(m_archives->BeginUpdate(m_receiveArchive.get()))) {
        FailState("Error locking " + name + " for writing");
        return;
    }
    m_position = 0;
    m_receiveBase = m_fileTransfer ? m_fileTransfer->ReceivesCompleted() : 0;
    TransferNextRemotePanelFile();
}

std::string CHaldenTransport::LocalCopyFor(std::size_t position) const
{
    return m_workFolder + FilePart(m_panelFiles[position]->m_name);
}

void CHaldenTransport::QueueNextRemotePanelFile()
{
    const std::size_t next = m_position + 1;
    if (next >= m_panelFiles.size() || !m_fileTransfer) return;
    CommLink::CHCLPFileTransfer::SQueuedTransfer queued;
    queued.remoteName = m_panelFiles[next]->m_name;
    queued.localPath = LocalCopyFor(next);
    queued.shownName = queued.remoteName;
    queued.destDevice = m_target.device;
    queued.destSystem = m_target.system;
    queued.fileType = 4;
    queued.hold = true;
    ::unlink(queued.localPath.c_str());
    m_fileTransfer->QueueTransfer(std::move(queued));
}

bool CHaldenTransport::OnQueuedTransferStarting(const std::string& shownName)
{
    // Reader thread: a target gone to standby, or a transfer that has
    // ended, leaves the next step to the main thread.
    const int state = m_state;
    if ((state != kStateTransferRemotePanelFiles && state != kStateTransferLocalPanelFiles) || m_targetInStandBy)
        return false;
    SetCurrentFile(shownName);
    ++m_filesDone;
    return true;
}

void CHaldenTransport::TransferNextRemotePanelFile()
{
    if (m_state != kStateTransferRemotePanelFiles) return;
    if (m_targetInStandBy) return RunWhenAwake(&CHaldenTransport::TransferNextRemotePanelFile);
    const CTransferFileEntry& entry = *m_panelFiles[m_position];
    SetCurrentFile(entry.m_name);
    m_localCopy = LocalCopyFor(m_position);
    ::unlink(m_localCopy.c_str());
    clTrace("*** TransferNextRemotePanelFile: %s -> %s\n", entry.m_name.c_str(), m_localCopy.c_str());
    RestartResponseTimer();
    m_transferMutex.Lock();
    const int started =
        m_fileTransfer->ReceiveRemoteFile(entry.m_name, m_localCopy, m_target.device, 0, m_target.system, 4, true);
    m_transferMutex.UnLock();
    if (!started) {
        FailState("Error initiating file receive");
        return;
    }
    QueueNextRemotePanelFile();
}

void CHaldenTransport::OnTransferComplete()
{
    // Reader thread: a panel file the front end has completed (its bytes
    // held) goes to the main thread, which writes it while the next moves.
    if (m_state == kStateTransferRemotePanelFiles) m_window.Post(Answer(kMsgFileReceived));
}

bool CHaldenTransport::WriteHeldCopy()
{
    CommLink::CHCLPFileTransferSM::SHeldFile file;
    if (!m_fileTransfer || !m_fileTransfer->TakeHeldFile(m_localCopy, file) || file.written) return true;
    // Made new, never through a link, never over something already there.
    const int fd = ::open(m_localCopy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = CommLink::CHCLPFileTransferSM::WriteAll(fd, file.bytes.data(), file.bytes.size());
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(m_localCopy.c_str());
    return ok;
}

void CHaldenTransport::OnFileReceived()
{
    const int state = m_state;
    if (state != kStateGetSystemGraphicsVersion && state != kStateGetPanelManifest &&
        state != kStateTransferRemotePanelFiles)
        return;
    // The device's end of file can be handled here before the front end has
    // closed the file (its answer still waits for an acknowledgement); panel
    // files come here once the front end has completed them. A panel file
    // the front end has counted as complete is written from its held bytes
    // and closed, even when the front end has gone on to the next one.
    const bool counted = state == kStateTransferRemotePanelFiles && m_fileTransfer &&
                         m_fileTransfer->ReceivesCompleted() - m_receiveBase > m_position;
    if (!counted && m_fileTransfer && m_fileTransfer->IsActive() && !m_fileTransfer->IsFinished() &&
        m_fileTransfer->HasCachedMsg()) {
        m_window.Post(Answer(kMsgFileReceived));
        return;
    }
    if (counted && !WriteHeldCopy()) {
        FailState("Error writing " + m_localCopy);
        return;
    }
    struct stat info {};
    const bool missing = m_localCopy.empty() || ::lstat(m_localCopy.c_str(), &info) != 0 || !S_ISREG(info.st_mode);
    if (state == kStateGetSystemGraphicsVersion) {
        OnSystemGraphicsVersionArrived(missing);
        return;
    }
    if (state == kStateGetPanelManifest) {
        OnPanelManifestArrived(missing);
        return;
    }
    if (state != kStateTransferRemotePanelFiles) return;
    if (missing) {
        OnNegativeAnswer(5);
        return;
    }
    OnFileArrived(missing);
}

void CHaldenTransport::OnFileArrived(bool)
{
    StopResponseTimer();
    const CTransferFileEntry& entry = *m_panelFiles[m_position];
    if (entry.HasTime()) CTransferFiles::SetFileTime(m_localCopy, entry.FileTime());
    // The next file is asked for first: it moves while this one goes into
    // the archive (members are added one at a time, in order). Mostly the
    // front end has asked for it already, with this file's closing message.
    const std::string arrived = m_localCopy;
    const bool more = m_position + 1 < m_panelFiles.size();
    const std::string started = m_fileTransfer ? m_fileTransfer->TakeQueuedStart() : std::string();
    if (more) {
        ++m_position;
        if (!started.empty() && started == LocalCopyFor(m_position)) {
            m_localCopy = started;
            RestartResponseTimer();
            QueueNextRemotePanelFile();
        } else {
            ++m_filesDone;
            TransferNextRemotePanelFile();
            // A failed start has ended the transfer and removed its files.
            if (m_state != kStateTransferRemotePanelFiles) return;
        }
    }
    const HRESULT added = m_archives->AddExternalFile(m_receiveArchive.get(), arrived, nullptr);
    ::unlink(arrived.c_str());
    if (FAILED(added)) {
        FailState("Error adding file to local project: " + m_receiveArchivePath);
        return;
    }
    if (more) return;
    LeaveState(true);
    m_archives->EndUpdate(m_receiveArchive.get());
    m_archives->CloseArchive(m_receiveArchive.get());
    m_archives->ReleaseArchive(m_receiveArchive.get());
    m_receiveOpen = false;
    EnterState(kStateCreateLocalProjectFiles);
    // Renamed into place: the previous project file stays until the new one
    // is complete.
    if (::rename(m_receiveArchivePath.c_str(), m_localPath.c_str()) != 0) {
        const std::string kept = m_receiveArchivePath;
        m_errorText = std::string(std::strerror(errno)) + "\nTemporary project can be found at: " + kept;
        m_receiveArchivePath.clear();  // kept, named in the text
        m_receiveArchive.reset();
        LeaveState(false);
        return;
    }
    m_receiveArchivePath.clear();
    m_receiveArchive.reset();
    LeaveState(true);
    DeleteWorkFolder();
    if (m_connection) m_connection->SetTimeoutNotify(true);
    if (m_observer) m_observer->OnTransferComplete();
}

void CHaldenTransport::CloseReceiveArchive(bool keep)
{
    if (m_receiveArchive && m_archives && m_receiveOpen) {
        m_archives->EndUpdate(m_receiveArchive.get());
        m_archives->CloseArchive(m_receiveArchive.get());
        m_archives->ReleaseArchive(m_receiveArchive.get());
    }
    m_receiveOpen = false;
    m_receiveArchive.reset();
    if (!keep && !m_receiveArchivePath.empty()) ::unlink(m_receiveArchivePath.c_str());
    m_receiveArchivePath.clear();
}
