// The project-level actions of a panel step (create, open, save, close,
// backup, undo and redo...): one handler per action, found in one table.
// A new project-level action is a new handler and a new row here.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "model/command/CommandTargets.h"
#include "model/hosts/IProjectStorage.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7Resolutions.h"
#include "platform/TextCodec.h"
#include "platform/Trace.h"
#include "platform/file/FilePaths.h"
#include "platform/workdir/CWorkFolder.h"
#include "model/core/PropertyIds.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stored in the step by Open, which still returns S_OK; callers have to read the command's result
// to learn that the project was open before.
constexpr HRESULT kAlreadyOpen = MakeHResult(0xF0000829u);
constexpr HRESULT kSystemPagesOpen = MakeHResult(0xF0000847u);
// Positive, and treated by the open handlers as an opened project: the panel is kept and the code
// is passed on as a note.
constexpr HRESULT kMissingResources = 0x104;

// The local time in the classic asctime form, without its new-line.
std::string TimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Fixed English names keep the text the same under any locale; it is stored in the project as
    // a date.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // The day is padded to three places, which also makes the gap after the month: day 5 gives two
    // spaces and a 5, day 15 one space and 15. Hours, minutes and seconds have two digits, so 9
    // becomes 09.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  1900 + local.tm_year);
    return text;
}

// For a step whose panel has been removed: pointers to it and its pages would dangle. The panel ID
// is left in the step.
void ClearTargets(CQ8Command* step)
{
    step->SetPanel(nullptr);
    step->SetPage(nullptr);
    step->SetPopupPage(nullptr);
    step->SetButton(nullptr);
}

// A folder that the delete-folder and transfer-save actions may delete: an
// existing real folder (not a link) inside the program's private working
// folder, after canonicalisation; never the working folder itself, the file
// system root or the user's home folder.
bool IsDeletableFolder(const std::string& path)
{
    if (path.empty()) return false;
    struct stat st {};
    // lstat looks at the link itself, so a link to a folder is refused. With a trailing slash the
    // link would be followed, which is why both callers strip slashes first.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    char resolved[PATH_MAX];
    // Resolves links and ".." in the parent folders too, so the comparisons below are made on the
    // real location and not on the text passed in.
    if (!::realpath(path.c_str(), resolved)) return false;
    const std::string folder = resolved;
    if (folder == "/") return false;
    if (const char* home = std::getenv("HOME")) {
        char homeResolved[PATH_MAX];
        if (::realpath(home, homeResolved) && folder == homeResolved) return false;
    }
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    // Without a working folder to compare with, nothing counts as deletable.
    if (work.Create() != S_OK) return false;
    std::string root = work.Path();
    char rootResolved[PATH_MAX];
    if (!::realpath(root.c_str(), rootResolved)) return false;
    // The added slash makes the prefix end at a folder boundary. With the root /tmp/w, the folder
    // /tmp/w/a passes, while /tmp/wx does not match and /tmp/w itself is too short.
    root = std::string(rootResolved) + "/";
    return folder.size() > root.size() && folder.compare(0, root.size(), root) == 0;
}

// Copies a file over another through a temporary file in the target folder.
HRESULT CopyFileReplacing(const std::string& from, const std::string& to)
{
    // Sorts the errors in two: permission and disk troubles become E_ACCESSDENIED, the rest, such
    // as a source that does not exist, S_FALSE.
    auto fail = [](int error) -> HRESULT {
        switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EIO:
        case ENOSPC:
        case EDQUOT:
            return E_ACCESSDENIED;
        default:
            return S_FALSE;
        }
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(errno);
    // Placed beside the target so that the rename stays within one file system and replaces the
    // old file in one step. Until then an existing target is untouched.
    const std::string temp = to + ".rvl5tmp";
    // O_TRUNC empties a temporary file left from an interrupted copy, and O_NOFOLLOW makes the
    // open fail if the name is a link. A newly made file gets mode 0600, and the copy keeps it
    // after the rename.
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(in);
        return fail(error);
    }
    char buffer[64 * 1024];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        ssize_t done = 0;
        // write may take less than it was given: if 40000 of 65536 bytes are taken, the next turn
        // writes the remaining 25536 from that offset.
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            done += w;
        }
        // The break above leaves only the inner loop; this one ends the copy.
        if (error) break;
    }
    // The data is forced to disk before the rename, so that after a crash the target name does not
    // stand for a file whose content was never written.
    if (!error && ::fsync(out) != 0) error = errno;
    ::close(in);
    // close can report a late write error, which counts as a failed copy. An earlier error is
    // kept, since it is the cause.
    if (::close(out) != 0 && !error) error = errno;
    // Reached with no error only when every byte was written, synced and closed; otherwise the
    // temporary file is removed and the target stays as it was.
    if (!error && ::rename(temp.c_str(), to.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        return fail(error);
    }
    return S_OK;
}

