// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "app/CWorkspaceState.h"

#include "app/CMainFrame.h"
#include "app/CWorkspaceArchive.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/ModelTrace.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdio>

namespace {

// Reads one text property of a panel (pageId 0) or of one of its pages. A value of another type
// counts as a failure, and out keeps its old content then.
bool ReadText(CQ7DocManager* dm, std::int32_t property, std::int32_t panelId, std::int32_t pageId, std::string* out)
{
    VARIANT v;
    if (dm == nullptr || dm->GetProperty(property, &v, panelId, pageId, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR)
        return false;
    *out = v.bstrVal();
    return true;
}

// Writes the trace and nothing more; the failure travels on as the false returned by ReadSchema
// and then by Load.
void TraceSchema(const char* owner, std::int32_t schema)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s::Serialize : Unexpected schema version : %i, throwing CArchiveException\n",
                  owner, static_cast<int>(schema));
    TraceText(text);
}

// Reads the schema of an object; false (traced when too new) unless it is ours.
bool ReadSchema(CWorkspaceArchive& archive, const char* owner, std::int32_t ours)
{
    std::int32_t schema = 0;
    if (!archive.GetInt(&schema)) return false;
    if (schema > ours) TraceSchema(owner, schema);
    // An older schema is refused as well, but without a trace, so raising kSchema makes earlier
    // records unreadable unless Load learns to accept them.
    return schema == ours;
}

// The fixed part of a child record: schema, placement (5), four numbers and
// a count, and at least the length bytes of its two strings.
constexpr std::uint32_t kSmallestChildRecord = 4 * 11 + 2;

}  // namespace

// ---- CVQChildFrameState ----

bool CVQChildFrameState::ComputeProperties(QMdiSubWindow* window)
{
    // The casts and checks run before anything is recorded. SetWorkspace must have been called
    // first, since the project path and page name are read through the workspace.
    auto* frame = qobject_cast<CChildFrame*>(window);
    CDesignView* view = frame != nullptr ? frame->GetDesignView() : nullptr;
    if (view == nullptr || m_workspace == nullptr) return false;
    const std::int32_t panelId = view->GetPanelId();
    pageId = view->PageID();
    if (panelId <= 0 || pageId <= 0) return false;
    isPopupPage = CTargID::IsPopupPageId(pageId) ? 1 : 0;
    // Rounds to the nearest whole percent: a factor of 0.667 gives 67.2 and is kept as 67.
    zoom = static_cast<std::int32_t>(frame->GetZoom() * 100.0 + 0.5);
    shownPopups = view->GetShownPopupPageIDs();
    // Ids from kExternalButtonsBase upwards are recorded as not showing external buttons, and
    // their page name below stays empty instead of being read.
    externalShown = pageId < CTargID::kExternalButtonsBase && view->AreExternalButtonsShown() != 0 ? 1 : 0;
    projectPath = m_workspace->ProjectPathOf(panelId);
    // An empty path means the project was never saved or its path could not be read. The window
    // could not be matched to a reopened project later, so it gets no record.
    if (projectPath.empty()) return false;
    pageName.clear();
    if (pageId < CTargID::kExternalButtonsBase &&
        !ReadText(m_workspace->DocManager(), kPropPageName, panelId, pageId, &pageName))
        return false;
    maximized = window->isMaximized();
    placement = window->geometry();
    return true;
}

bool CVQChildFrameState::ApplyProperties()
{
    if (m_viewController == nullptr || m_workspace == nullptr) return false;
    // The panel number may differ from the one in the last run, so the project is found again by
    // its path. That works once the project has been reopened and OnHintObject has noted its
    // panel.
    const std::int32_t panelId = m_workspace->OpenedPanel(projectPath);
    if (panelId <= 0) return false;
    std::unique_ptr<CQ8Command> open;
    try {
        open = std::make_unique<CQ8Command>(CA_Open, isPopupPage != 0 ? CT_PopupPage : CT_Page,
                                            VARIANT::I4(kPropPageName), VARIANT::Bstr(pageName), panelId, pageId, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0, 0);
        // Putting a window back is not an edit of the user's, so the command is marked as not
        // undoable.
        open->SetUndoable(VARIANT_FALSE);
    } catch (const std::exception&) {
        TraceText("ERROR: Could not open page. Constructor threw exception\n");
        return false;
    }
    // ProcessCommand leads to the page being shown, and OnHintTargets then hands the new window to
    // this pending state. Without the call before it, the window would open with no zoom or
    // placement restored. Clearing it afterwards keeps a page shown later from receiving this
    // record when the command showed nothing.
    m_workspace->SetPending(this);
    (void)m_viewController->ProcessCommand(open.get(), CViewController::kModeNormal);
    m_workspace->SetPending(nullptr);
    // True means that the open command was issued; the outcome of ProcessCommand is not reported.
    return true;
}

