// The sending half of the transfer client: a project (a folder of panel
// files or a project archive) into the panel's project folder, or a project
// as the setup pages of one screen resolution.
#include "transfer/CHaldenTransport.h"

#include "comm/CHCLPFileTransfer.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"
#include "platform/file/FilePaths.h"
#include "platform/threading/CommLinkException.h"
#include "platform/workdir/CWorkFolder.h"
#include "storage/CArchiveTransport.h"
#include "storage/CFSFTransport.h"
#include "transfer/CTransferFiles.h"
#include "transfer/CTransferSelection.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace CommLink;

namespace {

// Indexed by NAK code, so the order is part of the protocol: entry 5 is the file that could not be
// opened and entry 16 the directory that already exists, the two codes OnNegativeAnswer treats
// specially. Code 0 has no text.
constexpr const char* kNakTexts[] = {
    nullptr,
    "Insufficient memory to complete the transfer",
    "Busy downloading",
    "Busy uploading",
    "Unsupported file type",
    "Error opening file",
    "Write error; transfer aborted",
    "Timeout; transfer aborted",
    "Read error; transfer aborted",
    "Firmware ID is invalid",
    "Cancel; abort the transfer in progress",
    "Incompatible file version",
    "Error creating directory",
    "Error removing directory",
    "Error removing file",
    "Invalid path specification",
    "Directory already exists",
    "Insufficient access rights",
};

// The attribute makes the compiler check the arguments against the format string at each call.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // A longer result is cut to 1023 characters; vsnprintf still terminates it.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Gives a root that names can be appended to directly: "Projects\Main" becomes "Projects/Main/",
// and an empty root becomes "/".
std::string NormalizedRoot(std::string root)
{
    for (char& c : root)
        if (c == '\\') c = '/';
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

}  // namespace

std::string CHaldenTransport::NakText(std::uint16_t code)
{
    // The bound is tested before the entry is read. Code 0 and codes from 18 up get the general
    // text, and the hexadecimal code in the message still tells them apart.
    const char* text = code < sizeof kNakTexts / sizeof kNakTexts[0] && kNakTexts[code]
                           ? kNakTexts[code]
                           : "Unknown error; please contact technical support";
    return Format("Device returned file transfer NAK code 0x%04x:\n%s", code, text);
}

std::string CHaldenTransport::RemotePathFor(const std::string& name) const
{
    return CTransferFiles::RemotePathFor(m_remoteRoot, name);
}

HRESULT CHaldenTransport::CompressFile(const std::string& path)
{
    return CTransferFiles::CompressFile(path, m_compression);
}

HRESULT CHaldenTransport::DecompressFile(const std::string& path)
{
    return CTransferFiles::DecompressFile(path);
}

// Run at the start of each transfer, before anything is filled. m_panelFiles, m_setupLeaves and
// the removal lists hold bare pointers to entries owned by the manifests, the scanned lists or the
// listing roots, so owners and pointers have to be emptied together.
void CHaldenTransport::ClearLists()
{
    ++m_generation;
    m_createdDirectories.clear();
    m_localManifest.clear();
    m_remoteManifest.clear();
    m_systemRemovals.clear();
    m_localSysGraphics.clear();
    m_localSetupPages.clear();
    m_panelRemovals.clear();
    m_panelFiles.clear();
    m_setupLeaves.clear();
    m_ownedEntries.clear();
    // The listing was started on one of the two roots, so it is ended before they are cleared.
    m_listing.Finish();
    m_panelRoot.Clear();
    m_sysRoot.Clear();
    m_filesDone = m_filesTotal = 0;
    m_position = 0;
    SetCurrentFile(std::string());
}

// Any earlier working folder goes first, so that m_workFolder names at most one. mkdtemp writes
// the unique name into the pattern in place and creates the folder for this user alone.
HRESULT CHaldenTransport::MakeWorkFolder()
{
    DeleteWorkFolder();
    CWorkFolder& base = CWorkFolder::ForParent(m_tempParent);
    if (FAILED(base.Create())) return E_FAIL;
    std::string pattern = base.Path() + "transfer-XXXXXX";
    if (!::mkdtemp(pattern.data())) return E_FAIL;
    m_workFolder = pattern + "/";
    return S_OK;
}

void CHaldenTransport::DeleteWorkFolder()
{
    // Error paths may call this more than once; an empty name means there is nothing to delete.
    // The unpacked members of a project archive lie inside this folder and go with it.
    if (m_workFolder.empty()) return;
    CTransferFiles::DeleteFolder(m_workFolder);
    m_workFolder.clear();
    if (m_tempFolderFlag) m_tempFolderFlag = false;
}

// Sets m_localFolder, with its closing slash, to where the project files can be read. A folder is
// used where it lies; anything else is taken as an archive and unpacked. The working folder is
// made in both cases, because the panel's version file and manifest are received into it.
HRESULT CHaldenTransport::PrepareLocalFolder(const std::string& localPath)
{
    std::string path = localPath;
    // One trailing separator is dropped so that exactly one can be added below; the size test
    // keeps a bare "/" from becoming an empty path.
    if (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return E_TRANSFER_PATH_NOT_FOUND;
    if (FAILED(MakeWorkFolder())) return E_FAIL;
    if (S_ISDIR(info.st_mode)) {
        m_localFolder = path + "/";
        m_tempFolderFlag = false;
        return S_OK;
    }
    // A project archive: its members are unpacked into the working folder.
    const std::string folder = m_workFolder + "ZU5Transfer";
    if (MakeFolder(folder, 0700) != 0) return E_FAIL;
    if (!m_archives) {
        m_ownArchives = std::make_unique<CFSFTransport>();
        m_archives = m_ownArchives.get();
    }
    // Each unpacked archive gets its own key, counted up from this start; received archives count
    // from 0x7C000000, a separate range.
    static std::int32_t nextKey = 0x7B000000;
    CTransportDocument document(nextKey++, kArchiveKindContainer, path, kFormatKindNone);
    HRESULT hr = m_archives->RegisterArchive(&document);
    if (SUCCEEDED(hr)) {
        hr = m_archives->ExtractMembers(&document, "*.*", folder + "/", nullptr);
        // The document is a local object, so it is released from the transport before it goes out
        // of scope, whether or not the members could be extracted.
        m_archives->ReleaseArchive(&document);
    }
    if (hr != S_OK) {
        DeleteWorkFolder();
        // A success code other than S_OK also counts as failure here and becomes E_FAIL, so the
        // caller gets a real error code.
        return FAILED(hr) ? hr : E_FAIL;
    }
    m_localFolder = folder + "/";
    m_tempFolderFlag = true;
    return S_OK;
}

// Starts a send and returns; the rest is driven by the panel's answers. E_INVALIDARG means a
// missing argument, S_FALSE that there is no connection, E_FAIL among other things that a transfer
// is already running. S_OK means only that the transfer was started: a later failure goes through
// FailState, and the observer hears of completion from FinishSend.
HRESULT CHaldenTransport::SendProject(const SOnlineDevice* device, const std::string& localPath,
                                      const std::string& sysGraphicsFolder, const std::string& rootName)
{
    if (!device || localPath.empty()) return E_INVALIDARG;
    if (!m_online || !m_connection) return S_FALSE;
    if (m_state != kStateIdle) return E_FAIL;
    ClearLists();
    // Comes before PreTransferSetup, which looks for the manifest in the m_localFolder set here.
    const HRESULT prepared = PrepareLocalFolder(localPath);
    if (prepared != S_OK) return prepared;
    m_remoteRoot = NormalizedRoot(rootName);
    m_sysGraphicsFolder = sysGraphicsFolder;
    if (!m_sysGraphicsFolder.empty() && m_sysGraphicsFolder.back() != '/') m_sysGraphicsFolder += '/';
    m_sendMode = true;
    m_target = *device;
    m_targetKey = m_target.Key();
    const HRESULT setup = PreTransferSetup();
    if (setup != S_OK) {
        DeleteWorkFolder();
        return setup;
    }
    m_connection->SetTimeoutNotify(false);
    CreateRemotePanelDirectories();
    return S_OK;
}

// Runs like SendProject but without PreTransferSetup, since no manifest or version is involved.
// The system graphics folder is cleared so that nothing of an earlier transfer is used, and the
// remote root is set later, from the resolution.
HRESULT CHaldenTransport::SendSetupPages(const SOnlineDevice* device, const std::string& localPath,
                                         std::int16_t width, std::int16_t height)
{
    if (!device || localPath.empty()) return E_INVALIDARG;
    if (!m_online || !m_connection) return S_FALSE;
    if (m_state != kStateIdle) return E_FAIL;
    ClearLists();
    const HRESULT prepared = PrepareLocalFolder(localPath);
    if (prepared != S_OK) return prepared;
    m_sendMode = true;
    m_target = *device;
    m_targetKey = m_target.Key();
    m_sysGraphicsFolder.clear();
    m_remoteRoot.clear();
    EnterState(kStatePreTransferSetup);
    // The setup pages are compressed like a project's files, with no manifest.
    CTransferFiles::CompressFolderFiles(m_localFolder, m_compression);
    LeaveState(true);
    m_connection->SetTimeoutNotify(false);
    CreateRemoteSetupPagesDirectories(width, height);
    return S_OK;
}

// Reads the local system graphics version and, for a send, makes sure there is a local manifest.
// Receiving ends after the version, because it has no local project to describe. On failure
// m_errorText holds the reason and the caller deletes the working folder.
HRESULT CHaldenTransport::PreTransferSetup()
{
    EnterState(kStatePreTransferSetup);
    m_manifestReceived = false;
    m_localSysVersion = 0;
    if (!m_sysGraphicsFolder.empty()) {
        const std::string path = m_sysGraphicsFolder + CTransferFiles::kVersionName;
        if (FAILED(CTransferFiles::ReadVersionFile(path, &m_localSysVersion))) {
            m_errorText = Format("Error reading version file %s:\n", path.c_str());
            LeaveState(false);
            return E_FAIL;
        }
    }
    if (!m_sendMode) {
        LeaveState(true);
        return S_OK;
    }
    std::uint32_t size = 0;
    const std::string manifest = m_localFolder + CTransferFiles::kManifestName;
    m_localManifest.clear();
    if (CTransferFiles::ReadManifest(manifest, m_localManifest, &size) != S_OK) {
        // A failed read can leave entries behind, so the list is emptied before WriteManifest
        // builds it anew from the folder.
        m_localManifest.clear();
        if (FAILED(CTransferFiles::WriteManifest(m_localFolder, m_localManifest, &size, m_compression))) {
            m_errorText = "Error writing " + manifest;
            LeaveState(false);
            return E_FAIL;
        }
    }
    // The manifest does not list itself. It is added as an entry of its own so that it is counted
    // in the space needed and can be sent like the other project files.
    m_localManifest.push_back(std::make_unique<CTransferFileEntry>(CTransferFiles::kManifestName, size));
    LeaveState(true);
    return S_OK;
}

void CHaldenTransport::CreateRemotePanelDirectories()
{
    std::string root = m_remoteRoot;
    if (!root.empty() && root.back() == '/') root.pop_back();
    // Parents stand before their children, as the directories are made one by one in this order.
    // CollectRemoteEntries reads the same list later, to keep these directories out of the
    // removals.
    m_createdDirectories = {root, m_remoteRoot + "images", m_remoteRoot + "sounds", m_remoteRoot + "fonts",
                            "__system", "__system/graphics"};
    EnterState(kStateCreateRemotePanelDirectories);
    m_position = 0;
    CreateNextDirectory();
}

// For 800 by 480 the pages go to "__system/pages/res800x480/". That path also becomes the remote
// root, so the listing and RemotePathFor work below it from here on.
void CHaldenTransport::CreateRemoteSetupPagesDirectories(std::int16_t width, std::int16_t height)
{
    const std::string resolution = Format("%s/%s/res%dx%d/", "__system", "pages", width, height);
    m_createdDirectories = {"__system", "__system/pages", resolution, resolution + "images"};
    m_remoteRoot = resolution;
    EnterState(kStateCreateRemoteSetupPagesDirectories);
    m_position = 0;
    CreateNextDirectory();
}

// Sends one message of the transfer protocol that carries a path. With timed set, an answer is
// awaited: the response timer is started and an exception ends the transfer. Without it a failure
// is only returned, which suits the batch messages that no step waits on.
bool CHaldenTransport::SendDirectoryMessage(std::uint16_t fileType, std::uint16_t function, const std::string& path,
                                            std::uint16_t word, bool timed)
{
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    std::size_t at = 0;
    // These messages carry a 16-bit word in front of the path, so the path starts at byte 2; in
    // the others, such as 261 for making a directory, it starts at byte 0.
    if (function == 256 || fileType == 4) {
        WriteHost16(fixed, word);
        at = 2;
    }
    std::strncpy(reinterpret_cast<char*>(fixed + at), path.c_str(), CHCLPFileTransferMsg::kNameSize - 1);
    m_transferMutex.Lock();
    bool sent = false;
    try {
        CHCLPFileTransferMsg message(m_target.device, 0, m_target.system, m_ownDevice, 0, m_ownSystem, fileType,
                                     function, fixed, nullptr, 0);
        if (timed) RestartResponseTimer();
        sent = SendMessage(message);
    } catch (const CommLinkException& e) {
        // The mutex is released by hand on this path too, and before FailState runs, so that
        // ending the transfer does not happen under the lock.
        m_transferMutex.UnLock();
        if (!timed) return false;
        FailState(e.what());
        return false;
    }
    m_transferMutex.UnLock();
    return sent;
}

// Sends the request for the directory at m_position. OnPositiveAnswer moves the position on and
// calls this again, so one request is outstanding at a time. The state test matters after a
// standby, when the call resumes and the transfer may have ended meanwhile.
void CHaldenTransport::CreateNextDirectory()
{
    if (m_state != kStateCreateRemotePanelDirectories && m_state != kStateCreateRemoteSetupPagesDirectories) return;
    if (m_targetInStandBy) return RunWhenAwake(&CHaldenTransport::CreateNextDirectory);
    const std::string& directory = m_createdDirectories[m_position];
    clTrace("*** CreateNextDirectory: %s\n", directory.c_str());
    const int state = m_state;
    // SendDirectoryMessage may already have ended the transfer with the exception's own text. The
    // state has then changed, and the general message must not replace that text.
    if (!SendDirectoryMessage(0, 261, directory) && m_state == state) FailState("Error sending message");
}

// Chooses the next step of a send once the directories exist. The order of the tests counts: a
// forced graphics update skips the version check, and a known graphics folder has its version
// compared before the panel's manifest or listing is asked for.
void CHaldenTransport::AfterDirectories()
{
    const int state = m_state;
    m_position = 0;
    LeaveState(true);
    if (state == kStateCreateRemoteSetupPagesDirectories)
        GetSystemPagesHierarchy();
    else if (m_updateSystemGraphics)
        GetSystemGraphicsHierarchy();
    else if (!m_sysGraphicsFolder.empty())
        GetSystemGraphicsVersion();
    else if (m_smartTransfer)
        GetPanelManifest();
    else
        GetPanelHierarchy();
}

void CHaldenTransport::GetSystemGraphicsVersion()
{
    m_remoteSysVersion = 0;
    // A copy left from before is deleted first, because OnFileReceived judges by the presence of
    // this file whether the panel delivered one. The state is entered before the request, as
    // answers are handled according to it.
    m_localCopy = m_workFolder + CTransferFiles::kVersionName;
    ::unlink(m_localCopy.c_str());
    EnterState(kStateGetSystemGraphicsVersion);
    RestartResponseTimer();
    if (!m_fileTransfer->ReceiveRemoteFile("__system/graphics/version.xma", m_localCopy, m_target.device, 0,
                                           m_target.system, 4))
        FailState("Error initiating file receive");
}

// Decides from the two versions how to go on. With v11 installed here, a receive stops if the
// panel has v12, since the project may need newer graphics, and goes on if the panel has v11 or
// less or no version at all. A send asks the user first when the panel has v10 or none, then
// replaces the graphics; with v11 or v12 it leaves them alone.
void CHaldenTransport::OnSystemGraphicsVersionArrived(bool missing)
{
    StopResponseTimer();
    if (!missing) {
        if (FAILED(CTransferFiles::DecompressFile(m_localCopy))) {
            FailState(Format("Error decompressing file: %s", m_localCopy.c_str()));
            return;
        }
        const HRESULT read = CTransferFiles::ReadVersionFile(m_localCopy, &m_remoteSysVersion);
        ::unlink(m_localCopy.c_str());
        if (FAILED(read)) {
            FailState("");
            return;
        }
    }
    if (!m_sendMode) {
        if (!missing && m_remoteSysVersion > m_localSysVersion) {
            FailState(Format("The system graphics files on the panel (v%d) are newer than those\ninstalled locally "
                             "(v%d); the transfer cannot continue.\n\nPlease contact Technical Support for an "
                             "update.",
                             m_remoteSysVersion, m_localSysVersion));
            return;
        }
        LeaveState(true);
        GetPanelManifest();
        return;
    }
    std::string question;
    if (missing)
        question = Format("No version could be found for the system graphics files on the panel;\nthey will be "
                          "updated automatically with those installed locally (v%d).\n\nContinue with transfer?",
                          m_localSysVersion);
    else if (m_remoteSysVersion < m_localSysVersion)
        question = Format("The system graphics files on the panel (v%d) are older than those\ninstalled locally "
                          "(v%d) and will be updated automatically.\n\nContinue with transfer?",
                          m_remoteSysVersion, m_localSysVersion);
    if (question.empty()) {
        LeaveState(true);
        m_smartTransfer ? GetPanelManifest() : GetPanelHierarchy();
        return;
    }
    // Without an observer there is nobody to ask, and the answer counts as yes.
    const int yes = m_observer ? m_observer->OnConfirmContinue(kStateGetSystemGraphicsVersion, question) : 1;
    LeaveState(true);
    if (yes) {
        GetSystemGraphicsHierarchy();
        return;
    }
    // A refusal is not an error: the working folder goes, timeout notices are switched on again
    // and the observer is told of an abort, with no error text.
    DeleteWorkFolder();
    if (m_connection) m_connection->SetTimeoutNotify(true);
    if (m_observer) m_observer->OnTransferAborted();
}

void CHaldenTransport::GetPanelManifest()
{
    m_localCopy = m_workFolder + CTransferFiles::kManifestName;
    ::unlink(m_localCopy.c_str());
    m_manifestReceived = false;
    EnterState(kStateGetPanelManifest);
    RestartResponseTimer();
    if (!m_fileTransfer->ReceiveRemoteFile(RemotePathFor(CTransferFiles::kManifestName), m_localCopy,
                                           m_target.device, 0, m_target.system, 4))
        FailState("Error initiating file receive");
}

// A panel without a manifest is a normal case. m_manifestReceived then stays false, and the later
// selection works from the directory listing alone. A manifest that arrived but cannot be unpacked
// or read ends the transfer.
void CHaldenTransport::OnPanelManifestArrived(bool missing)
{
    StopResponseTimer();
    if (!missing) {
        if (FAILED(CTransferFiles::DecompressFile(m_localCopy))) {
            FailState(Format("Error decompressing file: %s", m_localCopy.c_str()));
            return;
        }
        m_manifestReceived = true;
        std::string error;
        m_remoteManifest.clear();
        const HRESULT read = CTransferFiles::ReadManifest(m_localCopy, m_remoteManifest, nullptr, &error);
        ::unlink(m_localCopy.c_str());
        if (read != S_OK) {
            FailState(error);
            return;
        }
    }
    LeaveState(true);
    GetPanelHierarchy();
}

// Begins a listing that fills the given root level by level. GetNextHierarchy asks for one
// directory, the header and entry handlers feed the answer to m_listing, and OnLevelListed asks
// for the next until none is left.
void CHaldenTransport::StartListing(int state, const std::string& path, STransferListingRoot& root)
{
    m_listing.Start(path, root);
    EnterState(state);
    GetNextHierarchy();
}

void CHaldenTransport::GetSystemGraphicsHierarchy()
{
    StartListing(kStateGetSystemGraphicsHierarchy, "__system/graphics", m_sysRoot);
}

void CHaldenTransport::GetSystemPagesHierarchy()
{
    StartListing(kStateGetSystemPagesHierarchy, m_remoteRoot, m_panelRoot);
}

void CHaldenTransport::GetPanelHierarchy()
{
    StartListing(kStateGetPanelHierarchy, m_remoteRoot, m_panelRoot);
}

void CHaldenTransport::GetNextHierarchy()
{
    const int state = m_state;
    if (state != kStateGetSystemGraphicsHierarchy && state != kStateGetSystemPagesHierarchy &&
        state != kStateGetPanelHierarchy)
        return;
    if (m_targetInStandBy) return RunWhenAwake(&CHaldenTransport::GetNextHierarchy);
    const std::string path = m_listing.BeginLevel();
    clTrace("*** GetNextHierarchy: %s\n", path.c_str());
    if (!SendDirectoryMessage(0, 256, path) && m_state == state) FailState("Error sending message");
}

void CHaldenTransport::OnDirectoryHeader(const std::uint8_t* data)
{
    if (!m_listing.IsActive()) return;
    RestartResponseTimer();
    m_listing.OnHeader(data);
}

// Passes one entry to the listing. The end of a level and a failure are both posted as the same
// message instead of being acted on here; OnLevelListed tells them apart by the error text. Each
// entry restarts the timer, so a long directory does not time out while entries keep coming.
void CHaldenTransport::OnDirectoryEntry(const std::uint8_t* data)
{
    if (!m_listing.IsActive()) return;
    RestartResponseTimer();
    std::string name;
    const CTransferListing::EResult result = m_listing.OnEntry(data, &name);
    if (!name.empty()) {
        STransferWindowMessage progress{kMsgDirectoryEntry};
        progress.text = name;
        m_window.Post(progress);
    }
    if (result == CTransferListing::kLevelComplete || result == CTransferListing::kFailed)
        m_window.Post(Answer(kMsgDirectoryListed));
}

void CHaldenTransport::OnLevelListed()
{
    const int state = m_state;
    if (state != kStateGetSystemGraphicsHierarchy && state != kStateGetSystemPagesHierarchy &&
        state != kStateGetPanelHierarchy)
        return;
    const std::string error = m_listing.Error();
    if (!error.empty()) {
        m_listing.Finish();
        FailState(error);
        return;
    }
    // More directories were found on the way down, so the same state goes on with the next one.
    if (m_listing.NextLevel()) {
        GetNextHierarchy();
        return;
    }
    StopResponseTimer();
    m_listing.Finish();
    LeaveState(true);
    if (state == kStateGetSystemGraphicsHierarchy) {
        m_systemRemovals.clear();
        // The graphics are replaced as a whole: what the panel holds is marked for removal and the
        // local folder is scanned for sending. Local sizes are counted in the block size this
        // listing reported.
        CollectRemoteEntries(m_sysRoot.entries, m_systemRemovals);
        CTransferFiles::ScanLocalFolder(m_sysGraphicsFolder, m_sysRoot.blockSize, m_localSysGraphics, false,
                                        m_archives);
        if (!m_sendMode)
            GetPanelManifest();
        else
            m_smartTransfer ? GetPanelManifest() : GetPanelHierarchy();
    } else if (state == kStateGetSystemPagesHierarchy) {
        m_systemRemovals.clear();
        // The old pages go into the system list although they come from the panel root, because
        // removal from that list uses the listed name as it stands, without RemotePathFor.
        CollectRemoteEntries(m_panelRoot.entries, m_systemRemovals);
        CTransferFiles::ScanLocalFolder(m_localFolder, m_panelRoot.blockSize, m_localSetupPages, true, m_archives);
        CalculateRequiredSpace();
    } else if (m_sendMode) {
        SelectPanelChanges();
    } else {
        SelectRemoteFiles();
    }
}

// Lists the tree with children before their directory, so that a directory is empty when its turn
// comes: a directory "old" holding the file "a" gives "a", then "old". Directories this transfer
// has just made are left out, but their contents are still listed.
void CHaldenTransport::CollectRemoteEntries(CTransferFileList& tree, std::vector<CTransferFileEntry*>& list)
{
    for (auto& entry : tree) {
        if (entry->m_directory) {
            bool created = false;
            for (const std::string& directory : m_createdDirectories) {
                std::string bare = directory;
                while (!bare.empty() && bare.back() == '/') bare.pop_back();
                // Both spellings are compared, since some created paths, such as the resolution
                // folder, end in a slash.
                if (entry->m_name == directory || entry->m_name == bare) created = true;
            }
            CollectRemoteEntries(entry->m_children, list);
            if (created) continue;
        }
        list.push_back(entry.get());
    }
}

// Builds an index of the whole tree for a single lookup. For many paths it is cheaper to hold one
// index, as SelectRemoteFiles does.
CTransferFileEntry* CHaldenTransport::FindListed(const std::string& path)
{
    return CTransferTreeIndex(m_panelRoot.entries).Find(path);
}

void CHaldenTransport::SelectPanelChanges()
{
    const std::uint32_t block = m_panelRoot.blockSize;
    m_panelRemovals.clear();
    m_panelFiles.clear();
    // Comparing manifests needs the panel's manifest and is not used with a forced graphics
    // update. In all other cases the listed panel files are removed and every local manifest entry
    // is sent.
    if (m_smartTransfer && !m_updateSystemGraphics && m_manifestReceived) {
        STransferSelection selection;
        CTransferSelection::SelectSmartChanges(m_localManifest, m_remoteManifest, m_panelRoot.entries, m_remoteRoot,
                                               selection);
        m_panelFiles = std::move(selection.sends);
        m_panelRemovals = std::move(selection.removals);
    } else {
        CollectRemoteEntries(m_panelRoot.entries, m_panelRemovals);
        for (auto& local : m_localManifest) m_panelFiles.push_back(local.get());
    }
    // Block counts depend on the panel's block size, known only after the listing, and have to be
    // set before CalculateRequiredSpace adds them up.
    for (auto& local : m_localManifest) local->m_blocks = CTransferFileEntry::BlocksFor(local->m_size, block);
    CalculateRequiredSpace();
}

// Checks the space before anything on the panel is removed, then opens the batch and starts the
// lists. Removals run before sends, so the blocks they free count as available.
void CHaldenTransport::CalculateRequiredSpace()
{
    EnterState(kStateCalculateRequiredSpace);
    const std::uint32_t block = m_panelRoot.blockSize;
    // The block size is a divisor below, so zero has to stop here.
    if (block == 0) {
        FailState("Device reported a block size of 0.");
        return;
    }
    // Signed 64-bit throughout: no count wraps, and nothing available is
    // shown below 0.
    std::int64_t freed = 0, used = 0;
    for (const auto* list : {&m_systemRemovals, &m_panelRemovals})
        for (const CTransferFileEntry* entry : *list)
            if (!entry->m_directory) freed += entry->m_blocks;
    for (const auto& entry : m_localSysGraphics) used += entry->m_blocks;
    std::size_t setupLeaves = 0;
    m_setupLeaves.clear();
    for (const auto& entry : m_localSetupPages) {
        used += entry->m_blocks;
        m_setupLeaves.push_back(entry.get());
        setupLeaves += entry->m_children.empty() ? 1 : entry->m_children.size();
    }
    for (const CTransferFileEntry* entry : m_panelFiles) used += entry->m_blocks;
    const std::int64_t net = used - freed;
    // Rounded up to whole blocks: with 4096-byte blocks, a reserve of 10000 bytes would take 3.
    const std::int64_t reserve = (static_cast<std::int64_t>(kReserveBytes) + block - 1) / block;
    const std::int64_t free = m_panelRoot.freeBlocks;
    clTrace("*** CalculateRequiredSpace: Freed %ld, Used %ld, Net %ld, Avail %ld\n", static_cast<long>(freed),
            static_cast<long>(used), static_cast<long>(net), static_cast<long>(free - reserve));
    // Say 22 blocks are free, 10 will be freed, 30 are needed and the reserve is 3. The net need
    // is 20, which leaves 2, below the reserve, so the transfer fails. The message then compares
    // like with like: 30 blocks or 120 KB required, 22 + 10 - 3 = 29 blocks or 116 KB available.
    if (free - net < reserve) {
        const std::int64_t available = std::max<std::int64_t>(0, free + freed - reserve);
        FailState(Format("Not enough space on device: %lld KB required, %lld KB available",
                         static_cast<long long>(used * block / 1024), static_cast<long long>(available * block / 1024)));
        return;
    }
    const std::size_t fileCount = m_localSysGraphics.size() + m_panelFiles.size() + setupLeaves;
    LeaveState(true);
    m_filesTotal = static_cast<int>(m_panelRemovals.size() + m_systemRemovals.size() + fileCount);
    m_filesDone = 0;
    m_batchOpen = true;
    // Announces the files to be sent, without the removals that m_filesTotal includes. The field
    // has 16 bits, so a larger count is sent as 65535 instead of wrapping.
    SendDirectoryMessage(4, 6, "", static_cast<std::uint16_t>(std::min<std::size_t>(fileCount, 0xFFFF)), false);
    m_listStage = 0;
    StartNextList();
}

// Runs the five lists in a fixed order and skips empty ones; "continue" goes on to the next stage.
// m_listStage is moved on before the first item starts, so the next call, made when a list is
// done, resumes behind it. With only panel removals and panel files, stage 1 runs, then stage 4,
// and the third call finds stage 5 and finishes the send.
void CHaldenTransport::StartNextList()
{
    for (; m_listStage < 5; ++m_listStage) {
        m_position = 0;
        switch (m_listStage) {
        case 0:
            if (m_systemRemovals.empty()) continue;
            // m_filesDone includes the item in progress, so it goes up when an item starts, here
            // for the first of a list and in the answer handlers for those after it.
            ++m_filesDone;
            EnterState(kStateRemoveRemoteSystemFiles);
            ++m_listStage;
            RemoveNextSysFile();
            return;
        case 1:
            if (m_panelRemovals.empty()) continue;
            ++m_filesDone;
            EnterState(kStateRemoveRemotePanelFiles);
            ++m_listStage;
            RemoveNextPanelFile();
            return;
        case 2:
            if (m_localSysGraphics.empty()) continue;
            ++m_filesDone;
            EnterState(kStateTransferLocalSystemGraphicsFiles);
            ++m_listStage;
            TransferNextLocalSysGraphicsFile();
            return;
        case 3:
            if (m_setupLeaves.empty()) continue;
            ++m_filesDone;
            EnterState(kStateTransferLocalSystemPagesFiles);
            ++m_listStage;
            TransferNextLocalSysPagesFile();
            return;
        case 4:
            if (m_panelFiles.empty()) continue;
            ++m_filesDone;
            EnterState(kStateTransferLocalPanelFiles);
            ++m_listStage;
            TransferNextLocalPanelFile();
            return;
        default: break;
        }
    }
    FinishSend();
}

void CHaldenTransport::RemoveNextSysFile()
{
    RemoveNext(true);
}

void CHaldenTransport::RemoveNextPanelFile()
{
    RemoveNext(false);
}

// Removes the entry at m_position; OnPositiveAnswer moves on to the next. A directory and a file
// need different functions, 259 and 260. The two small wrappers exist because RunWhenAwake takes a
// method without arguments.
void CHaldenTransport::RemoveNext(bool system)
{
    if (m_targetInStandBy)
        return RunWhenAwake(system ? &CHaldenTransport::RemoveNextSysFile : &CHaldenTransport::RemoveNextPanelFile);
    const std::vector<CTransferFileEntry*>& list = system ? m_systemRemovals : m_panelRemovals;
    const CTransferFileEntry* entry = list[m_position];
    const std::string path = system ? entry->m_name : RemotePathFor(entry->m_name);
    const char* text = system ? "Removing system file..." : "Removing panel file...";
    clTrace(system ? "*** RemoveNextSysFile: %s\n" : "*** RemoveNextPanelFile: %s\n", path.c_str());
    SetCurrentFile(path);
    if (m_observer) m_observer->OnTransferFileProgress(path, text, m_filesDone, m_filesTotal, 0, 1);
    const int state = m_state;
    if (!SendDirectoryMessage(0, entry->m_directory ? 259 : 260, path) && m_state == state)
        FailState("Error sending message");
}

void CHaldenTransport::TransferNextLocalSysGraphicsFile()
{
    if (m_targetInStandBy) return RunWhenAwake(&CHaldenTransport::TransferNextLocalSysGraphicsFile);
    const CTransferFileEntry& entry = *m_localSysGraphics[m_position];
    // Shows the name relative to the graphics folder. The minimum keeps substr from throwing if a
    // name is shorter than the folder.
    SetCurrentFile(entry.m_name.substr(std::min(entry.m_name.size(), m_sysGraphicsFolder.size())));
    const std::string remote = CTransferFiles::SysGraphicsRemoteName(m_sysGraphicsFolder, entry.m_name);
    clTrace("*** TransferNextLocalSysGraphicsFile: %s -> %s\n", entry.m_name.c_str(), remote.c_str());
    std::string local = entry.m_name;
    m_tempCopy.clear();
    const std::string lower = CTransferFiles::Lower(local);
    // Files of these two kinds are compressed before sending. That is done on a copy in the
    // working folder, so the installed graphics stay as they are. OnFileSent deletes the copy
    // through m_tempCopy.
    if (lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".xma") == 0 || lower.compare(lower.size() - 4, 4, ".xml") == 0)) {
        char pattern[] = "sysfile-XXXXXX";
        std::string copy = m_workFolder + pattern;
        const int fd = ::mkstemp(copy.data());
        std::vector<std::uint8_t> bytes;
        if (fd >= 0) {
            ::close(fd);
            std::FILE* in = std::fopen(local.c_str(), "rb");
            std::FILE* out = std::fopen(copy.c_str(), "wb");
            bool ok = in && out;
            char buffer[32768];
            std::size_t n;
            while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
            if (in) std::fclose(in);
            // Buffered data may be written only on closing, so a failed close counts as a failed
            // copy.
            if (out && std::fclose(out) != 0) ok = false;
            if (ok) {
                CompressFile(copy);
                m_tempCopy = copy;
                local = copy;
            } else {
                ::unlink(copy.c_str());
            }
        }
    }
    RestartResponseTimer();
    // The same mutex guards SendDirectoryMessage, so a file start and a directory message do not
    // overlap. It is released before FailState can run.
    m_transferMutex.Lock();
    const int started = m_fileTransfer->SendLocalFile(local, remote, m_target.device, 0, m_target.system, 4);
    m_transferMutex.UnLock();
    if (!started) FailState("Error initiating file send");
}

