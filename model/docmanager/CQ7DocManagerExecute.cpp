// Command execution: the one entry through which every edit reaches the
// model. A composite runs as its root followed by its sub-commands; each step
// has its targets resolved, project-level panel actions run here, everything
// else goes to the panel's dispatcher; the undo records of one command are
// folded into one and pushed onto the panel's history, and the commands the
// model queued on the side are appended for the views.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/command/CommandTargets.h"
#include "model/hosts/IProjectStorage.h"
#include "model/core/ModelTrace.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7Resolutions.h"
#include "platform/Trace.h"
#include "platform/file/FilePaths.h"
#include "platform/workdir/CWorkFolder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr HRESULT kAlreadyOpen = MakeHResult(0xF0000829u);
constexpr HRESULT kNewerFormat = MakeHResult(0xF0000848u);
constexpr HRESULT kPreReleaseRefused = MakeHResult(0xF0000851u);
constexpr HRESULT kSystemPagesOpen = MakeHResult(0xF0000847u);
constexpr HRESULT kOlderFormat = 0x101;
constexpr HRESULT kPreReleaseProject = 0x102;
constexpr HRESULT kMissingResources = 0x104;
constexpr std::int32_t kJobNameId = 0x117;
constexpr std::int32_t kFileNameId = 0x11f;
constexpr std::int32_t kProjectDirectoryId = 0x120;

// The local time in the classic asctime form, without its new-line.
std::string TimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  1900 + local.tm_year);
    return text;
}

bool IsPanelDispatchedAction(std::int32_t action)
{
    return action == CA_SetValue || action == CA_Convert || action == CA_RemoveImageReferences ||
           action == CA_RemoveSoundReferences;
}

bool IsObjectDispatchedAction(std::int32_t action)
{
    return (action >= CA_SetValue && action <= CA_Paste) || action == CA_Open || action == CA_Save ||
           action == CA_SaveAs || action == CA_Close || (action >= CA_MoveUp && action <= CA_Edit) ||
           (action >= CA_Convert && action <= CA_PaintProperties) || action == CA_Import;
}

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
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return false;
    const std::string folder = resolved;
    if (folder == "/") return false;
    if (const char* home = std::getenv("HOME")) {
        char homeResolved[PATH_MAX];
        if (::realpath(home, homeResolved) && folder == homeResolved) return false;
    }
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    if (work.Create() != S_OK) return false;
    std::string root = work.Path();
    char rootResolved[PATH_MAX];
    if (!::realpath(root.c_str(), rootResolved)) return false;
    root = std::string(rootResolved) + "/";
    return folder.size() > root.size() && folder.compare(0, root.size(), root) == 0;
}

// Copies a file over another through a temporary file in the target folder.
HRESULT CopyFileReplacing(const std::string& from, const std::string& to)
{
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
    const std::string temp = to + ".rvl5tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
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
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            done += w;
        }
        if (error) break;
    }
    if (!error && ::fsync(out) != 0) error = errno;
    ::close(in);
    if (::close(out) != 0 && !error) error = errno;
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
    const VARIANT* second = stored->SecondValueList();
    if (!second || second->vt() != VT_BSTR) return std::string();
    return second->bstrVal();
}

}  // namespace

// ---- Queued commands ------------------------------------------------------

void CQ7DocManager::DeleteCommand(CQ8Command* command) { delete command; }

HRESULT CQ7DocManager::QueueCommand(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    command->SetQueuedMark(VARIANT_TRUE);
    if (!m_queuedCommands)
        m_queuedCommands.reset(command);
    else
        m_queuedCommands->AddSubCommand(command);
    return S_OK;
}

HRESULT CQ7DocManager::GetQueuedCommands(CQ8Command** out) const
{
    if (!out) return E_INVALIDARG;
    if (!m_queuedCommands) return S_FALSE;
    *out = m_queuedCommands.get();
    return S_OK;
}