// The name that a command of the undo or redo history gives to the resource
// it replaces or edits; empty when it names none.
std::string ReplacedResourceName(const CQ8Command* stored)
{
    if (!stored || (stored->Action() != CA_Replace && stored->Action() != CA_Edit)) return std::string();
    // For a replace or edit the name is expected in the second value, as a string; a value of
    // another type counts as no name.
    const VARIANT* second = stored->SecondValueList();
    if (!second || second->vt() != VT_BSTR) return std::string();
    return second->bstrVal();
}

// The build status written here is the one EvaluateOpenedFormat later compares with 0 to 2 to
// recognise a pre-release project.
void StampModified(CQ7Panel* panel, const std::string& app, std::int16_t build, std::int32_t buildType,
                   bool withApplication)
{
    if (withApplication) panel->SetAppModifiedText(app);
    panel->SetBuildNumberModValue(build);
    panel->SetBuildStatusModValue(static_cast<std::int16_t>(buildType));
}

// A panel without a power-up page starts with its first loaded page.
void DefaultPowerUpPage(CQ7Panel* panel)
{
    if (!panel->PowerUpPageText().empty()) return;
    CQ7Page* first = nullptr;
    // Page indexes start at 1 here. A panel with no page to return keeps its empty power-up page.
    if (panel->GetPageByIndex(1, &first) == S_OK) panel->SetPowerUpPage(VARIANT::Bstr(first->Name()));
}

void StampRevision(CQ7Panel* panel, const std::string& time)
{
    // Without a changed revision both the date and the saved revision text stay, so saving alone
    // does not move the revision date.
    if (panel->GetRevisionChanged() == VARIANT_TRUE) {
        panel->SetRevisionDate(VARIANT::Bstr(time));
        panel->SetSavedFileRevision(VARIANT::Bstr(panel->FileRevisionText()));
    }
}

bool PathOf(const CQ8Command* step, std::string* path)
{
    // A missing item or a value that is not a string gives false and leaves *path unchanged.
    const CQ7DataModelItem* item = step->DataItem();
    if (!item || item->Value().vt() != VT_BSTR) return false;
    *path = item->Value().bstrVal();
    return true;
}

// One project-level step as its handler sees it.
struct PanelActionCall {
    CQ7DocManager& manager;
    CQ8Command* step;
    CQ7Panel* panel;  // the resolved panel; null for a step that makes or opens one
    // Several actions share a handler, which tells them apart by this field.
    std::int32_t action;
    IProjectStorage* storage;  // null when no project storage is registered
    CQ8Command** rerun;        // the command an undo or redo ran
};

// The step's result is stored in the command and given back.
HRESULT Finish(CQ8Command* step, HRESULT result)
{
    step->SetResult(result);
    return result;
}

// The step's result as the command holds it (the caller reads it there).
HRESULT ResultHeld(const CQ8Command* step)
{
    // Stays 0, which is S_OK, if the command does not fill it in.
    std::int32_t current = 0;
    step->GetResult(&current);
    return current;
}

// A failed read or probe carries the storage's reason as the command's text.
void NoteReadFailure(CQ8Command* step, const IProjectStorage& storage)
{
    const std::string reason = storage.LastReadFailure();
    if (!reason.empty()) step->SetText(VARIANT::Bstr(reason));
}

HRESULT NoStorage(CQ8Command* step)
{
    TraceText("ERROR: No project storage is registered");
    // E_FAIL is negative, so a composite ends at this step.
    return Finish(step, E_FAIL);
}

}  // namespace

