// The panel's binding to its project archive and the resource files it moves
// between its working folders, the archive and a transfer folder. Every name
// used here comes from a project file, so each must be a plain name and the
// file it names must stay inside its folder; deletions name their members
// one by one, never by pattern.
#include "model/panel/CQ7Panel.h"

#include "model/core/ModelTrace.h"
#include "model/core/TextCompare.h"
#include "platform/workdir/CWorkFolder.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace {

IPanelArchiveHost* g_archiveHost = nullptr;

constexpr int kAccessRetries = 5;
constexpr std::chrono::milliseconds kAccessRetryPause{50};
constexpr std::size_t kMaxNameLength = 259;

// A name from a project file: plain, not too long, and without the
// wildcard characters a member deletion would take as a pattern.
bool IsProjectName(const std::string& name)
{
    return name.size() <= kMaxNameLength && IsPlainName(name) && name.find_first_of("*?") == std::string::npos;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

// The file of that name in the folder, when both resolve and the file lies
// inside the folder once links are resolved.
bool ConfinedFile(const std::string& folder, const std::string& name, std::string* out)
{
    if (!IsProjectName(name) || folder.empty()) return false;
    char base[PATH_MAX];
    char file[PATH_MAX];
    if (!::realpath(folder.c_str(), base)) return false;
    if (!::realpath(Joined(folder, name).c_str(), file)) return false;
    const std::string root = std::string(base) + "/";
    if (std::string(file).compare(0, root.size(), root) != 0) return false;
    *out = file;
    return true;
}

// The file of a font name in the folder: the name itself, else the one
// entry whose name differs from it only in letter case (a font's file name
// is kept in lower case, while installed fonts keep their own spelling).
bool ConfinedFontFile(const std::string& folder, const std::string& name, std::string* out)
{
    if (ConfinedFile(folder, name, out)) return true;
    if (!IsProjectName(name) || folder.empty()) return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    const std::string wanted = TextCompare::ToLower(name);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (candidate != name && TextCompare::ToLower(candidate) == wanted) {
            found = ConfinedFile(folder, candidate, out);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Deletes the entry of that plain name in the folder (a link itself, never
// what it points to).
void DeleteInFolder(const std::string& folder, const std::string& name)
{
    if (!IsProjectName(name) || folder.empty()) return;
    const std::string path = Joined(folder, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
}

// The plain files of the folder matching the pattern, letter case ignored.
std::vector<std::string> FilesMatching(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!IsPlainName(name) || ::fnmatch(pattern, name.c_str(), FNM_CASEFOLD) != 0) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// A removed name whose image or sound the project uses again (taken back by
// an undo, or added anew under another letter case) names a member in use:
// it is never deleted, whatever the removed list says.
bool InUse(const CQ7ColImageMap* images, const CQ7ColSoundMap* sounds, const std::string& name)
{
    return (images && images->IsImageInProject(name) == VARIANT_TRUE) ||
           (sounds && sounds->IsSoundInProject(name) == VARIANT_TRUE);
}

// The members the page and popup-page lists name, and those pages listed
// under another file are still stored in: lower-cased, as the removed lists
// hold them.
std::unordered_set<std::string> PageMembersInUse(const CQ7PanelIdLists& lists)
{
    std::unordered_set<std::string> inUse;
    for (const auto* files : {&lists.PageFileNames(), &lists.PopupFileNames()})
        inUse.insert(files->begin(), files->end());
    for (const auto* list : {&lists.PageList(), &lists.PopupList()})
        for (const std::unique_ptr<CPageFileList>& entry : list->slots)
            if (entry && !entry->StoredFile().empty()) inUse.insert(TextCompare::ToLower(entry->StoredFile()));
    return inUse;
}

}  // namespace

void SetPanelArchiveHost(IPanelArchiveHost* host) { g_archiveHost = host; }
IPanelArchiveHost* GetPanelArchiveHost() { return g_archiveHost; }

HRESULT CQ7Panel::OpenArchive(std::int32_t formatKind, std::int32_t archiveKind, const std::string& path, bool open)
{
    IPanelArchiveHost* host = GetPanelArchiveHost();
    if (!host) return E_POINTER;
    std::int32_t key = -1;
    const HRESULT hr = host->RegisterDocument(formatKind, archiveKind, path, open, &key);
    m_archiveHandle = key;
    return hr;
}

HRESULT CQ7Panel::CloseArchive()
{
    IPanelArchiveHost* host = GetPanelArchiveHost();
    if (host && m_archiveHandle != -1) host->UnregisterDocument(m_archiveHandle);
    m_archiveHandle = -1;
    return S_OK;
}

HRESULT CQ7Panel::AddFontFileToProject(const std::string& fontFile, const std::string& sourceFolder)
{
    if (fontFile.empty()) return S_FALSE;
    if (!IsProjectName(fontFile)) return E_ACCESSDENIED;
    IPanelArchiveHost* host = GetPanelArchiveHost();
    std::string source;
    if (host && !m_writingForTransfer && m_archiveHandle != -1) {
        // A font the archive holds already needs no file to be found.
        const HRESULT present = host->MemberExists(m_archiveHandle, fontFile);
        if (present != S_FALSE) return present;
    }
    if (!ConfinedFontFile(sourceFolder, fontFile, &source)) return E_ACCESSDENIED;
    if (!host) return S_FALSE;
    if (m_writingForTransfer) {
        if (m_transferFolder.empty()) return S_FALSE;
        DeleteInFolder(m_transferFolder, fontFile);
        return host->CopyPlainFile(source, Joined(m_transferFolder, fontFile));
    }
    if (m_archiveHandle == -1) return S_FALSE;
    HRESULT hr = host->ImportFile(source, m_archiveHandle, fontFile, false);
    for (int retry = 0; hr == E_ACCESSDENIED && retry < kAccessRetries; ++retry) {
        std::this_thread::sleep_for(kAccessRetryPause);
        hr = host->ImportFile(source, m_archiveHandle, fontFile, false);
    }
    if (hr == E_ACCESSDENIED) {
        TraceWhere(TracePlace{"Q7PanelSerialization", __LINE__});
        TraceMessage("ERROR: The DataModelItem cannot copy the font file...%s\n", fontFile.c_str());
    }
    return hr;
}

void CQ7Panel::DeleteTransferFile(const std::string& name) { DeleteInFolder(m_transferFolder, name); }

HRESULT CQ7Panel::AddImageFileToProject(const VARIANT& fileName)
{
    if (fileName.vt() != VT_BSTR) return S_FALSE;
    const std::string& name = fileName.bstrVal();
    std::string source;
    if (!ConfinedFile(ResourceFolder(), name, &source)) return E_ACCESSDENIED;
    IPanelArchiveHost* host = GetPanelArchiveHost();
    if (!host) return S_FALSE;
    if (m_writingForTransfer) {
        if (m_transferFolder.empty()) return S_FALSE;
        return host->CopyPlainFile(source, Joined(m_transferFolder, name));
    }
    if (m_archiveHandle == -1) return S_FALSE;
    return host->ImportFile(source, m_archiveHandle, name, true);
}

HRESULT CQ7Panel::ListArchiveMembers(const std::string& pattern, std::map<std::string, ArchiveMemberEntry>* members,
                                     bool clear)
{
    IPanelArchiveHost* host = GetPanelArchiveHost();
    if (!members || !m_docManager || !host || m_archiveHandle == -1 || m_archiveHandle == 0) return E_POINTER;
    std::vector<ArchiveMemberEntry> listed;
    const HRESULT hr = host->ListMembers(m_archiveHandle, pattern, &listed);
    if (FAILED(hr)) return hr;
    if (clear) members->clear();
    const std::size_t before = members->size();
    for (const ArchiveMemberEntry& entry : listed)
        if (!entry.name.empty()) (*members)[TextCompare::ToLower(entry.name)] = entry;
    return members->size() > before ? S_OK : S_FALSE;
}

std::vector<std::string> CQ7Panel::MembersToPurge(HRESULT* lookup) const
{
    std::vector<std::string> out;
    if (lookup) *lookup = S_FALSE;
    const std::unordered_set<std::string> inUse = PageMembersInUse(m_idLists);
    auto removeUnlisted = [&](const std::vector<std::string>& removed) {
        for (const std::string& member : removed) {
            if (!IsProjectName(member)) continue;
            // A page may have come back since (an undo, a rename) or another
            // page may have taken the member: a member a page is listed with
            // or still stored in stays. A page of the member's name listed
            // with another member (a numbered one) does not keep it.
            const bool listed = inUse.count(TextCompare::ToLower(member)) != 0;
            if (lookup) *lookup = listed ? S_OK : S_FALSE;
            if (!listed) out.push_back(member);
        }
    };
    removeUnlisted(m_idLists.RemovedPageFiles());
    removeUnlisted(m_idLists.RemovedPopupFiles());
    // Obsolete members, removed images, palettes and sounds: only what the
    // lists name. An empty image or sound map is no reason to delete members
    // of that kind, since a map that could not be read is empty too.
    // A palette made again since (a redo, a new palette in the same slot)
    // keeps its member; the members of palettes read from the project go
    // unless a palette still uses them.
    for (const std::string& member : m_removedFiles)
        if (IsProjectName(member) && !InUse(m_images.get(), m_sounds.get(), member) && !IsPaletteMember(member))
            out.push_back(member);
    for (const std::string& member : Palettes().MemberList())
        if (IsProjectName(member) && !IsPaletteMember(member)) out.push_back(member);
    return out;
}

HRESULT CQ7Panel::PurgeArchiveMembers()
{
    IPanelArchiveHost* host = GetPanelArchiveHost();
    if (!host || m_archiveHandle == -1) return S_FALSE;
    HRESULT lookup = S_FALSE;
    const std::vector<std::string> members = MembersToPurge(&lookup);
    for (const std::string& member : members) host->RemoveMember(m_archiveHandle, member);
    return lookup;
}

HRESULT CQ7Panel::CleanTransferFolder()
{
    if (m_transferFolder.empty()) return S_FALSE;
    const std::unordered_set<std::string> inUse = PageMembersInUse(m_idLists);
    for (const auto* list : {&m_idLists.RemovedPageFiles(), &m_idLists.RemovedPopupFiles()})
        for (const std::string& name : *list)
            if (!inUse.count(TextCompare::ToLower(name))) DeleteInFolder(m_transferFolder, name);
    for (const std::string& name : m_removedFiles)
        if (!InUse(m_images.get(), m_sounds.get(), name) && !IsPaletteMember(name))
            DeleteInFolder(m_transferFolder, name);
    // Files no record names go only when the map knows one of the folder's
    // files: a map that could not be read, or that holds only records of no
    // file (dynamic images), is not taken as the list of the images in use.
    if (m_images) {
        bool any = false;
        std::vector<std::string> candidates;
        for (const char* pattern : {"*.jpg", "*.png"})
            for (const std::string& name : FilesMatching(m_transferFolder, pattern)) {
                if (m_images->FindImage(name)) any = true;
                else candidates.push_back(name);
            }
        if (any)
            for (const std::string& name : candidates) DeleteInFolder(m_transferFolder, name);
    }
    if (m_sounds) {
        bool any = false;
        std::vector<std::string> candidates;
        for (const char* pattern : {"*.mp3", "*.wav"})
            for (const std::string& name : FilesMatching(m_transferFolder, pattern)) {
                if (m_sounds->FindSound(name)) any = true;
                else candidates.push_back(name);
            }
        // Without one known sound in the folder the sound map is taken as
        // unread and nothing is swept.
        if (any)
            for (const std::string& name : candidates) DeleteInFolder(m_transferFolder, name);
    }
    return S_FALSE;
}