void CVQChildFrameState::ApplyToFrame(CChildFrame& frame)
{
    CDesignView* view = frame.GetDesignView();
    if (view == nullptr || m_viewController == nullptr) return;
    // The panel number comes from the new window's view, because the record holds a project path
    // and no panel number.
    const std::int32_t panelId = view->GetPanelId();
    if (!shownPopups.empty()) {
        CViewController::Targets popups;
        // Each stored page id becomes a target at popup page level in the current panel, and all
        // of them go out in a single request.
        for (const std::int32_t popupId : shownPopups) {
            CTargID popup(panelId, 0, 0);
            popup.SetPageID(popupId, CTargID::kKindPopupPage);
            (void)popup.SetLevel(CTargID::kLevelPopupPage);
            popups.push_back(popup);
        }
        (void)m_viewController->ProcessRequest(VC_HINT_SHOW_POPUPS, popups, panelId, view->PageID());
    }
    if (externalShown != 0)
        (void)m_viewController->ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {view->GetPageTarget()}, 1, 0);
    (void)frame.SetZoom(zoom, false);
    // A maximized window ignores the stored rectangle. Otherwise the rectangle is used if its
    // width and height are both above zero, and showNormal comes first so that the geometry is set
    // on a window in its normal state.
    if (maximized) {
        frame.showMaximized();
    } else if (placement.isValid()) {
        frame.showNormal();
        frame.setGeometry(placement);
    }
}

void CVQChildFrameState::Store(CWorkspaceArchive& archive) const
{
    // The order here must match Load field by field. A field added or removed also changes
    // kSmallestChildRecord and calls for a new kSchema, or older bytes would be read into the
    // wrong members.
    archive.PutInt(kSchema);
    archive.PutInt(maximized ? 1 : 0);
    archive.PutInt(placement.x());
    archive.PutInt(placement.y());
    archive.PutInt(placement.width());
    archive.PutInt(placement.height());
    archive.PutString(projectPath);
    archive.PutString(pageName);
    archive.PutInt(pageId);
    archive.PutInt(isPopupPage);
    archive.PutInt(zoom);
    archive.PutInt(externalShown);
    archive.PutInt(static_cast<std::int32_t>(shownPopups.size()));
    for (const std::int32_t id : shownPopups) archive.PutInt(id);
}

bool CVQChildFrameState::Load(CWorkspaceArchive& archive)
{
    if (!ReadSchema(archive, "CVQChildFrameState", kSchema)) return false;
    std::int32_t shown = 0, x = 0, y = 0, width = 0, height = 0, count = 0;
    // Strings and numbers are read straight into the members, so after a false return the object
    // may hold part of a record and must not be applied.
    if (!archive.GetInt(&shown) || !archive.GetInt(&x) || !archive.GetInt(&y) || !archive.GetInt(&width) ||
        !archive.GetInt(&height) || !archive.GetString(&projectPath) || !archive.GetString(&pageName) ||
        !archive.GetInt(&pageId) || !archive.GetInt(&isPopupPage) || !archive.GetInt(&zoom) ||
        !archive.GetInt(&externalShown) || !archive.GetCount(4, &count))
        return false;
    maximized = shown != 0;
    placement = QRect(x, y, width, height);
    // GetCount has already checked that four bytes per id are left, so a damaged count cannot
    // cause a huge allocation here.
    shownPopups.resize(static_cast<std::size_t>(count));
    for (std::int32_t& id : shownPopups)
        if (!archive.GetInt(&id)) return false;
    return true;
}

// ---- CVQWorkspaceState ----

CVQWorkspaceState::CVQWorkspaceState(CMainFrame* frame, CViewController* viewController, CQ7DocManager* docManager,
                                     CPageViewController* pageViews)
    : m_frame(frame), m_viewController(viewController), m_docManager(docManager), m_pageViews(pageViews)
{
    SetFilter(0, true);
    SetFilter(1, false);
    // The view controller calls back into this object from here until the destructor detaches it,
    // so the controller must outlive the workspace state.
    if (m_viewController != nullptr) m_viewController->Attach(this);
}

CVQWorkspaceState::~CVQWorkspaceState()
{
    if (m_viewController != nullptr) m_viewController->Detach(this);
}