// The handlers reach the document manager's own state; the table at the end
// of this file maps each action to its handler.
class CQ7PanelActions {
public:
    using Handler = HRESULT (*)(PanelActionCall&);
    static Handler Find(std::int32_t action);

private:
    static HRESULT Create(PanelActionCall& call);
    static void StampNewPanel(CQ7DocManager& dm, CQ7Panel* created);
    static HRESULT Destroy(PanelActionCall& call);
    static HRESULT Close(PanelActionCall& call);
    static HRESULT Open(PanelActionCall& call);
    static HRESULT ReadOpened(PanelActionCall& call, const std::string& path);
    static void MakeRenamedCopy(PanelActionCall& call, CQ7Panel* opened, const std::string& path);
    static HRESULT OpenSystemPages(PanelActionCall& call);
    static std::string SystemPagesFolder(CQ7DocManager& dm, CQ7Panel* panel);
    static HRESULT ReadSystemPages(PanelActionCall& call, const VARIANT& pathValue);
    static HRESULT Save(PanelActionCall& call);
    static HRESULT WriteSaved(PanelActionCall& call, const std::string& path, std::int16_t templateKind);
    static HRESULT TransferSave(PanelActionCall& call);
    static HRESULT DeleteFolder(PanelActionCall& call);
    static HRESULT Backup(PanelActionCall& call);
    static HRESULT Migrate(PanelActionCall& call);
    static HRESULT UndoRedo(PanelActionCall& call);
};

HRESULT CQ7PanelActions::Create(PanelActionCall& call)
{
    CQ7DocManager& dm = call.manager;
    CQ8Command* step = call.step;
    // At the panel limit the step is declined with S_FALSE, before anything has been made.
    if (dm.m_openPanelCount >= CQ7DocManager::kMaxPanels) return Finish(step, S_FALSE);
    std::unique_ptr<CQ7Panel> made = CQ7Panel::Create(&dm);
    if (!made) return Finish(step, E_OUTOFMEMORY);
    // The plain pointer is kept because ownership moves to filed and on to AddPanel. If AddPanel
    // does not take the panel, filed destroys it on return and the pointer is not used again.
    CQ7Panel* created = made.get();
    std::unique_ptr<IDocumentPanel> filed(made.release());
    HRESULT result = dm.AddPanel(filed, 0);
    if (result != S_OK) return Finish(step, result);
    step->SetPanel(created);
    step->SetPanelID(created->GetPanelID());
    StampNewPanel(dm, created);
    CQ7DataModelItem* item = step->DataItem();
    if (item) {
        // An empty name is passed over, so the panel keeps the name it was made with. A job name
        // of Pump gives the file name Pump.ZU5.
        if (item->PropertyId() == kPropPanelJobName && item->Value().vt() == VT_BSTR && !item->Value().bstrVal().empty()) {
            result = created->SetJobName(item->Value());
            // The file name is a native name (UTF-8), the job name the
            // program's Windows-1252 text.
            created->SetFileName(VARIANT::Bstr(TextCodec::Cp1252ToUtf8(item->Value().bstrVal()) + ".ZU5"));
        }
    } else {
        // The step did not ask for a name, so it is given the one the panel has; the command then
        // tells which project it made.
        VARIANT name = VARIANT::Bstr(created->Name());
        step->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPanelJobName, &name));
    }
    // In a nested run, as under undo or redo, no default unique ID is given here, just as
    // StampNewPanel leaves out the application stamps.
    if (dm.m_nestedExecution != VARIANT_TRUE) created->SetDefaultUniqueID();
    return Finish(step, result);
}

// The dates, folder and application stamps of a panel just made.
void CQ7PanelActions::StampNewPanel(CQ7DocManager& dm, CQ7Panel* created)
{
    // Read once, so that the creation and revision dates of a new panel are equal.
    const std::string time = TimeText();
    created->SetCreationDate(VARIANT::Bstr(time));
    created->SetRevisionDate(VARIANT::Bstr(time));
    created->SetRevisionChanged(0);
    char cwd[PATH_MAX];
    // If the current directory cannot be read, the project folder is left as the panel was made.
    if (::getcwd(cwd, sizeof cwd)) {
        std::string folder = cwd;
        // The folder is stored with a closing slash because Backup appends the file name to it
        // directly.
        if (folder.empty() || folder.back() != '/') folder += '/';
        created->SetProjectFolder(folder);
    }
    // The panel exists in memory only until its first save.
    created->SetHasFile(VARIANT_FALSE);
    if (dm.m_nestedExecution != VARIANT_TRUE) {
        created->SetAppCreatedText(dm.m_applicationName);
        created->SetAppModifiedText(dm.m_applicationName);
        created->SetBuildNumberValue(dm.m_buildNumber);
        created->SetBuildNumberModValue(dm.m_buildNumber);
        created->SetBuildStatusModValue(static_cast<std::int16_t>(dm.m_buildType));
    }
    created->CreateWorkingFolders();
}

