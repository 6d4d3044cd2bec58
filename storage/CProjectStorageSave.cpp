// The project save: which members are written and in which order, the
// atomic replacement of the project file, and how every failure leaves the
// panel as it was.
#include "storage/CProjectStorage.h"

#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/TextCompare.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/FilePaths.h"
#include "storage/CArchiveTransport.h"
#include "storage/CMemberWriteQueue.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr mode_t kNewProjectMode = 0644;

void TraceStorage(const char* text, int line)
{
    TraceWhere(TracePlace{"DocManagerSerialization", line});
    TraceMessage("%s", text);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ValueText(const VARIANT& value)
{
    return value.vt() == VT_BSTR ? value.bstrVal() : std::string();
}

// Copies the whole file into the open temporary file; the system error, or 0.
int CopyInto(const std::string& source, CFile& out)
{
    CFile in;
    CFileException error;
    if (!in.Open(source, CFile::modeRead | CFile::shareDenyWrite, &error))
        return error.m_lOsError != 0 ? static_cast<int>(error.m_lOsError) : EIO;
    try {
        std::vector<char> buffer(1u << 20);
        for (;;) {
            const std::size_t n = in.Read(buffer.data(), buffer.size());
            if (n == 0) break;
            out.Write(buffer.data(), n);
        }
        in.Close();
    } catch (const CFileException& e) {
        in.Abort();
        return e.m_lOsError != 0 ? static_cast<int>(e.m_lOsError) : EIO;
    }
    return 0;
}

// Sets the text property to the value even when only the letter case
// differs (the setters keep a text equal but for case).
void SetExactText(CQ7Panel* panel, HRESULT (CQ7Panel::*setter)(const VARIANT&), const std::string& text)
{
    (panel->*setter)(VARIANT::Bstr(std::string()));
    (panel->*setter)(VARIANT::Bstr(text));
}

// Holds the file a save replaces open across the rename. The file system
// frees a replaced file's blocks when its last descriptor closes, some
// milliseconds for a large project; once the new file is in place that
// close is left to a thread of its own.
class CReplacedFile {
public:
    explicit CReplacedFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK))
    {
    }
    ~CReplacedFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CReplacedFile(const CReplacedFile&) = delete;
    CReplacedFile& operator=(const CReplacedFile&) = delete;

    void CloseAside() noexcept
    {
        if (m_fd < 0) return;
        const int fd = m_fd;
        m_fd = -1;
        try {
            std::thread([fd] { ::close(fd); }).detach();
        } catch (...) {
            ::close(fd);
        }
    }

private:
    int m_fd;
};

// Clean-up after a failed write: the archive layer may throw on closing a
// file whose last write failed; the registration goes all the same.
void Unregister(CTransportController& controller, std::int32_t key) noexcept
{
    if (key == -1) return;
    try {
        controller.UnregisterDocument(key);
    } catch (...) {
        try {
            controller.UnregisterDocument(key);
        } catch (...) {
        }
    }
}

}  // namespace

struct CProjectStorage::SaveState {
    CQ7Panel* panel = nullptr;
    SaveKind kind = SaveKind::inPlace;
    std::int32_t templateKind = 0;
    std::string path;    // as given
    std::string target;  // canonical project file, or the transfer folder ending in "/"
    // The panel's binding before the save, put back unless a save in place
    // succeeds.
    std::string oldFolder;
    std::string oldFileName;
    std::string oldSourceName;
    std::int32_t oldHandle = -1;
    CAtomicFile temporary;
    std::int32_t key = -1;     // the archive being written
    // While the archive's members are written: their texts made side by
    // side and written in order (null for a transfer folder).
    CMemberWriteQueue* queue = nullptr;
    std::int32_t newKey = -1;  // the target's registration once it is in place
};

HRESULT CProjectStorage::WriteProject(const VARIANT& path, CQ7Panel* panel)
{
    return WriteWhole(path, panel, SaveKind::copy, 0);
}