void CHaldenTransport::TransferNextLocalSysPagesFile()
{
    if (m_targetInStandBy) return RunWhenAwake(&CHaldenTransport::TransferNextLocalSysPagesFile);
    const CTransferFileEntry& entry = *m_setupLeaves[m_position];
    SetCurrentFile(entry.m_name.substr(std::min(entry.m_name.size(), m_localFolder.size())));
    // Uses the relative name just set as the current file, so a page in a subfolder keeps that
    // subfolder under the resolution's root.
    const std::string remote = RemotePathFor(CurrentFile());
    clTrace("*** TransferNextLocalSysPagesFile: %s -> %s\n", entry.m_name.c_str(), remote.c_str());
    RestartResponseTimer();
    m_transferMutex.Lock();
    const int started = m_fileTransfer->SendLocalFile(entry.m_name, remote, m_target.device, 0, m_target.system, 4);
    m_transferMutex.UnLock();
    if (!started) FailState("Error initiating file send");
}

void CHaldenTransport::TransferNextLocalPanelFile()
{
    if (m_targetInStandBy) return RunWhenAwake(&CHaldenTransport::TransferNextLocalPanelFile);
    const CTransferFileEntry& entry = *m_panelFiles[m_position];
    const std::string local = m_localFolder + entry.m_name;
    SetCurrentFile(entry.m_name);
    const std::string remote = RemotePathFor(entry.m_name);
    clTrace("*** TransferNextLocalPanelFile: %s -> %s\n", local.c_str(), remote.c_str());
    RestartResponseTimer();
    m_transferMutex.Lock();
    const int started = m_fileTransfer->SendLocalFile(local, remote, m_target.device, 0, m_target.system, 4);
    m_transferMutex.UnLock();
    if (!started) {
        FailState("Error initiating file send");
        return;
    }
    QueueNextLocalPanelFile();
}