HRESULT CQ7PanelActions::Destroy(PanelActionCall& call)
{
    std::int32_t status = 0;
    const HRESULT result = call.manager.RemovePanel(call.panel, &status);
    // Unlike Close, the step keeps its pointers when the removal did not succeed, because the
    // panel may still be there.
    if (result == S_OK) ClearTargets(call.step);
    return Finish(call.step, result);
}

HRESULT CQ7PanelActions::Close(PanelActionCall& call)
{
    // An archive handle of -1 means that no archive is open. Closing has to come before
    // RemovePanel, since the storage works through the panel.
    if (call.panel->ArchiveHandle() != -1 && call.storage) call.storage->CloseArchive(call.panel);
    std::int32_t status = 0;
    const HRESULT result = call.manager.RemovePanel(call.panel, &status);
    ClearTargets(call.step);
    return Finish(call.step, result);
}

// Open, open partially, open under a new name and probe a project file.
HRESULT CQ7PanelActions::Open(PanelActionCall& call)
{
    CQ8Command* step = call.step;
    // Tested before anything else, so at the limit even a probe or a project that is already open
    // gives S_FALSE.
    if (call.manager.m_openPanelCount >= CQ7DocManager::kMaxPanels) return Finish(step, S_FALSE);
    // The step already resolved to an open panel, so that one is reported and no file is read.
    if (call.panel) {
        step->SetPanel(call.panel);
        step->SetPanelID(call.panel->GetPanelID());
        return Finish(step, S_OK);
    }
    std::string path;
    PathOf(step, &path);
    const VARIANT pathValue = VARIANT::Bstr(path);
    // Opening under a new name may use a file that is open already, because the result gets a file
    // name of its own; the other actions must not open the same file twice.
    if (call.action != CA_OpenRenamed) {
        IDocumentPanel* open = nullptr;
        if (call.manager.FindPanelByFileName(pathValue, &open) == S_OK) {
            auto* already = dynamic_cast<CQ7Panel*>(open);
            step->SetPanel(already);
            step->SetPanelID(open->GetPanelID());
            step->SetResult(kAlreadyOpen);
            // kAlreadyOpen is negative: returned directly, it would end a composite and be traced
            // as a failure.
            return S_OK;  // the caller reads the code from the command
        }
    }
    if (!call.storage) return NoStorage(step);
    // A probe ends here: the step gets a result, and the reason if the read failed, but no panel.
    if (call.action == CA_ProbeProject) {
        const HRESULT probed = call.storage->ReadProjectData(pathValue);
        if (FAILED(probed)) NoteReadFailure(step, *call.storage);
        return Finish(step, probed);
    }
    return ReadOpened(call, path);
}

HRESULT CQ7PanelActions::ReadOpened(PanelActionCall& call, const std::string& path)
{
    CQ8Command* step = call.step;
    VARIANT readPath = VARIANT::Bstr(path);
    CQ7Panel* opened = nullptr;
    // The last argument is false for a partial open only; the other actions that come here pass
    // true.
    const HRESULT result =
        call.storage->ReadPanel(readPath, &opened, call.action == CA_OpenPartial ? VARIANT_FALSE : VARIANT_TRUE);
    // Missing resources do not fail the open; the code goes on to EvaluateOpenedFormat, which
    // stores it in the step.
    if (result != S_OK && result != kMissingResources) {
        TraceText("CT_Panel / CA_Open command failed");
        NoteReadFailure(step, *call.storage);
        return Finish(step, result);
    }
    // The read reported no failure but gave no panel, and everything below needs one.
    if (!opened) return Finish(step, E_FAIL);
    step->SetPanelID(opened->GetPanelID());
    // The revision the file came with is noted as the saved one, before anything in the panel is
    // changed.
    opened->SetSavedFileRevision(VARIANT::Bstr(opened->FileRevisionText()));
    step->SetPanel(opened);
    if (call.action == CA_OpenRenamed) {
        MakeRenamedCopy(call, opened, path);
    } else {
        opened->SetHasFile(VARIANT_TRUE);
        opened->SetDefaultUniqueID();
        // Every page and popup-page member is checked now, so that the open
        // can name each it cannot read (GetDamagedMembers) at once; the
        // pages are read when first needed.
        opened->CheckPageMembers();
    }
    // Has to stay last: for a newer format this removes the panel again, after which opened must
    // not be used.
    return call.manager.EvaluateOpenedFormat(step, opened, result);
}