HRESULT CQ7DocManager::AppendQueuedCommands(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    if (!m_queuedCommands) return S_OK;
    try {
        auto head = std::make_unique<CQ8Command>();
        *head = *m_queuedCommands;
        head->SetQueuedMark(VARIANT_TRUE);
        command->AddSubCommand(head.release());
        command->SetHasQueuedCommands(VARIANT_TRUE);
        if (m_queuedCommands->IsComposite()) {
            m_queuedCommands->ResetSubCommandIterator();
            while (CQ8Command* sub = m_queuedCommands->NextSubCommand()) {
                auto copy = std::make_unique<CQ8Command>();
                *copy = *sub;
                copy->SetQueuedMark(VARIANT_TRUE);
                command->AddSubCommand(copy.release());
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CQ7DocManager::ClearQueuedCommands() { m_queuedCommands.reset(); }

void CQ7DocManager::ClearCommandPointers(CQ8Command* command)
{
    if (!command) return;
    command->ResetSubCommandIterator();
    command->ClearObjectPointers();
    while (CQ8Command* sub = command->NextSubCommand()) sub->ClearObjectPointers();
    command->ResetSubCommandIterator();
}

HRESULT CQ7DocManager::PushUndo(CQ8Command* command, std::int32_t panelId)
{
    if (!command) return E_INVALIDARG;
    CQ7Panel* panel = FindOpenPanelById(panelId);
    if (!panel) return S_FALSE;
    return panel->PushUndo(command);
}

// ---- Execute --------------------------------------------------------------

namespace {

// Flattens the memento's command to two levels: the sub-commands of a
// composite sub-command move up to the end of the outer command.
void FlattenToTwoLevels(CQ8Command* outer)
{
    if (!outer || !outer->IsComposite()) return;
    bool moved = true;
    while (moved) {
        moved = false;
        outer->ResetSubCommandIterator();
        while (CQ8Command* sub = outer->NextSubCommand()) {
            if (sub->IsComposite()) {
                sub->MoveSubCommandsTo(outer);
                moved = true;
                break;
            }
        }
    }
    outer->ResetSubCommandIterator();
}

}  // namespace

HRESULT CQ7DocManager::Execute(CQ8Command* command)
{
    TraceText("WATCH: DM Entering...");
    if (!command) return E_INVALIDARG;
    CQ8Command* const root = command;
    SetCommand(nullptr);
    const std::string rootName = root->Name();
    HRESULT result = S_OK;
    std::int32_t lastAction = -1;
    CQ8Command* rerun = nullptr;
    bool rebuild = false;

    try {
        const std::int32_t rootType = root->Type();
        if (root->IsComposite() && (root->Action() == CA_Cut || root->Action() == CA_Copy) &&
            (rootType == CT_Button || rootType == CT_MultiButton || rootType == CT_State ||
             rootType == CT_MultiState)) {
            // Several buttons or states at once go onto the clipboard as one
            // tree, with one undo record.
            result = rootType == CT_Button || rootType == CT_MultiButton ? ExecuteMultiButtonCutCopy(root)
                                                                         : ExecuteMultiStateCutCopy(root);
            if (result != S_OK) TraceText("ERROR: Operation Failed");
            root->SetResult(result);
        } else {
            root->ResetSubCommandIterator();
            CQ8Command* step = root;
            while (step) {
                CommandTargets targets;
                HRESULT stepResult = ResolveCommandTargets(step, &targets);
                lastAction = targets.action;
                if (stepResult != S_OK) {
                    step->SetResult(stepResult);
                } else {
                    SetCommand(step);
                    RVL_TRACE_WHERE();
                    TraceMessage("WATCH: DM Command Type ->%d<-", targets.type);
                    RVL_TRACE_WHERE();
                    TraceMessage("WATCH: DM Command Action ->%d<-", targets.action);
                    if (!rootName.empty()) step->SetNameIfEmpty(rootName);
                    if (targets.type == CT_Panel) {
                        if (IsPanelDispatchedAction(targets.action)) {
                            stepResult = targets.panel ? targets.panel->ExecuteCommand(step) : S_FALSE;
                        } else {
                            stepResult = ExecutePanelAction(step, targets, &rerun);
                        }
                    } else if (targets.type >= CT_Page && targets.type <= CT_DropGroup) {
                        if (IsObjectDispatchedAction(targets.action) && targets.panel) {
                            stepResult = targets.panel->ExecuteCommand(step);
                        } else {
                            RVL_TRACE_WHERE();
                            TraceMessage("ERROR: Invalid command received ->%d<-", targets.action);
                            stepResult = S_FALSE;
                        }
                    } else {
                        RVL_TRACE_WHERE();
                        TraceMessage("ERROR: Invalid command received ->%d<-", targets.type);
                        stepResult = S_FALSE;
                    }
                }
                result = stepResult;
                if (!root->IsComposite()) break;
                if (root->IsUndoable() && !step->IsQueued() && step != root) {
                    if (!root->Memento() && step->Memento())
                        root->SetMemento(step->TakeMemento());
                    else if (root->Memento() && step->Memento())
                        rebuild = true;
                    CQ7DMBase::MergeMementos(root, step);
                }
                if (result < 0) break;
                step = nullptr;
                while (CQ8Command* next = root->NextSubCommand()) {
                    if (next->IsQueued()) continue;
                    if (next->IsComposite()) {
                        TraceText("ERROR: Composite commands can only be two layers deep");
                        continue;
                    }
                    step = next;
                    break;
                }
            }
        }

        if (root->IsUndoable() && root->Memento()) {
            root->ResetSubCommandIterator();
            FlattenToTwoLevels(root->Memento()->UndoCommand());
            FlattenToTwoLevels(root->Memento()->RedoCommand());
        }
        if (rebuild) root->RebuildCompositeUndo();
        if (root->Memento() && root->PanelID() > 0) PushUndo(root, root->PanelID());
        ClearCommandPointers(root);
        if (result != S_OK) {
            TraceCommandFailure(result);
            root->ResetSubCommandIterator();
        }
        if ((lastAction == CA_Undo || lastAction == CA_Redo) && rerun) root->CopyWithSubCommands(rerun);
    } catch (...) {
        ShowUserMessage("A processing exception has occurred.\n\nPlease note the actions leading to this "
                        "exception and contact Technical Support.",
                        MB_OK | MB_ICONWARNING);
        SetCommand(nullptr);
        return result;
    }

    SetCommand(nullptr);
    if (m_nestedExecution != VARIANT_TRUE) {
        AppendQueuedCommands(root);
        ClearQueuedCommands();
    }
    TraceText("Exiting the Data Model...");
    return result;
}

// ---- Project-level actions of CT_Panel ------------------------------------

HRESULT CQ7DocManager::EvaluateOpenedFormat(CQ8Command* step, CQ7Panel* panel, HRESULT readResult)
{
    HRESULT result = readResult;
    const std::int16_t version = panel->FormatVersion();
    if (version > CQ7Panel::kCurrentFormatVersion)
        result = kNewerFormat;
    else if (version < CQ7Panel::kCurrentFormatVersion)
        result = kOlderFormat;
    else if (panel->BuildStatusMod() >= 0 && panel->BuildStatusMod() <= 2 && (m_buildType == 3 || m_buildType == 4))
        result = kPreReleaseProject;
    step->SetResult(result);
    if (result == kNewerFormat || result == kPreReleaseRefused) {
        if (IProjectStorage* storage = GetProjectStorage()) {
            if (panel->ArchiveHandle() != -1) storage->CloseArchive(panel);
        }
        std::int32_t status = 0;
        RemovePanel(panel, &status);
        step->SetPanel(nullptr);
        step->SetPanelID(0);
        return result;
    }
    if (result == kOlderFormat || result == kPreReleaseProject || result == kMissingResources ||
        result == kAlreadyOpen)
        return S_OK;
    return result;
}

namespace {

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
    if (panel->GetPageByIndex(1, &first) == S_OK) panel->SetPowerUpPage(VARIANT::Bstr(first->Name()));
}

void StampRevision(CQ7Panel* panel, const std::string& time)
{
    if (panel->GetRevisionChanged() == VARIANT_TRUE) {
        panel->SetRevisionDate(VARIANT::Bstr(time));
        panel->SetSavedFileRevision(VARIANT::Bstr(panel->FileRevisionText()));
    }
}

bool PathOf(const CQ8Command* step, std::string* path)
{
    const CQ7DataModelItem* item = step->DataItem();
    if (!item || item->Value().vt() != VT_BSTR) return false;
    *path = item->Value().bstrVal();
    return true;
}

}  // namespace

HRESULT CQ7DocManager::ExecutePanelAction(CQ8Command* step, const CommandTargets& targets, CQ8Command** rerun)
{
    CQ7Panel* panel = targets.panel;
    IProjectStorage* storage = GetProjectStorage();
    HRESULT result = S_OK;
    const std::int32_t action = targets.action;
    switch (action) {
    case CA_Create: {
        if (m_openPanelCount >= kMaxPanels) {
            result = S_FALSE;
            break;
        }
        std::unique_ptr<CQ7Panel> made = CQ7Panel::Create(this);
        if (!made) {
            result = E_OUTOFMEMORY;
            break;
        }
        CQ7Panel* created = made.get();
        std::unique_ptr<IDocumentPanel> filed(made.release());
        result = AddPanel(filed, 0);
        if (result != S_OK) break;
        step->SetPanel(created);
        step->SetPanelID(created->GetPanelID());
        const std::string time = TimeText();
        created->SetCreationDate(VARIANT::Bstr(time));
        created->SetRevisionDate(VARIANT::Bstr(time));
        created->SetRevisionChanged(0);
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd)) {
            std::string folder = cwd;
            if (folder.empty() || folder.back() != '/') folder += '/';
            created->SetProjectFolder(folder);
        }
        created->SetHasFile(VARIANT_FALSE);
        if (m_nestedExecution != VARIANT_TRUE) {
            created->SetAppCreatedText(m_applicationName);
            created->SetAppModifiedText(m_applicationName);
            created->SetBuildNumberValue(m_buildNumber);
            created->SetBuildNumberModValue(m_buildNumber);
            created->SetBuildStatusModValue(static_cast<std::int16_t>(m_buildType));
        }
        created->CreateWorkingFolders();
        CQ7DataModelItem* item = step->DataItem();
        if (item) {
            if (item->PropertyId() == kJobNameId && item->Value().vt() == VT_BSTR &&
                !item->Value().bstrVal().empty()) {
                result = created->SetJobName(item->Value());
                created->SetFileName(VARIANT::Bstr(item->Value().bstrVal() + ".ZU5"));
            }
        } else {
            VARIANT name = VARIANT::Bstr(created->Name());
            step->SetDataItem(new CQ7DataModelItem(kJobNameId, &name));
        }
        if (m_nestedExecution != VARIANT_TRUE) created->SetDefaultUniqueID();
        break;
    }
    case CA_Destroy: {
        std::int32_t status = 0;
        result = RemovePanel(panel, &status);
        if (result == S_OK) ClearTargets(step);
        break;
    }
    case CA_Close: {
        if (panel->ArchiveHandle() != -1 && storage) storage->CloseArchive(panel);
        std::int32_t status = 0;
        result = RemovePanel(panel, &status);
        ClearTargets(step);
        break;
    }
    case CA_Open:
    case CA_OpenPartial:
    case CA_OpenRenamed:
    case CA_ProbeProject: {
        if (m_openPanelCount >= kMaxPanels) {
            result = S_FALSE;
            break;
        }
        if (panel) {
            step->SetPanel(panel);
            step->SetPanelID(panel->GetPanelID());
            result = S_OK;
            break;
        }
        std::string path;
        PathOf(step, &path);
        const VARIANT pathValue = VARIANT::Bstr(path);
        if (action != CA_OpenRenamed) {
            IDocumentPanel* open = nullptr;
            if (FindPanelByFileName(pathValue, &open) == S_OK) {
                auto* already = dynamic_cast<CQ7Panel*>(open);
                step->SetPanel(already);
                step->SetPanelID(open->GetPanelID());
                step->SetResult(kAlreadyOpen);
                return S_OK;  // the caller reads the code from the command
            }
        }
        if (!storage) {
            TraceText("ERROR: No project storage is registered");
            result = E_FAIL;
            break;
        }
        if (action == CA_ProbeProject) {
            result = storage->ReadProjectData(pathValue);
            break;
        }
        VARIANT readPath = pathValue;
        std::string newName;
        if (action == CA_OpenRenamed) {
            newName = path.size() >= 4 ? path.substr(0, path.size() - 4) + ".ZU5" : path + ".ZU5";
        }
        CQ7Panel* opened = nullptr;
        result = storage->ReadPanel(readPath, &opened, action == CA_OpenPartial ? VARIANT_FALSE : VARIANT_TRUE);
        if (result != S_OK && result != kMissingResources) {
            TraceText("CT_Panel / CA_Open command failed");
            break;
        }
        if (!opened) {
            result = E_FAIL;
            break;
        }
        step->SetPanelID(opened->GetPanelID());
        opened->SetSavedFileRevision(VARIANT::Bstr(opened->FileRevisionText()));
        step->SetPanel(opened);
        if (action == CA_OpenRenamed) {
            const std::size_t slash = newName.find_last_of("/\\");
            const std::string file = slash == std::string::npos ? newName : newName.substr(slash + 1);
            opened->SetFileName(VARIANT::Bstr(file));
            opened->SetSourceFileName(VARIANT::Bstr(file));
            opened->SetHasFile(VARIANT_FALSE);
            opened->SetModifiedFlag();
            opened->SetDefaultUniqueID();
            opened->DemandLoadPages();
            // Everything is written into the new file on its first save.
            opened->MarkAllImagesChanged();
            opened->MarkAllSoundsChanged();
            if (opened->ArchiveHandle() != -1) storage->CloseArchive(opened);
        } else {
            opened->SetHasFile(VARIANT_TRUE);
            opened->SetDefaultUniqueID();
        }
        return EvaluateOpenedFormat(step, opened, result);
    }
    case CA_OpenSystemPages: {
        if (m_openPanelCount >= kMaxPanels || !panel) {
            result = S_FALSE;
            break;
        }
        // The template of the panel type's resolution of the panel's size.
        std::string typeName;
        VARIANT typeValue;
        if (panel->GetPanelType(&typeValue) == S_OK && typeValue.vt() == VT_BSTR) typeName = typeValue.bstrVal();
        CQ7PPF record;
        std::vector<CQ7Resolutions> resolutions;
        std::string folderName;
        if (!typeName.empty() && FindPanelType(&typeName, &record, VARIANT_FALSE) == S_OK &&
            record.GetResolutions(&resolutions) == S_OK) {
            for (const CQ7Resolutions& resolution : resolutions) {
                if (resolution.Width() != panel->Width() || resolution.Height() != panel->Height()) continue;
                VARIANT pages;
                if (resolution.GetSetupPages(&pages, 0) == S_OK && pages.vt() == VT_BSTR)
                    folderName = pages.bstrVal();
                break;
            }
        }
        if (!IsPlainName(folderName)) {
            TraceText("CT_Panel / CA_Open command failed");
            result = S_FALSE;
            break;
        }
        std::string support;
        GetSupportFilesPath(&support);
        if (!support.empty() && support.back() != '/') support += '/';
        const std::string path = support + "__system/pages/" + folderName;
        const VARIANT pathValue = VARIANT::Bstr(path);
        IDocumentPanel* open = nullptr;
        if (FindPanelByFileName(pathValue, &open) == S_OK) {
            step->SetPanel(dynamic_cast<CQ7Panel*>(open));
            step->SetPanelID(open->GetPanelID());
            result = kSystemPagesOpen;
            break;
        }
        if (!storage) {
            TraceText("ERROR: No project storage is registered");
            result = E_FAIL;
            break;
        }
        char cwd[PATH_MAX];
        const bool haveCwd = ::getcwd(cwd, sizeof cwd) != nullptr;
        CQ7Panel* opened = nullptr;
        result = storage->ReadPanel(pathValue, &opened, VARIANT_TRUE);
        if ((result == S_OK || result == kMissingResources) && opened) {
            step->SetPanelID(opened->GetPanelID());
            CQ7DataModelItem* item = step->DataItem();
            VARIANT value = pathValue;
            if (!item) {
                step->SetDataItem(new CQ7DataModelItem(kProjectDirectoryId, &value));
            } else {
                item->SetPropertyID(kFileNameId);
                item->SetValue(&value);
            }
            opened->SetSavedFileRevision(VARIANT::Bstr(opened->FileRevisionText()));
            step->SetPanel(opened);
            opened->SetHasFile(VARIANT_TRUE);
        } else {
            if (result == S_OK) result = E_FAIL;
            TraceText("CT_Panel / CA_Open command failed");
        }
        if (haveCwd && ::chdir(cwd) != 0) TraceText("ERROR: Unable to restore the current directory");
        break;
    }
    case CA_Save:
    case CA_SaveAs:
    case CA_TemplateSave: {
        std::string path;
        std::int16_t templateKind = 0;
        bool ok = PathOf(step, &path);
        if (ok && action == CA_TemplateSave) {
            const VARIANT* second = step->SecondValueList();
            ok = second && second->vt() == VT_I2;
            if (ok) templateKind = second->iVal();
        }
        if (!ok) {
            TraceText(action == CA_Save     ? "INFO: No valid file name passed in on CT_Panel / CA_Save command"
                  : action == CA_SaveAs ? "INFO: No valid file name passed in on CT_Panel / CA_SaveAs command"
                                        : "INFO: No valid file name passed in on CT_Panel / CA_TemplateSave command");
            std::int32_t current = 0;
            step->GetResult(&current);
            return current;
        }
        if (!storage) {
            TraceText("ERROR: No project storage is registered");
            result = E_FAIL;
            break;
        }
        // Save As and the template save leave the open project as it was.
        const std::string revisionDate = panel->RevisionDateText();
        const std::string lastSave = panel->LastSaveDateText();
        const std::string appModified = panel->AppModifiedText();
        const std::int16_t buildMod = panel->BuildNumberMod();
        const std::int16_t statusMod = panel->BuildStatusMod();
        const std::string time = TimeText();
        StampRevision(panel, time);
        panel->SetLastSaveDate(VARIANT::Bstr(time));
        StampModified(panel, m_applicationName, m_buildNumber, m_buildType, action != CA_TemplateSave);
        if (action == CA_Save) panel->RecountCodes();
        DefaultPowerUpPage(panel);
        const VARIANT target = VARIANT::Bstr(path);
        if (action == CA_Save) {
            result = storage->WriteProjectWithTemplate(target, panel, 0, 0);
            if (result != S_OK) TraceText("CT_Panel / CA_Save command failed");
        } else if (action == CA_SaveAs) {
            result = storage->WriteProject(target, panel);
            if (result != S_OK) TraceText("CT_Panel / CA_SaveAs command failed");
        } else {
            result = storage->WriteProjectWithTemplate(target, panel, 1, templateKind);
            if (result != S_OK) TraceText("CT_Panel / CA_TemplateSave command failed");
        }
        if (action != CA_Save) {
            panel->SetRevisionDate(VARIANT::Bstr(revisionDate));
            panel->SetLastSaveDate(VARIANT::Bstr(lastSave));
            if (action == CA_SaveAs) panel->SetAppModifiedText(appModified);
            panel->SetBuildNumberModValue(buildMod);
            panel->SetBuildStatusModValue(statusMod);
        }
        break;
    }
    case CA_TransferSave: {
        std::string folder;
        if (!PathOf(step, &folder)) {
            TraceText("INFO: No valid file name passed in on CT_Panel / CA_Save command");
            std::int32_t current = 0;
            step->GetResult(&current);
            return current;
        }
        while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
        if (!panel) {
            result = S_FALSE;
            break;
        }
        // The folder is emptied and made again: only a folder inside the
        // program's own working folder may be.
        if (!IsDeletableFolder(folder) && ::access(folder.c_str(), F_OK) == 0) {
            TraceText("CT_Panel / CA_TransferSave command failed");
            result = S_FALSE;
            break;
        }
        if (!storage) {
            result = E_FAIL;
            break;
        }
        const std::string time = TimeText();
        StampRevision(panel, time);
        DefaultPowerUpPage(panel);
        panel->SetLastSaveDate(VARIANT::Bstr(time));
        panel->SetWritingForTransfer(VARIANT_TRUE);
        DeleteFolderTree(folder);
        if (MakeFolder(folder, 0700) != 0 || !IsDeletableFolder(folder)) {
            ::rmdir(folder.c_str());
            result = E_FAIL;
        } else {
            result = storage->WriteProjectWithTemplate(VARIANT::Bstr(folder), panel, 0, 0);
        }
        if (result != S_OK) {
            if (IsDeletableFolder(folder)) DeleteFolderTree(folder);
            TraceText("CT_Panel / CA_TransferSave command failed");
        }
        panel->SetWritingForTransfer(VARIANT_FALSE);
        break;
    }
    case CA_DeleteFolder: {
        std::string folder;
        if (PathOf(step, &folder)) {
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            if (IsDeletableFolder(folder))
                DeleteFolderTree(folder);
            else
                result = S_FALSE;  // refused: not a folder of the program's own
        }
        break;
    }
    case CA_Backup: {
        std::string name;
        panel->GetFileName(&name);
        if (name.empty()) {
            result = S_FALSE;
            break;
        }
        std::string source;
        panel->GetProjectFolder(&source);
        source += name;
        VARIANT backup;
        m_preferences.GetBackupDirectory(&backup);
        const std::string destination = (backup.vt() == VT_BSTR ? backup.bstrVal() : std::string()) + "/" + name;
        // The open project file is let go while it is copied.
        const bool suspended = panel->ArchiveHandle() != -1 && storage && storage->SuspendArchive(panel) == S_OK;
        NotifyProgress(25, 100, 75, 100, "Saving Backup File...");
        result = CopyFileReplacing(source, destination);
        if (suspended) storage->ReopenArchive(panel);
        break;
    }
    case CA_Migrate:
        result = panel->UpgradeProjectFormat();
        break;
    case CA_Undo:
    case CA_Redo: {
        CQ8Command* stored = nullptr;
        result = action == CA_Undo ? panel->PeekUndoCommand(&stored) : panel->PeekRedoCommand(&stored);
        if (result != S_OK) break;
        const std::string resourceName = ReplacedResourceName(stored);
        if (!resourceName.empty()) {
            std::string folder;
            panel->GetImageFolder(&folder);
            const std::string file = folder + "/" + resourceName;
            if (panel->HasResourceFile(file)) {
                const int answer = ShowUserMessage(
                    "The current command will break the editing link.\n\nDo you wish to continue?",
                    MB_YESNO | MB_ICONQUESTION);
                if (answer != IDYES) {
                    // Declined: nothing is undone or redone.
                    result = S_FALSE;
                    break;
                }
                panel->RemoveResourceFile(file);
            }
        }
        result = action == CA_Undo ? panel->PopUndoCommand(&stored) : panel->PopRedoCommand(&stored);
        if (result != S_OK) break;
        const VARIANT_BOOL wasNested = m_nestedExecution;
        m_nestedExecution = VARIANT_TRUE;
        result = Execute(stored);
        m_nestedExecution = wasNested;
        SetCommand(stored);
        *rerun = stored;
        break;
    }
    default:
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-", action);
        result = S_FALSE;
        break;
    }
    step->SetResult(result);
    return result;
}