// Hands the file after the current one to the front end, which can start it with its last answer
// for the file before, without waiting for the main thread. The list's last file has no successor,
// and nothing is queued.
void CHaldenTransport::QueueNextLocalPanelFile()
{
    const std::size_t next = m_position + 1;
    if (next >= m_panelFiles.size() || !m_fileTransfer) return;
    const CTransferFileEntry& entry = *m_panelFiles[next];
    CommLink::CHCLPFileTransfer::SQueuedTransfer queued;
    queued.send = true;
    queued.localPath = m_localFolder + entry.m_name;
    queued.remoteName = RemotePathFor(entry.m_name);
    queued.shownName = entry.m_name;
    queued.destDevice = m_target.device;
    queued.destSystem = m_target.system;
    queued.fileType = 4;
    m_fileTransfer->QueueTransfer(std::move(queued));
}

// Finishes the current file and starts the next of the same list, or the next list after the last
// one. In a state that sends no files, the notice is ignored.
void CHaldenTransport::OnFileSent()
{
    const int state = m_state;
    std::size_t count = 0;
    Step next = nullptr;
    if (state == kStateTransferLocalSystemGraphicsFiles) {
        count = m_localSysGraphics.size();
        next = &CHaldenTransport::TransferNextLocalSysGraphicsFile;
    } else if (state == kStateTransferLocalSystemPagesFiles) {
        count = m_setupLeaves.size();
        next = &CHaldenTransport::TransferNextLocalSysPagesFile;
    } else if (state == kStateTransferLocalPanelFiles) {
        count = m_panelFiles.size();
        next = &CHaldenTransport::TransferNextLocalPanelFile;
    } else {
        return;
    }
    StopResponseTimer();
    if (!m_tempCopy.empty()) {
        ::unlink(m_tempCopy.c_str());
        m_tempCopy.clear();
    }
    // A panel file has mostly been started already by the front end, with
    // the answer to the device's last message about the file before.
    const std::string started = m_fileTransfer ? m_fileTransfer->TakeQueuedStart() : std::string();
    if (++m_position < count) {
        // Only a start of exactly the expected file is accepted. OnQueuedTransferStarting has then
        // already counted it and set its name, so m_filesDone is left alone here and only the file
        // after it is queued. Otherwise the file is counted and started in the ordinary way.
        if (state == kStateTransferLocalPanelFiles && !started.empty() &&
            started == m_localFolder + m_panelFiles[m_position]->m_name) {
            RestartResponseTimer();
            QueueNextLocalPanelFile();
            return;
        }
        ++m_filesDone;
        (this->*next)();
        return;
    }
    LeaveState(true);
    StartNextList();
}