// A project opened under a new name is a new project until its first save.
void CQ7PanelActions::MakeRenamedCopy(PanelActionCall& call, CQ7Panel* opened, const std::string& path)
{
    // The last four characters are taken as the extension: /p/Line.abc becomes /p/Line.ZU5. A
    // shorter path has nothing cut off, so ab becomes ab.ZU5.
    const std::string newName = path.size() >= 4 ? path.substr(0, path.size() - 4) + ".ZU5" : path + ".ZU5";
    // Both kinds of slash separate folders, since the path may come in Windows form. Only the part
    // after the last one is kept as the file name.
    const std::size_t slash = newName.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? newName : newName.substr(slash + 1);
    opened->SetFileName(VARIANT::Bstr(file));
    opened->SetSourceFileName(VARIANT::Bstr(file));
    opened->SetHasFile(VARIANT_FALSE);
    opened->SetModifiedFlag();
    opened->SetDefaultUniqueID();
    // Pages are otherwise read when first needed. They must all be in memory before the archive is
    // closed at the end of this method, because after that there is no file to read them from.
    opened->DemandLoadPages();
    // Everything is written into the new file on its first save.
    opened->MarkAllImagesChanged();
    opened->MarkAllSoundsChanged();
    // The copy lets go of the source file, so later saves go to the new name and the original is
    // not held open.
    if (opened->ArchiveHandle() != -1) call.storage->CloseArchive(opened);
}

HRESULT CQ7PanelActions::OpenSystemPages(PanelActionCall& call)
{
    CQ7DocManager& dm = call.manager;
    CQ8Command* step = call.step;
    // The open panel is needed here, unlike in Open: its type and size choose which system pages
    // are read.
    if (dm.m_openPanelCount >= CQ7DocManager::kMaxPanels || !call.panel) return Finish(step, S_FALSE);
    const std::string folderName = SystemPagesFolder(dm, call.panel);
    // The name comes from the panel type's record and becomes part of a path, so one that is not a
    // plain name is refused before it is joined on.
    if (!IsPlainName(folderName)) {
        TraceText("CT_Panel / CA_Open command failed");
        return Finish(step, S_FALSE);
    }
    std::string support;
    dm.GetSupportFilesPath(&support);
    if (!support.empty() && support.back() != '/') support += '/';
    const VARIANT pathValue = VARIANT::Bstr(support + "__system/pages/" + folderName);
    IDocumentPanel* open = nullptr;
    // Here the code itself is returned, so, unlike in Open, an already open set of pages is
    // negative and ends a composite.
    if (dm.FindPanelByFileName(pathValue, &open) == S_OK) {
        step->SetPanel(dynamic_cast<CQ7Panel*>(open));
        step->SetPanelID(open->GetPanelID());
        return Finish(step, kSystemPagesOpen);
    }
    if (!call.storage) return NoStorage(step);
    // The current directory is remembered and set back after the read, whether the read succeeds
    // or not. If it cannot be restored, that is traced and the read's result stands.
    char cwd[PATH_MAX];
    const bool haveCwd = ::getcwd(cwd, sizeof cwd) != nullptr;
    const HRESULT result = ReadSystemPages(call, pathValue);
    if (haveCwd && ::chdir(cwd) != 0) TraceText("ERROR: Unable to restore the current directory");
    return Finish(step, result);
}

// The setup-pages folder of the panel type's resolution of the panel's size;
// empty when the type has none.
std::string CQ7PanelActions::SystemPagesFolder(CQ7DocManager& dm, CQ7Panel* panel)
{
    std::string typeName;
    VARIANT typeValue;
    if (panel->GetPanelType(&typeValue) == S_OK && typeValue.vt() == VT_BSTR) typeName = typeValue.bstrVal();
    CQ7PPF record;
    std::vector<CQ7Resolutions> resolutions;
    // A panel without a type name, an unknown type or a type without resolutions gives an empty
    // name; the tests run in that order because each needs the one before.
    if (typeName.empty() || dm.FindPanelType(&typeName, &record, VARIANT_FALSE) != S_OK ||
        record.GetResolutions(&resolutions) != S_OK)
        return std::string();
    for (const CQ7Resolutions& resolution : resolutions) {
        // Width and height must both match exactly; there is no nearest size.
        if (resolution.Width() != panel->Width() || resolution.Height() != panel->Height()) continue;
        VARIANT pages;
        if (resolution.GetSetupPages(&pages, 0) == S_OK && pages.vt() == VT_BSTR) return pages.bstrVal();
        // The first resolution of the right size decides. If it has no setup pages, later entries
        // of the same size are not tried.
        return std::string();
    }
    return std::string();
}