std::string CVQWorkspaceState::ProjectPathOf(std::int32_t panelId) const
{
    std::string folder, file;
    // A project never saved has no folder: there is nothing to reopen.
    if (!ReadText(m_docManager, kPropPanelProjectDirectory, panelId, 0, &folder) ||
        !ReadText(m_docManager, kPropPanelFileName, panelId, 0, &file) || folder.empty() || file.empty())
        return {};
    // The two parts are joined as they are, with no separator added. The result is stored in the
    // record and is also the key looked up by OpenedPanel, so it must equal the path text carried
    // by the panel activation command.
    return folder + file;
}

std::int32_t CVQWorkspaceState::OpenedPanel(const std::string& path) const
{
    const auto found = m_openedPanels.find(path);
    return found != m_openedPanels.end() ? found->second : 0;
}

std::vector<std::uint8_t> CVQWorkspaceState::Compute()
{
    // Cleared before the condition, so a run without projects stores an empty list instead of the
    // one from an earlier call.
    m_projectPaths.clear();
    m_currentProject.clear();
    if (m_includeProjects && m_viewController != nullptr && m_docManager != nullptr &&
        m_docManager->GetPanelCount() > 0) {
        const std::int32_t indicated = m_viewController->GetIndicated(0).PanelID();
        // Every open project, whatever its panel number.
        std::vector<std::int32_t> panels = m_viewController->GetOpenPanelIDs();
        // Sorting fixes the stored order, and Apply reopens the projects in that same order.
        std::sort(panels.begin(), panels.end());
        for (const std::int32_t panelId : panels) {
            if (panelId <= 0) continue;
            const std::string path = ProjectPathOf(panelId);
            if (path.empty()) continue;
            m_projectPaths.push_back(path);
            // The current project is kept by path, as panel numbers are given out anew on
            // reopening. It stays empty if the indicated panel has no saved project.
            if (panelId == indicated) m_currentProject = path;
        }
    }
    (void)ComputeChildFrameStates();
    CWorkspaceArchive archive;
    Store(archive);
    return archive.Bytes();
}

bool CVQWorkspaceState::ComputeChildFrameStates()
{
    m_children.clear();
    QMdiArea* area = m_frame != nullptr ? m_frame->MdiArea() : nullptr;
    if (area == nullptr) return true;
    // Topmost first: applied from the last, the topmost window opens last
    // and ends up on top again.
    QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the stacking order from the bottom up. Windows A, B, C with C on top are stored as
    // C, B, A, and ApplyChildFrameStates walks them backwards to open A, B, C.
    std::reverse(windows.begin(), windows.end());
    bool result = true;
    for (QMdiSubWindow* window : windows) {
        auto state = std::make_unique<CVQChildFrameState>(m_viewController);
        state->SetWorkspace(this);
        if (!state->ComputeProperties(window)) {
            TraceText("CVQWorkspaceState::ComputeChildFrameState : Failed to compute properties\n");
            // One window that cannot be recorded is left out and the rest are still kept; Compute
            // stores whatever was gathered.
            result = false;
            continue;
        }
        m_children.push_back(std::move(state));
    }
    return result;
}

void CVQWorkspaceState::Store(CWorkspaceArchive& archive) const
{
    // With no windows and no projects the stored form is 13 bytes: three integers and the length
    // byte of an empty string.
    archive.PutInt(kSchema);
    archive.PutInt(static_cast<std::int32_t>(m_children.size()));
    for (const auto& child : m_children) child->Store(archive);
    archive.PutInt(static_cast<std::int32_t>(m_projectPaths.size()));
    for (const std::string& path : m_projectPaths) archive.PutString(path);
    archive.PutString(m_currentProject);
}

bool CVQWorkspaceState::Load(CWorkspaceArchive& archive)
{
    if (!ReadSchema(archive, "CVQWorkspaceState", kSchema)) return false;
    std::int32_t children = 0;
    // With 100 bytes left, a count of 2 passes (92 bytes) and a count of 3 fails (138 bytes),
    // before any child is created.
    if (!archive.GetCount(kSmallestChildRecord, &children)) return false;
    m_children.clear();
    for (std::int32_t i = 0; i < children; ++i) {
        auto state = std::make_unique<CVQChildFrameState>(m_viewController);
        if (!state->Load(archive)) return false;
        m_children.push_back(std::move(state));
    }
    m_projectPaths.clear();
    m_currentProject.clear();
    // The children come first in the bytes, so they are read in any case; the project part behind
    // them is left unread when projects are not included.
    if (!m_includeProjects) return true;
    std::int32_t projects = 0;
    // A path takes at least its one length byte, which bounds the count.
    if (!archive.GetCount(1, &projects)) return false;
    for (std::int32_t i = 0; i < projects; ++i) {
        std::string path;
        if (!archive.GetString(&path)) return false;
        m_projectPaths.push_back(std::move(path));
    }
    return archive.GetString(&m_currentProject);
}