// For directories and removals, one positive answer completes one item and leads to the next.
// During file transfers it only shows that the panel is alive and restarts the timer; OnFileSent
// and OnFileReceived decide when a file is done.
void CHaldenTransport::OnPositiveAnswer()
{
    switch (m_state) {
    case kStateCreateRemotePanelDirectories:
    case kStateCreateRemoteSetupPagesDirectories:
        StopResponseTimer();
        if (++m_position < m_createdDirectories.size())
            CreateNextDirectory();
        else
            AfterDirectories();
        break;
    case kStateRemoveRemoteSystemFiles:
    case kStateRemoveRemotePanelFiles: {
        StopResponseTimer();
        const bool system = m_state == kStateRemoveRemoteSystemFiles;
        const char* text = system ? "Removing system file..." : "Removing panel file...";
        if (m_observer) m_observer->OnTransferFileProgress(CurrentFile(), text, m_filesDone, m_filesTotal, 1, 1);
        const std::size_t count = system ? m_systemRemovals.size() : m_panelRemovals.size();
        if (++m_position < count) {
            ++m_filesDone;
            RemoveNext(system);
            return;
        }
        LeaveState(true);
        StartNextList();
        break;
    }
    case kStateTransferLocalSystemGraphicsFiles:
    case kStateTransferLocalSystemPagesFiles:
    case kStateTransferLocalPanelFiles:
    case kStateTransferRemotePanelFiles: RestartResponseTimer(); break;
    default: break;
    }
}