HRESULT CQ7PanelActions::ReadSystemPages(PanelActionCall& call, const VARIANT& pathValue)
{
    CQ8Command* step = call.step;
    CQ7Panel* opened = nullptr;
    HRESULT result = call.storage->ReadPanel(pathValue, &opened, VARIANT_TRUE);
    if ((result != S_OK && result != kMissingResources) || !opened) {
        TraceText("CT_Panel / CA_Open command failed");
        // A read that reports S_OK without giving a panel must not pass as success, so it becomes
        // E_FAIL.
        return result == S_OK ? E_FAIL : result;
    }
    step->SetPanelID(opened->GetPanelID());
    CQ7DataModelItem* item = step->DataItem();
    VARIANT value = pathValue;
    // Either way the step ends up carrying the path that was read: in a new item if it had none,
    // otherwise in its own item, whose property and value are replaced.
    if (!item) {
        step->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPanelProjectDirectory, &value));
    } else {
        item->SetPropertyID(kPropPanelFileName);
        item->SetValue(&value);
    }
    opened->SetSavedFileRevision(VARIANT::Bstr(opened->FileRevisionText()));
    step->SetPanel(opened);
    opened->SetHasFile(VARIANT_TRUE);
    // As every open: each page member is checked now, so that a member that
    // cannot be read is named (GetDamagedMembers) at once.
    opened->CheckPageMembers();
    return result;
}

// Save, save as and the template save.
HRESULT CQ7PanelActions::Save(PanelActionCall& call)
{
    CQ8Command* step = call.step;
    const std::int32_t action = call.action;
    std::string path;
    std::int16_t templateKind = 0;
    bool ok = PathOf(step, &path);
    if (ok && action == CA_TemplateSave) {
        // The template save also needs its kind, a 16-bit integer in the second value. Without it
        // the save is refused like one without a path.
        const VARIANT* second = step->SecondValueList();
        ok = second && second->vt() == VT_I2;
        if (ok) templateKind = second->iVal();
    }
    if (!ok) {
        TraceText(action == CA_Save     ? "INFO: No valid file name passed in on CT_Panel / CA_Save command"
                  : action == CA_SaveAs ? "INFO: No valid file name passed in on CT_Panel / CA_SaveAs command"
                                        : "INFO: No valid file name passed in on CT_Panel / CA_TemplateSave command");
        // Nothing is written to the step here; the caller gets the result the command already
        // held.
        return ResultHeld(step);
    }
    if (!call.storage) return NoStorage(step);
    // Save As and the template save leave the open project as it was.
    CQ7Panel* panel = call.panel;
    // Taken before WriteSaved, which stamps the panel so that the new values go into the file.
    // They are put back below when the file written is not the project's own.
    const std::string revisionDate = panel->RevisionDateText();
    const std::string lastSave = panel->LastSaveDateText();
    const std::string appModified = panel->AppModifiedText();
    const std::int16_t buildMod = panel->BuildNumberMod();
    const std::int16_t statusMod = panel->BuildStatusMod();
    const HRESULT result = WriteSaved(call, path, templateKind);
    // Done after a failed write as well, since the stamps are set before the writing starts. A
    // plain save keeps them.
    if (action != CA_Save) {
        panel->SetRevisionDate(VARIANT::Bstr(revisionDate));
        panel->SetLastSaveDate(VARIANT::Bstr(lastSave));
        // The template save does not stamp the application text, so only Save As has it to
        // restore.
        if (action == CA_SaveAs) panel->SetAppModifiedText(appModified);
        panel->SetBuildNumberModValue(buildMod);
        panel->SetBuildStatusModValue(statusMod);
    }
    return Finish(step, result);
}