bool CVQWorkspaceState::LoadAndApply(const std::vector<std::uint8_t>& bytes)
{
    // Skipping turns both parts off for the rest of this object's life. The bytes are still read
    // and checked, and a whole record returns true though Apply then opens nothing.
    if (m_skipProjects) {
        m_includeProjects = false;
        m_includeChildren = false;
    }
    CWorkspaceArchive archive(bytes);
    if (!Load(archive)) return false;
    Apply();
    return true;
}

bool CVQWorkspaceState::Read(const std::vector<std::uint8_t>& bytes)
{
    CWorkspaceArchive archive(bytes);
    return Load(archive);
}

void CVQWorkspaceState::Apply()
{
    if (m_frame == nullptr) return;
    if (m_includeProjects && !m_projectPaths.empty()) {
        std::int32_t current = 0;
        for (const std::string& path : m_projectPaths) {
            const HRESULT opened = m_frame->RequestOpenProjectFile(path);
            // The panel number is known here if the activation hint arrived during the open
            // request; otherwise OpenedPanel gives 0 and no panel is selected. A project that
            // fails to open does not stop the others.
            if (opened == S_OK && path == m_currentProject) current = OpenedPanel(path);
        }
        if (current > 0 && m_viewController != nullptr) {
            CTargID panel(current, 0, 0);
            (void)panel.SetLevel(CTargID::kLevelPanel);
            // Done after the loop, so that the saved current project is selected last, whichever
            // project was opened last.
            m_viewController->SelectPanel(panel);
        }
    }
    if (!m_includeChildren) return;
    // Painting of the main window is held while the pages open one after the other, and must be
    // switched on again afterwards.
    m_frame->setUpdatesEnabled(false);
    (void)ApplyChildFrameStates();
    m_frame->setUpdatesEnabled(true);
}

bool CVQWorkspaceState::ApplyChildFrameStates()
{
    // Pages can be opened only in projects that were reopened, so there is nothing to do without
    // them.
    if (!m_includeProjects) return true;
    bool result = true;
    // From the last record to the first, which restores the stacking order. States that came from
    // Load have no workspace yet, so it is set here before ApplyProperties needs it.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        (*it)->SetWorkspace(this);
        if (!(*it)->ApplyProperties()) {
            TraceText("CVQWorkspaceState::ApplyChildFrameState : Failed to apply properties\n");
            result = false;
        }
    }
    return result;
}

void CVQWorkspaceState::OnHintTargets(CViewControllerObservable*, std::int32_t hint,
                                      const std::vector<CTargID>* targets, std::int32_t, std::int32_t)
{
    // Page shows that no ApplyProperties call is waiting for are ignored, so pages the user opens
    // later keep their own zoom and placement.
    if (hint != VC_HINT_SHOW_PAGE || targets == nullptr || m_pending == nullptr || m_pageViews == nullptr) return;
    for (const CTargID& target : *targets) {
        if (target.PanelID() <= 0 || target.PageID() <= 0) continue;
        CFGView* view = m_pageViews->GetView(target.PanelID(), target.PageID());
        if (view == nullptr || m_frame == nullptr || m_frame->MdiArea() == nullptr) continue;
        // The hint names a page, not a window, so the window is found by comparing its design view
        // with the view registered for that panel and page.
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList()) {
            auto* frame = qobject_cast<CChildFrame*>(window);
            if (frame == nullptr || frame->GetDesignView() != view) continue;
            CVQChildFrameState* state = m_pending;
            // Applied once: the requests below may show the page again.
            m_pending = nullptr;
            state->ApplyToFrame(*frame);
            return;
        }
    }
}

void CVQWorkspaceState::OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command* command,
                                     std::int32_t, std::int32_t)
{
    if (hint != VC_HINT_ACTIVATE_PANEL || command == nullptr) return;
    CQ7DataModelItem* item = nullptr;
    if (command->GetDataItem(&item) != S_OK || item == nullptr || item->Value().vt() != VT_BSTR) return;
    // Links the path to the panel number for OpenedPanel. A later activation with the same path
    // replaces the number, so the newest panel counts.
    m_openedPanels[item->Value().bstrVal()] = command->PanelID();
}