void CHaldenTransport::OnNegativeAnswer(std::uint16_t code)
{
    const int state = m_state;
    // Code 16 says the directory already exists, which is as good as having made it, so the step
    // goes on as after a positive answer.
    if (code == 16 && (state == kStateCreateRemotePanelDirectories || state == kStateCreateRemoteSetupPagesDirectories)) {
        OnPositiveAnswer();
        return;
    }
    // Code 5, a file that cannot be opened, means here that the panel has no version file, and
    // below that it has no manifest. Both are ordinary cases with their own way on; in other
    // states the code ends the transfer.
    if (code == 5 && state == kStateGetSystemGraphicsVersion) {
        OnSystemGraphicsVersionArrived(true);
        return;
    }
    if (code == 5 && state == kStateGetPanelManifest) {
        OnPanelManifestArrived(true);
        return;
    }
    if (state == kStateIdle) return;
    FailState(NakText(code));
}

// Function 7 closes the batch that function 6 opened in CalculateRequiredSpace. It is sent
// untimed, so no answer is awaited and a failure to send it does not end the transfer.
void CHaldenTransport::SendBatchEnd()
{
    m_batchOpen = false;
    SendDirectoryMessage(4, 7, "", 0, false);
}

// Reached when no list is left, even if all were empty. The observer is told last, after the
// working folder is deleted and timeout notices are on again.
void CHaldenTransport::FinishSend()
{
    SendBatchEnd();
    DeleteWorkFolder();
    if (m_connection) m_connection->SetTimeoutNotify(true);
    if (m_observer) m_observer->OnTransferComplete();
}