// Stamps the panel and writes it in the form the action asks for.
HRESULT CQ7PanelActions::WriteSaved(PanelActionCall& call, const std::string& path, std::int16_t templateKind)
{
    CQ7DocManager& dm = call.manager;
    CQ7Panel* panel = call.panel;
    const std::int32_t action = call.action;
    // One reading of the clock serves both dates, so a changed revision and the save it belongs to
    // carry the same time.
    const std::string time = TimeText();
    StampRevision(panel, time);
    panel->SetLastSaveDate(VARIANT::Bstr(time));
    StampModified(panel, dm.m_applicationName, dm.m_buildNumber, dm.m_buildType, action != CA_TemplateSave);
    // Only a plain save recounts the codes; the other two forms write the panel with the counts it
    // has.
    if (action == CA_Save) panel->RecountCodes();
    DefaultPowerUpPage(panel);
    const VARIANT target = VARIANT::Bstr(path);
    HRESULT result = S_OK;
    if (action == CA_Save) {
        // The last two arguments mark the template form: 0 and 0 for an ordinary project, 1 and
        // the step's kind for the template save below.
        result = call.storage->WriteProjectWithTemplate(target, panel, 0, 0);
        if (result != S_OK) TraceText("CT_Panel / CA_Save command failed");
    } else if (action == CA_SaveAs) {
        result = call.storage->WriteProject(target, panel);
        if (result != S_OK) TraceText("CT_Panel / CA_SaveAs command failed");
    } else {
        result = call.storage->WriteProjectWithTemplate(target, panel, 1, templateKind);
        if (result != S_OK) TraceText("CT_Panel / CA_TemplateSave command failed");
    }
    return result;
}

HRESULT CQ7PanelActions::TransferSave(PanelActionCall& call)
{
    CQ8Command* step = call.step;
    CQ7Panel* panel = call.panel;
    std::string folder;
    // Here the path names a folder, not a file. Its trailing slashes are stripped next, so that
    // IsDeletableFolder tests the entry itself.
    if (!PathOf(step, &folder)) {
        TraceText("INFO: No valid file name passed in on CT_Panel / CA_Save command");
        return ResultHeld(step);
    }
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (!panel) return Finish(step, S_FALSE);
    // The folder is emptied and made again: only a folder inside the
    // program's own working folder may be.
    if (!IsDeletableFolder(folder) && ::access(folder.c_str(), F_OK) == 0) {
        TraceText("CT_Panel / CA_TransferSave command failed");
        return Finish(step, S_FALSE);
    }
    if (!call.storage) return Finish(step, E_FAIL);
    const std::string time = TimeText();
    StampRevision(panel, time);
    DefaultPowerUpPage(panel);
    panel->SetLastSaveDate(VARIANT::Bstr(time));
    // Must be cleared again whatever happens, so there is no return between here and the end;
    // failures are carried in result instead.
    panel->SetWritingForTransfer(VARIANT_TRUE);
    CQ7DocManager::DeleteFolderTree(folder);
    HRESULT result = S_OK;
    // A folder that did not exist could not be checked earlier, so the check is made now that it
    // does. If it lies outside the working folder, rmdir takes it away again, and rmdir removes
    // only an empty folder.
    if (MakeFolder(folder, 0700) != 0 || !IsDeletableFolder(folder)) {
        ::rmdir(folder.c_str());
        result = E_FAIL;
    } else {
        result = call.storage->WriteProjectWithTemplate(VARIANT::Bstr(folder), panel, 0, 0);
    }
    if (result != S_OK) {
        // A failed write leaves no half-filled folder behind. The check is repeated because the
        // folder may be missing or refused at this point.
        if (IsDeletableFolder(folder)) CQ7DocManager::DeleteFolderTree(folder);
        TraceText("CT_Panel / CA_TransferSave command failed");
    }
    panel->SetWritingForTransfer(VARIANT_FALSE);
    return Finish(step, result);
}

HRESULT CQ7PanelActions::DeleteFolder(PanelActionCall& call)
{
    HRESULT result = S_OK;
    std::string folder;
    // A step without a path has nothing to delete and ends with S_OK.
    if (PathOf(call.step, &folder)) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (IsDeletableFolder(folder))
            CQ7DocManager::DeleteFolderTree(folder);
        else
            result = S_FALSE;  // refused: not a folder of the program's own
    }
    return Finish(call.step, result);
}

HRESULT CQ7PanelActions::Backup(PanelActionCall& call)
{
    CQ7Panel* panel = call.panel;
    IProjectStorage* storage = call.storage;
    std::string name;
    panel->GetFileName(&name);
    // A panel without a file name has nothing on disk to copy.
    if (name.empty()) return Finish(call.step, S_FALSE);
    std::string source;
    panel->GetProjectFolder(&source);
    // Joined without a separator, so the project folder has to end with a slash, as StampNewPanel
    // writes it.
    source += name;
    VARIANT backup;
    call.manager.m_preferences.GetBackupDirectory(&backup);
    const std::string destination = (backup.vt() == VT_BSTR ? backup.bstrVal() : std::string()) + "/" + name;
    // The open project file is let go while it is copied.
    const bool suspended = panel->ArchiveHandle() != -1 && storage && storage->SuspendArchive(panel) == S_OK;
    call.manager.NotifyProgress(25, 100, 75, 100, "Saving Backup File...");
    const HRESULT result = CopyFileReplacing(source, destination);
    // Runs after a failed copy as well, since the project is still open and needs its archive.
    if (suspended) storage->ReopenArchive(panel);
    return Finish(call.step, result);
}