HRESULT CProjectStorage::WriteProjectWithTemplate(const VARIANT& path, CQ7Panel* panel, std::int32_t templateSave,
                                                  std::int32_t templateKind)
{
    SaveKind kind = templateSave != 0 ? SaveKind::templateCopy : SaveKind::inPlace;
    if (panel && panel->GetWritingForTransfer() == VARIANT_TRUE) kind = SaveKind::transfer;
    return WriteWhole(path, panel, kind, templateKind);
}

HRESULT CProjectStorage::WriteWhole(const VARIANT& path, CQ7Panel* panel, SaveKind kind, std::int32_t templateKind)
{
    if (!panel || path.vt() != VT_BSTR || path.bstrVal().empty()) {
        TraceStorage("ERROR: Unable to allocate a DataModelItem or bad Panel pointer\n", __LINE__);
        return E_OUTOFMEMORY;
    }
    CQ8Command* const current = m_manager.GetCommand();
    SaveState state;
    state.panel = panel;
    state.kind = kind;
    state.templateKind = templateKind;
    state.path = path.bstrVal();
    panel->GetProjectFolder(&state.oldFolder);
    panel->GetFileName(&state.oldFileName);
    VARIANT source;
    panel->GetSourceFileName(&source);
    state.oldSourceName = ValueText(source);
    state.oldHandle = panel->ArchiveHandle();
    SetSupportFileProperties(panel);
    HRESULT hr = E_FAIL;
    try {
        hr = kind == SaveKind::transfer ? WriteTransferFolder(state) : WriteArchive(state);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    if (hr != S_OK && kind != SaveKind::transfer) {
        Unregister(m_controller, state.key);
        Unregister(m_controller, state.newKey);
        state.temporary.Discard();
        RestorePanel(state);
    }
    m_manager.SetCommand(current);
    return hr;
}

void CProjectStorage::SetSupportFileProperties(CQ7Panel* panel)
{
    // Whether the map has entries is known once its tree is made; the name
    // the panel holds from its last read or save stands until then.
    VARIANT map;
    panel->GetMapFile(&map);
    panel->SetMapFile(VARIANT::Bstr(ValueText(map).empty() ? std::string() : std::string(kMapMember)));
    panel->SetFontFile(VARIANT::Bstr(kFontMember));
    panel->SetAppFile(VARIANT::Bstr(kAppsMember));
    panel->SetExternalButtonFile(VARIANT::Bstr(panel->HasExternalButtons() ? kExternalMember : ""));
}

void CProjectStorage::RestorePanel(SaveState& state)
{
    CQ7Panel* panel = state.panel;
    panel->SetProjectFolder(state.oldFolder);
    SetExactText(panel, &CQ7Panel::SetFileName, state.oldFileName);
    SetExactText(panel, &CQ7Panel::SetSourceFileName, state.oldSourceName);
    panel->SetArchiveHandle(state.oldHandle);
}

HRESULT CProjectStorage::WriteArchive(SaveState& state)
{
    CQ7Panel* panel = state.panel;
    if (!CanonicalFilePath(state.path, &state.target)) return SaveErrorCode(errno);
    struct stat targetInfo {};
    const bool targetExists = ::stat(state.target.c_str(), &targetInfo) == 0;
    if (targetExists && !S_ISREG(targetInfo.st_mode)) return E_FAIL;

    // The archive the panel is bound to, copied first so that the members
    // this save does not write again are kept.
    std::string bound;
    if (panel->GetHasFile() == VARIANT_TRUE && !state.oldSourceName.empty()) {
        struct stat boundInfo {};
        if (CanonicalFilePath(state.oldFolder + state.oldSourceName, &bound) &&
            (::stat(bound.c_str(), &boundInfo) != 0 || !S_ISREG(boundInfo.st_mode)))
            bound.clear();
    }

    // A project file that is read-only is not replaced by saving it in
    // place (saving under its name as another project's copy clears it).
    if (targetExists && !bound.empty() && bound == state.target &&
        ((targetInfo.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(state.target.c_str(), W_OK) != 0))
        return kWriteDenied;
    // What saves of this project killed before their end left beside it.
    CAtomicFile::RemoveStaleTemporaries(state.target);

    CFileException error;
    if (!state.temporary.Open(state.target, &error, 0600))
        return SaveErrorCode(static_cast<int>(error.m_lOsError));
    state.temporary.SetCommitMode(targetExists ? static_cast<int>(targetInfo.st_mode & 07777)
                                               : static_cast<int>(kNewProjectMode));
    if (!bound.empty()) {
        if (state.oldHandle != -1) m_controller.CloseDocument(state.oldHandle);
        const int copyError = CopyInto(bound, state.temporary.File());
        if (copyError != 0) return SaveErrorCode(copyError);
    }
    state.temporary.CloseForWriter();

    const CTransportDocument record(0, kArchiveKindContainer, state.temporary.TempPath(), kFormatKindXml);
    HRESULT hr = m_controller.RegisterDocument(&record, false, &state.key);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    panel->SetArchiveHandle(state.key);
    panel->SetProjectFolder(FolderOf(state.target));
    SetExactText(panel, &CQ7Panel::SetFileName, NameOf(state.target));
    SetExactText(panel, &CQ7Panel::SetSourceFileName, NameOf(state.target));

    m_manager.NotifyProgress(5, 100, 5, 100, "Writing panel data...");
    hr = m_controller.OpenDocument(state.key, kArchiveAccessReadWrite, kArchiveShareNone);
    if (hr == S_OK) hr = m_controller.BeginUpdate(state.key);
    if (hr == S_OK) {
        // The queue's threads are done with the archive before it is ended.
        CMemberWriteQueue queue(m_controller, state.key, m_saveThreads);
        state.queue = &queue;
        hr = WriteMembers(state);
        // Every queued member was handed in before a failure on this
        // thread, so a queued failure is the first of the save.
        const HRESULT queued = queue.Flush();
        if (queued != S_OK) hr = queued;
        state.queue = nullptr;
    }
    // The temporary file is this save's own: it is compacted in place, and
    // the update's flush takes it whole.
    const HRESULT ended = hr == S_OK ? m_controller.EndUpdateOfCopy(state.key) : m_controller.EndUpdate(state.key);
    if (hr == S_OK) hr = ended;
    m_manager.NotifyProgress(99, 99, 100, 100, "Panel Write Complete");
    if (hr != S_OK) return hr;

    // Closing the written archive commits what it still holds.
    try {
        m_controller.UnregisterDocument(state.key);
    } catch (const CFileException& e) {
        return SaveErrorCode(static_cast<int>(e.m_lOsError));
    }
    state.key = -1;
    if (state.kind == SaveKind::inPlace) {
        const CTransportDocument bind(0, kArchiveKindContainer, state.target, kFormatKindXml);
        hr = m_controller.RegisterDocument(&bind, false, &state.newKey);
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    }
    CReplacedFile replaced(targetExists ? state.target : std::string());
    try {
        state.temporary.Commit();
    } catch (const CFileException& e) {
        return SaveErrorCode(static_cast<int>(e.m_lOsError));
    }
    replaced.CloseAside();

    if (state.kind != SaveKind::inPlace) {
        RestorePanel(state);
        return S_OK;
    }
    // The project now lives in the new file: pages read on demand come from it.
    Unregister(m_controller, state.oldHandle);
    panel->SetArchiveHandle(state.newKey);
    m_controller.OpenDocument(state.newKey, kArchiveAccessRead, kArchiveShareNone);
    state.newKey = -1;
    panel->MarkSaved();
    panel->SetHasFile(VARIANT_TRUE);
    panel->SetSavedOnceFlag(1);
    return S_OK;
}

HRESULT CProjectStorage::WriteTransferFolder(SaveState& state)
{
    CQ7Panel* panel = state.panel;
    char resolved[PATH_MAX];
    if (!::realpath(state.path.c_str(), resolved)) return SaveErrorCode(errno);
    struct stat st {};
    if (::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return E_FAIL;
    state.target = std::string(resolved) + "/";
    panel->SetTransferFolder(state.target);
    if (panel->ArchiveHandle() != -1) {
        const HRESULT extracted = m_controller.ExtractToFolder(panel->ArchiveHandle(), "*", resolved, nullptr);
        if (FAILED(extracted) && extracted != kFileNotFound) return extracted;
        panel->CleanTransferFolder();
    }
    return WriteMembers(state);
}

HRESULT CProjectStorage::WriteTree(SaveState& state, const std::string& member, std::unique_ptr<CQ7DataModelItem> tree,
                                   bool anyFailure, bool formatFirst)
{
    if (state.queue) {
        // The result comes with the queue's next flush.
        CMemberWriteQueue::Finished finished;
        if (anyFailure) finished = [](HRESULT hr, bool) { return hr == S_OK || FAILED(hr) ? hr : E_FAIL; };
        state.queue->Submit(member, std::move(tree), std::move(finished), formatFirst);
        return S_OK;
    }
    HRESULT hr = state.kind == SaveKind::transfer
                     ? m_controller.Write(kFormatKindXml, state.target + member, tree.get(), nullptr)
                     : m_controller.DoWrite(state.key, member, tree.get(), nullptr);
    if (anyFailure && hr != S_OK && !FAILED(hr)) hr = E_FAIL;
    return hr;
}

HRESULT CProjectStorage::FlushMembers(SaveState& state)
{
    return state.queue ? state.queue->Flush() : S_OK;
}

HRESULT CProjectStorage::WriteMembers(SaveState& state)
{
    CQ7Panel* panel = state.panel;
    const bool transfer = state.kind == SaveKind::transfer;
    if (!transfer) {
        // The members the project no longer uses go first, by name only.
        for (const std::string& member : panel->MembersToPurge()) m_controller.RemoveFile(state.key, member, nullptr);
    }
    // The panel member names the map member exactly when there is one, and
    // is written once, first, with that known.
    bool hasMap = panel->HasMapContent();
    // A map member that could not be read is kept as it stands, and named,
    // while the panel has no map of its own to write in its place.
    const std::string& unread = panel->UnreadMapMember();
    const bool keepUnread = !hasMap && !transfer && !unread.empty() && IsPlainName(unread) &&
                            m_controller.MemberExists(state.key, unread, 0, nullptr) == S_OK;
    panel->SetMapFile(VARIANT::Bstr(hasMap ? kMapMember : keepUnread ? unread : ""));
    HRESULT hr = S_OK;
    {
        auto info = std::make_unique<CQ7DataModelItem>();
        hr = panel->WritePanelInfo(info.get(), transfer ? 0 : 1);
        if (hr == S_OK) hr = WriteTree(state, kPanelMember, std::move(info), false);
    }
    if (hr != S_OK) return hr;
    hr = SavePages(state);
    if (hr != S_OK) return hr;
    // A map writer that stores image or sound files into the archive finds
    // what is queued in first. One that stores none only reads the panel,
    // as the page writers do: its tree is made while the queue writes the
    // pages, and its large text made next.
    if (panel->MapStoresFiles()) {
        hr = FlushMembers(state);
        if (hr != S_OK) return hr;
    }

    {
        if (hasMap) m_manager.NotifyProgress(5, 100, 36, 100, "Writing Map Data...");
        auto map = std::make_unique<CQ7DataModelItem>();
        hr = panel->WriteMapData(map.get(), 36, state.kind == SaveKind::templateCopy ? VARIANT_FALSE : VARIANT_TRUE,
                                 100, 100);
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        const bool written = map->ChildCount() > 0;
        if (written) {
            if (!hasMap) m_manager.NotifyProgress(5, 100, 36, 100, "Writing Map Data...");
            hr = WriteTree(state, kMapMember, std::move(map), true, true);
            if (hr != S_OK) return hr;
        }
        if (written != hasMap) {
            // Only when the map's writer and the panel's own test disagree:
            // the panel member must name what is there.
            hasMap = written;
            panel->SetMapFile(VARIANT::Bstr(hasMap ? kMapMember : ""));
            auto info = std::make_unique<CQ7DataModelItem>();
            hr = panel->WritePanelInfo(info.get(), transfer ? 0 : 1);
            if (hr == S_OK) hr = WriteTree(state, kPanelMember, std::move(info), false);
            if (hr != S_OK) return hr;
        }
    }
    if (panel->HasExternalButtons()) {
        m_manager.NotifyProgress(5, 100, 48, 100, "Writing External Button Data...");
        auto external = std::make_unique<CQ7DataModelItem>();
        hr = panel->WriteExternalButtons(external.get(), 100, 48, 100);
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        hr = WriteTree(state, kExternalMember, std::move(external), true);
        if (hr != S_OK) return hr;
    }
    m_manager.NotifyProgress(5, 100, 72, 100, "Writing Palette Data...");
    for (const std::int32_t number : panel->Palettes().Numbers()) {
        auto palette = std::make_unique<CQ7DataModelItem>();
        hr = panel->WritePaletteData(number, palette.get());
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        hr = WriteTree(state, CQ7Palette::MemberName(number), std::move(palette), true);
        if (hr != S_OK) return hr;
    }
    m_manager.NotifyProgress(5, 100, 84, 100, "Writing Font Data...");
    {
        // The font list's writer adds and removes font files in the archive.
        hr = FlushMembers(state);
        if (hr != S_OK) return hr;
        auto fonts = std::make_unique<CQ7DataModelItem>();
        hr = panel->WriteFontList(fonts.get(), 100, 84, 100);
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        hr = WriteTree(state, kFontMember, std::move(fonts), true);
        if (hr != S_OK) return hr;
    }

    m_manager.NotifyProgress(5, 100, 87, 100, "Writing Apps Data...");
    std::string support;
    m_manager.GetSupportFilesPath(&support);
    if (!support.empty() && support.back() != '/') support += '/';
    const std::string catalogue = support + "Q8Apps/" + kAppsMember;
    VARIANT appFile;
    panel->GetAppFile(&appFile);
    const std::string appMember = ValueText(appFile).empty() ? std::string(kAppsMember) : ValueText(appFile);
    if (transfer) {
        // The transfer sends what the folder holds: a missing catalogue
        // would go unnoticed until the panel runs without it.
        hr = m_controller.CopyPlainFile(catalogue, state.target + appMember, nullptr);
    } else {
        hr = FlushMembers(state);
        if (hr != S_OK) return hr;
        hr = m_controller.ImportFile(catalogue, state.key, appMember, nullptr);
    }
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;

    if (state.kind == SaveKind::templateCopy) {
        m_manager.NotifyProgress(5, 100, 90, 100, "Writing Template Data...");
        // A template that cannot be made fails the save: the file it would
        // have been written into is not made.
        auto content = std::make_unique<CQ7DataModelItem>();
        hr = panel->WriteTemplateData(state.templateKind, content.get());
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        hr = WriteTree(state, kTemplateMember, std::move(content), true);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT CProjectStorage::SavePages(SaveState& state)
{
    // The panel hands over its pages; each in memory is written here, each
    // that is not keeps its member as it stands. Nothing calls back into the
    // model's command execution.
    CQ7Panel* panel = state.panel;
    std::vector<CPageToSave> pages;
    HRESULT hr = panel->GetPagesToSave(&pages);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    for (const bool popup : {false, true}) {
        const auto count = static_cast<double>(
            std::count_if(pages.begin(), pages.end(), [popup](const CPageToSave& p) { return p.popup == popup; }));
        if (count == 0) continue;
        const char* text = popup ? "Writing Popup Page Data..." : "Writing Page Data...";
        double progress = popup ? 24.0 : 12.0;
        const double step = 12.0 / count;
        for (const CPageToSave& item : pages) {
            if (item.popup != popup) continue;
            m_manager.NotifyProgress(5, 100, static_cast<std::int32_t>(progress), 100, text);
            progress += step;
            const VARIANT member = VARIANT::Bstr(item.member);
            if ((item.page || item.popupPage) && state.queue) {
                // Written in turn with the queue; the page counts as saved
                // once its member is in.
                auto saved = [panel, popup, name = item.name](HRESULT written, bool) {
                    if (written == S_OK) {
                        panel->NotePageSaved(popup, name);
                        return S_OK;
                    }
                    TraceStorage("ERROR: Error encountered during a page save operation\n", __LINE__);
                    return FAILED(written) ? written : E_FAIL;
                };
                hr = popup ? m_pageMembers.QueuePopupPageMember(*state.queue, panel, member, item.popupPage, saved)
                           : m_pageMembers.QueuePageMember(*state.queue, panel, member, item.page, VARIANT_TRUE, saved);
                if (hr == S_OK) continue;
            } else if (item.page || item.popupPage) {
                hr = popup ? m_pageMembers.WritePopupPageMember(panel, member, item.popupPage, VARIANT_TRUE)
                           : m_pageMembers.WritePageMember(panel, member, item.page, VARIANT_TRUE);
                if (hr == S_OK) panel->NotePageSaved(popup, item.name);
            } else {
                // The members queued before go in first.
                hr = FlushMembers(state);
                if (hr == S_OK) hr = KeepPageMember(state, item);
            }
            if (hr != S_OK) {
                TraceStorage("ERROR: Error encountered during a page save operation\n", __LINE__);
                return FAILED(hr) ? hr : E_FAIL;
            }
        }
    }
    return S_OK;
}

HRESULT CProjectStorage::KeepPageMember(SaveState& state, const CPageToSave& item)
{
    // A page not in memory has not changed since its member was read (or
    // found damaged): its member is kept as it stands, under the entry's
    // file when a file name taken twice was renamed on reading.
    const bool moved = !TextCompare::EqualsNoCase(item.storedMember, item.member);
    // A damaged member kept when the panel let go of the file it was read
    // from (a project opened as a new one) goes into the file being written.
    const std::string kept =
        item.damage.empty() || !IsPlainName(item.storedMember) ? std::string()
                                                               : KeptMembersFolder(state.panel) + item.storedMember;
    const bool haveKept = !kept.empty() && ::access(kept.c_str(), R_OK) == 0;
    if (state.kind == SaveKind::transfer) {
        if (haveKept && IsPlainName(item.member) && ::access((state.target + item.member).c_str(), F_OK) != 0)
            return m_controller.CopyPlainFile(kept, state.target + item.member, nullptr);
        if (!moved || !IsPlainName(item.storedMember) || !IsPlainName(item.member)) return S_OK;
        if (m_controller.CopyPlainFile(state.target + item.storedMember, state.target + item.member, nullptr) == S_OK)
            state.panel->NotePageSaved(item.popup, item.name);
        return S_OK;
    }
    if (m_controller.MemberExists(state.key, item.storedMember, 0, nullptr) != S_OK) {
        if (haveKept) {
            const HRESULT imported = m_controller.ImportFile(kept, state.key, item.storedMember, nullptr);
            if (imported != S_OK) return FAILED(imported) ? imported : E_FAIL;
            if (!moved) return S_OK;
            return m_controller.CopyMember(state.key, item.storedMember, item.member) == S_OK ? S_OK : E_FAIL;
        }
        // Nothing to keep: only a member that was missing already may be.
        if (!item.damage.empty()) return S_OK;
        TraceStorage("ERROR: The member of a page not in memory is not in the project\n", __LINE__);
        return E_FAIL;
    }
    if (!moved) return S_OK;
    const HRESULT hr = m_controller.CopyMember(state.key, item.storedMember, item.member);
    if (hr == S_OK) {
        state.panel->NotePageSaved(item.popup, item.name);
        return S_OK;
    }
    // A damaged member that cannot be copied stays where it lies.
    return item.damage.empty() ? hr : S_OK;
}