HRESULT CQ7PanelActions::Migrate(PanelActionCall& call)
{
    return Finish(call.step, call.panel->UpgradeProjectFormat());
}

// Undo and redo run the stored command of the panel's history.
HRESULT CQ7PanelActions::UndoRedo(PanelActionCall& call)
{
    CQ7DocManager& dm = call.manager;
    CQ7Panel* panel = call.panel;
    const bool undo = call.action == CA_Undo;
    CQ8Command* stored = nullptr;
    // The command is only looked at first, so that the user can still decline below with the
    // history unchanged.
    HRESULT result = undo ? panel->PeekUndoCommand(&stored) : panel->PeekRedoCommand(&stored);
    if (result != S_OK) return Finish(call.step, result);
    const std::string resourceName = ReplacedResourceName(stored);
    if (!resourceName.empty()) {
        std::string folder;
        panel->GetImageFolder(&folder);
        const std::string file = folder + "/" + resourceName;
        // The question is asked only if the panel knows a file of that name in its image folder;
        // otherwise there is no editing link to break.
        if (panel->HasResourceFile(file)) {
            const int answer = ShowUserMessage(
                "The current command will break the editing link.\n\nDo you wish to continue?",
                MB_YESNO | MB_ICONQUESTION);
            // Declined: nothing is undone or redone.
            if (answer != IDYES) return Finish(call.step, S_FALSE);
            // Removed only after a yes, and before the stored command replaces the resource.
            panel->RemoveResourceFile(file);
        }
    }
    result = undo ? panel->PopUndoCommand(&stored) : panel->PopRedoCommand(&stored);
    if (result != S_OK) return Finish(call.step, result);
    // The old value is restored afterwards instead of plain false, so an undo that is itself part
    // of a nested run does not end the outer one's nesting.
    const VARIANT_BOOL wasNested = dm.m_nestedExecution;
    // While this is set, Execute leaves the queued commands for the outer run, and Create adds no
    // new ID or application stamps.
    dm.m_nestedExecution = VARIANT_TRUE;
    result = dm.Execute(stored);
    dm.m_nestedExecution = wasNested;
    // Execute ends with no current command, so the stored one is set again. It is also passed out
    // through rerun, from which the outer Execute copies it into its root.
    dm.SetCommand(stored);
    *call.rerun = stored;
    return Finish(call.step, result);
}

CQ7PanelActions::Handler CQ7PanelActions::Find(std::int32_t action)
{
    // Declared inside the member function, which can name the private handlers; code outside the
    // class reaches them through Find only.
    struct Row {
        std::int32_t action;
        Handler handler;
    };
    static constexpr Row kRows[] = {
        {CA_Create, &Create},
        {CA_Destroy, &Destroy},
        {CA_Close, &Close},
        {CA_Open, &Open},
        {CA_OpenPartial, &Open},
        {CA_OpenRenamed, &Open},
        {CA_ProbeProject, &Open},
        {CA_OpenSystemPages, &OpenSystemPages},
        {CA_Save, &Save},
        {CA_SaveAs, &Save},
        {CA_TemplateSave, &Save},
        {CA_TransferSave, &TransferSave},
        {CA_DeleteFolder, &DeleteFolder},
        {CA_Backup, &Backup},
        {CA_Migrate, &Migrate},
        {CA_Undo, &UndoRedo},
        {CA_Redo, &UndoRedo},
    };
    for (const Row& row : kRows)
        if (row.action == action) return row.handler;
    // No row for the action: ExecutePanelAction traces it and answers with S_FALSE, which does not
    // stop the steps that follow.
    return nullptr;
}

HRESULT CQ7DocManager::ExecutePanelAction(CQ8Command* step, const CommandTargets& targets, CQ8Command** rerun)
{
    const CQ7PanelActions::Handler handler = CQ7PanelActions::Find(targets.action);
    if (!handler) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-", targets.action);
        return Finish(step, S_FALSE);
    }
    // The storage is looked up anew for each step and may be null. Handlers that read or write
    // projects have to test it before use.
    PanelActionCall call {*this, step, targets.panel, targets.action, GetProjectStorage(), rerun};
    return handler(call);
}
