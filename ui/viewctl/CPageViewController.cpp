// Construction, the registry of open views, opening, activation and closing
// of views, and the design views' input turned into requests and commands.
#include "ui/viewctl/CPageViewController.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CNotificationTarget.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CVCActiveViewList.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/IPageFrameFactory.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/IViewHost.h"
#include "ui/viewctl/IViewPreferences.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <new>

namespace {

constexpr std::int32_t kPopupStandard = 1;
constexpr std::int32_t kPopupAppWindow = 3;
constexpr std::int32_t kSelectMode = 2;
constexpr const char* kExternalControls = "External Controls";
constexpr const char* kLoadingButtons = "Loading buttons into view...";

// The loading progress as the status window takes it.
void TellProgress(CNotificationTarget* target, std::int32_t position, std::int32_t range)
{
    if (!target) return;
    ModelNotification note;
    note.firstPosition = position;
    note.firstRange = range;
    note.text = BSTR(kLoadingButtons);
    target->Notify(&note);
}

VARIANT I2(std::int32_t v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

}  // namespace

CPageViewController::CPageViewController(CViewController* viewController, Services services)
    : CViewControllerObserver(viewController),
      m_viewController(viewController),
      m_services(std::move(services)),
      m_fetchWatch([this] { return DocManager(); },
                   [this](std::int32_t panelId) { Request(VC_HINT_UPDATE_PANEL, {CTargID(panelId, 0, 0)}); })
{
    SetFilter(0, true);
    SetFilter(1, false);
    try {
        m_activeViews = std::make_unique<CVCActiveViewList>();
    } catch (const std::bad_alloc&) {
        TraceText("*** CPageViewController Error: Encountered exception when creating CVCActiveViewList object.***");
    }
    if (m_viewController) m_viewController->SetPageViews(this);
}

CPageViewController::~CPageViewController()
{
    if (m_viewController) m_viewController->SetPageViews(nullptr);
    // Views outlive the controller only until their frames close; they must
    // not report to it any more.
    for (auto& [key, view] : m_views)
        if (view) view->SetPageViewController(nullptr);
    m_views.clear();
    m_panelAccess.clear();
    m_activeViews.reset();
}

CQ7DocManager* CPageViewController::DocManager() const
{
    return m_viewController ? m_viewController->DocumentManager() : nullptr;
}

CTargID CPageViewController::PageTarget(std::int32_t panelId, std::int32_t pageId)
{
    const std::int32_t kind = CTargID::KindOfPageId(pageId);
    CTargID t(panelId, pageId, 0);
    t.SetLevel(kind);
    t.SetPageID(pageId, kind);
    t.SetButtonID(0);
    t.SetItemID(0);
    return t;
}

// ---- queries --------------------------------------------------------------------

IDesignView* CPageViewController::GetDesignView(std::int32_t panelId, std::int32_t pageId) const
{
    if (panelId <= 0 || pageId <= 0) return nullptr;
    const auto found = m_views.find(PageTarget(panelId, pageId));
    return found == m_views.end() ? nullptr : found->second;
}

CFGView* CPageViewController::GetView(std::int32_t panelId, std::int32_t pageId) const
{
    IDesignView* view = GetDesignView(panelId, pageId);
    return view ? &view->PageView() : nullptr;
}

IDesignView* CPageViewController::DesignViewOfTarget(const CTargID& target) const
{
    return GetDesignView(target.PanelID(), target.PageID());
}

CFGView* CPageViewController::GetViewOfTarget(const CTargID& target) const
{
    return GetView(target.PanelID(), target.PageID());
}

std::vector<IDesignView*> CPageViewController::DesignViewsOfPanel(std::int32_t panelId) const
{
    std::vector<IDesignView*> out;
    if (!m_activeViews) return out;
    std::vector<CTargID> entries;
    m_activeViews->GetEntriesOfPanel(panelId, &entries);
    for (const CTargID& entry : entries) out.push_back(DesignViewOfTarget(entry));
    return out;
}

std::int32_t CPageViewController::GetViewsOfPanel(std::int32_t panelId, std::vector<CFGView*>* out) const
{
    if (out) out->clear();
    const std::vector<IDesignView*> views = DesignViewsOfPanel(panelId);
    if (out)
        for (IDesignView* view : views) out->push_back(view ? &view->PageView() : nullptr);
    return static_cast<std::int32_t>(views.size());
}

CFGView* CPageViewController::GetActiveViewOfPanel(std::int32_t panelId) const
{
    const std::vector<IDesignView*> views = DesignViewsOfPanel(panelId);
    return views.empty() || !views.back() ? nullptr : &views.back()->PageView();
}

CPanelAccess* CPageViewController::GetPanelAccess(std::int32_t panelId) const
{
    const auto found = m_panelAccess.find(panelId);
    return found == m_panelAccess.end() ? nullptr : found->second.get();
}

bool CPageViewController::ReadProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId,
                                       std::int32_t pageId, std::int32_t buttonId, std::int32_t state) const
{
    CQ7DocManager* documents = DocManager();
    return documents && documents->GetProperty(propertyId, out, panelId, pageId, buttonId, state, -1, 0) == S_OK;
}

bool CPageViewController::ReadInteger(std::int32_t propertyId, std::int64_t* out, std::int32_t panelId,
                                      std::int32_t pageId, std::int32_t buttonId, std::int32_t state) const
{
    VARIANT value;
    return ReadProperty(propertyId, &value, panelId, pageId, buttonId, state) && !value.IsEmpty() &&
           value.GetInteger(*out);
}

std::string CPageViewController::ReadText(std::int32_t propertyId, std::int32_t panelId, std::int32_t pageId) const
{
    VARIANT value;
    if (!ReadProperty(propertyId, &value, panelId, pageId) || value.vt() != VT_BSTR) return {};
    return value.bstrVal();
}

void CPageViewController::Request(std::int32_t hint, const std::vector<CTargID>& targets, std::int32_t first,
                                  std::int32_t second)
{
    if (m_viewController) m_viewController->ProcessRequest(hint, targets, first, second);
}

void CPageViewController::WarnFailure(HRESULT result) const
{
    const std::string text = GetErrorMessageText(result);
    if (m_services.prompt) m_services.prompt->ShowMessage(text, MB_ICONWARNING);
    else ShowUserMessage(text, MB_ICONWARNING);
}

bool CPageViewController::RetainTool() const
{
    return m_services.preferences ? m_services.preferences->IsRetainToolOn() : true;
}

bool CPageViewController::ShowFunctionCodes() const
{
    return m_services.preferences ? m_services.preferences->IsShowFunctionCodesOn() : false;
}

// ---- view lifecycle ---------------------------------------------------------------

IDesignView* CPageViewController::CreateChildFrame(std::int32_t panelId, std::int32_t pageId,
                                                   const std::string& frameTitle, const std::string& pageName,
                                                   const RECT& pageRect, bool showExternalButtons)
{
    if (!m_services.frames) return nullptr;
    CPageFrameRequest request;
    request.panelId = panelId;
    request.pageId = pageId;
    request.frameTitle = frameTitle;
    request.pageName = pageName;
    request.pageRect = pageRect;
    request.showExternalButtons = showExternalButtons;
    return m_services.frames->CreateChildFrame(request);
}

IDesignView* CPageViewController::OpenPageView(const CTargID& page, bool showExternalButtons)
{
    const std::int32_t panelId = page.PanelID(), pageId = page.PageID();
    CQ7DocManager* documents = DocManager();
    if (panelId <= 0 || pageId <= 0 || !documents) return nullptr;

    std::string pageName;
    std::int64_t width = 0, height = 0;
    if (pageId >= CTargID::kExternalButtonsBase) {
        pageName = kExternalControls;
        if (!ReadInteger(kPropPanelScreenWidth, &width, panelId, 0) ||
            !ReadInteger(kPropPanelScreenHeight, &height, panelId, 0))
            return nullptr;
    } else {
        pageName = ReadText(CTargID::IsPopupPageId(pageId) ? kPropPagePopupName : kPropPageName, panelId, pageId);
        if (!ReadInteger(kPropPageWidth, &width, panelId, pageId) ||
            !ReadInteger(kPropPageHeight, &height, panelId, pageId))
            return nullptr;
    }
    const std::string title = ReadText(kPropPanelJobName, panelId, 0);
    const RECT rect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    IDesignView* view = CreateChildFrame(panelId, pageId, title, pageName, rect, showExternalButtons);
    if (!view) return nullptr;

    CFGView& fg = view->PageView();
    fg.SetPanelAccess(GetPanelAccess(panelId));
    view->SetPageViewController(this);
    RegisterView(panelId, pageId, view);
    fg.SetShowButtonInfo(ShowFunctionCodes() ? 1 : 0);
    view->RepaintWindow();
    fg.SetToolMode(m_viewController ? m_viewController->GetEditMode() : kSelectMode);
    ActivatePageView(panelId, pageId);
    // Activation may have closed views at the limit, never this one, which
    // is the newest.
    if (GetDesignView(panelId, pageId) != view) return nullptr;

    if (std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WritePage(*documents, panelId, pageId))
        fg.LoadPage(tree.get());
    LoadButtons(*view, panelId, pageId);
    fg.RedrawAll();
    return view;
}

void CPageViewController::LoadButtons(IDesignView& view, std::int32_t panelId, std::int32_t pageId)
{
    CQ7DocManager* documents = DocManager();
    if (!documents || !m_viewController) return;
    std::vector<CVCPageItem> entries;
    for (CVCPageItem* item : m_viewController->GetPageItems(PageTarget(panelId, pageId), false, false))
        if (item && item->holderId == 0 && item->buttonId > 0) entries.push_back(*item);

    IUiPrompt* prompt = entries.size() > kProgressThreshold ? m_services.prompt : nullptr;
    CNotificationTarget* progress = nullptr;
    if (prompt) {
        prompt->BeginProgress(kLoadingButtons);
        progress = prompt->ProgressTarget();
    }
    const auto range = static_cast<std::int32_t>(entries.size());
    std::int32_t handled = 0;
    for (const CVCPageItem& entry : entries) {
        TellProgress(progress, ++handled, range);
        std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WriteButton(*documents, panelId, pageId, entry.buttonId);
        if (!tree) continue;
        const std::uint32_t flags = entry.selected ? (entry.editFocus ? 6u : 2u) : 1u;
        view.PageView().AddButton(tree.get(), entry.buttonId, flags);
    }
    if (prompt) prompt->EndProgress();
}

bool CPageViewController::RegisterView(std::int32_t panelId, std::int32_t pageId, IDesignView* view)
{
    if (!view) return false;
    VARIANT folder;
    if (ReadProperty(kPropMapResourceLocation, &folder, panelId, 0) && folder.vt() == VT_BSTR)
        view->PageView().SetProjectFolder(folder.bstrVal());
    if (pageId <= 0) return false;
    return m_views.emplace(PageTarget(panelId, pageId), view).second;
}

void CPageViewController::UnregisterView(std::int32_t panelId, std::int32_t pageId)
{
    m_views.erase(PageTarget(panelId, pageId));
    if (m_activeViews) m_activeViews->Remove(panelId, pageId, CTargID::KindOfPageId(pageId));
    if (m_viewController) m_viewController->OnPageViewClosed(panelId, pageId);
}

void CPageViewController::ActivatePageView(std::int32_t panelId, std::int32_t pageId)
{
    const CTargID page = PageTarget(panelId, pageId);
    if (m_viewController) m_viewController->SetSelectionSource(0);
    Request(VC_HINT_ACTIVATE_PAGE, {page});
    if (!m_activeViews) return;
    const std::int32_t count = m_activeViews->Activate(panelId, pageId, page.PageKind());
    if (count <= 0 || static_cast<std::size_t>(count) <= kMaxOpenViews) return;
    CTargID oldest;
    if (m_activeViews->PopOldest(&oldest)) Request(VC_HINT_CLOSE_PAGE, {oldest});
}

void CPageViewController::ActivateFrame(IDesignView* view)
{
    if (!view) return;
    if (m_services.frames && m_services.frames->GetActiveDesignView() == view) return;
    view->ActivateFrame();
}

void CPageViewController::CloseViewFrame(IDesignView* view)
{
    if (!view) return;
    view->SetClosing();
    view->DestroyFrame();
}

void CPageViewController::RetitlePanelFrames(std::int32_t panelId)
{
    const std::string panelName = ReadText(kPropPanelJobName, panelId, 0);
    for (IDesignView* view : DesignViewsOfPanel(panelId)) {
        if (!view || view->PageID() <= 0) continue;
        view->SetFrameTitle(panelName, ReadText(kPropPageName, panelId, view->PageID()));
    }
}

// ---- design-view input -------------------------------------------------------------

void CPageViewController::OnMousePosition(std::int32_t panelId, std::int32_t pageId, std::int32_t x, std::int32_t y)
{
    CTargID page = PageTarget(panelId, pageId);
    page.SetLevel(CTargID::kLevelPage);
    const std::uint32_t packed = (static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFFu);
    Request(VC_HINT_MOUSE_POSITION, {page}, static_cast<std::int32_t>(packed));
}

void CPageViewController::OnMouseOverItem(std::int32_t panelId, std::int32_t holderId, std::int32_t buttonId)
{
    CTargID target(panelId, holderId, buttonId);
    Request(buttonId != 0 ? VC_HINT_MOUSE_OVER_BUTTON : VC_HINT_MOUSE_OVER_PAGE, {target});
}

void CPageViewController::OnSelectionCleared(std::int32_t panelId, std::int32_t pageId)
{
    if (m_viewController) m_viewController->SetSelectionSource(0);
    Request(VC_HINT_CLEAR_PAGE_SELECTION, {PageTarget(panelId, pageId)});
}

void CPageViewController::OnItemsSelected(const std::vector<CTargID>& targets, bool add)
{
    if (m_viewController) m_viewController->SetSelectionSource(0);
    Request(add ? VC_HINT_ADD_SELECTIONS : VC_HINT_CHANGE_SELECTIONS, targets);
}

void CPageViewController::OnItemsDeselected(const std::vector<CTargID>& targets)
{
    if (m_viewController) m_viewController->SetSelectionSource(0);
    Request(VC_HINT_REMOVE_SELECTIONS, targets);
}

std::vector<CTargID> CPageViewController::SelectedTargets(std::int32_t panelId, std::int32_t pageId,
                                                          const CFGView& view)
{
    std::vector<FGItemRecord> items;
    view.GetSelectedItems(&items);
    std::vector<CTargID> targets;
    const std::int32_t kind = CTargID::KindOfPageId(pageId);
    for (const FGItemRecord& item : items) {
        CTargID t;
        t.SetLevel(item.buttonId <= 0 ? CTargID::kLevelHolder : CTargID::kLevelButton);
        t.SetPanelID(panelId);
        t.SetPageID(pageId, kind);
        t.SetItemID(item.ownerId);
        t.SetButtonID(item.buttonId);
        targets.push_back(t);
    }
    return targets;
}

void CPageViewController::OnViewFocused(std::int32_t panelId, std::int32_t pageId)
{
    CFGView* view = GetView(panelId, pageId);
    if (!view) return;
    std::vector<CTargID> targets = SelectedTargets(panelId, pageId, *view);
    if (targets.empty()) targets.push_back(PageTarget(panelId, pageId));
    if (m_viewController) m_viewController->SetSelectionSource(0);
    Request(VC_HINT_SET_INDICATED, targets);
}

std::int32_t CPageViewController::CreateButtonFromRect(const CTargID& target, const RECT& rect)
{
    const std::int32_t panelId = target.PanelID(), holderId = target.PageID();
    if (target.PageKind() == CTargID::kKindPopupPage) {
        VARIANT type;
        if (ReadProperty(kPropPagePopupType, &type, panelId, holderId) && type.vt() == VT_I2 &&
            type.iVal() == kPopupAppWindow) {
            if (m_services.host) m_services.host->Beep();
            return 0;
        }
    }
    std::unique_ptr<CQ8Command> root;
    try {
        root = CCommandBuilder(CA_Create, CT_Button).Panel(panelId).Page(holderId).Make();
        const std::int32_t buttonId = root->ButtonID();
        const std::pair<std::int32_t, std::int32_t> values[] = {{kPropButtonTop, rect.top},
                                                                {kPropButtonLeft, rect.left},
                                                                {kPropButtonHeight, rect.bottom - rect.top},
                                                                {kPropButtonWidth, rect.right - rect.left}};
        auto set = CCommandBuilder(CA_SetValue, CT_Button);
        set.Panel(panelId).Page(holderId).Button(buttonId);
        for (const auto& [property, value] : values)
            if (FAILED(set.Property(property).Value(I2(value)).AppendTo(&root))) return 0;
    } catch (...) {
        TraceText("ERROR: Could not create command. Constructor threw exception");
        return 0;
    }
    const HRESULT result = m_viewController ? m_viewController->ProcessCommand(root.get(), CViewController::kModeNormal)
                                            : E_FAIL;
    if (FAILED(result)) WarnFailure(result);
    const std::int32_t created = root->ButtonID();
    if (result == S_OK && created != 0 && !RetainTool()) m_viewController->SetEditMode(kSelectMode);
    return result == S_OK ? created : 0;
}

void CPageViewController::CreatePopupPageFromRect(const CTargID& target, const RECT& rect)
{
    const std::int32_t panelId = target.PanelID(), pageId = target.PageID();
    std::unique_ptr<CQ8Command> root;
    try {
        root = CCommandBuilder(CA_Create, CT_PopupPage).Panel(panelId).Make();
        const std::pair<std::int32_t, std::int32_t> values[] = {{kPropPagePopupType, kPopupStandard},
                                                                {kPropPageTop, rect.top},
                                                                {kPropPageLeft, rect.left},
                                                                {kPropPageHeight, rect.bottom - rect.top},
                                                                {kPropPageWidth, rect.right - rect.left}};
        auto set = CCommandBuilder(CA_SetValue, CT_PopupPage);
        set.Panel(panelId);
        for (const auto& [property, value] : values)
            if (FAILED(set.Property(property).Value(I2(value)).AppendTo(&root))) return;
    } catch (...) {
        TraceText("ERROR: Could not create command. Constructor threw exception");
        return;
    }
    if (!m_viewController) return;
    const HRESULT result = m_viewController->ProcessCommand(root.get(), CViewController::kModeNormal);
    if (FAILED(result)) WarnFailure(result);
    const std::int32_t created = root->PopupPageID();
    if (result != S_OK || !GetDesignView(panelId, pageId) || created <= 0) return;
    Request(VC_HINT_SHOW_POPUPS, {PageTarget(panelId, created)});
    CTargID holder = PageTarget(panelId, pageId);
    holder.SetLevel(CTargID::kLevelHolder);
    holder.SetItemID(created);
    Request(VC_HINT_CHANGE_SELECTIONS, {holder});
    if (!RetainTool()) m_viewController->SetEditMode(kSelectMode);
}

std::string CPageViewController::MoveResizeCommandName(const std::vector<FGItemRecord>& items, std::int32_t kind)
{
    bool buttons = false, popups = false;
    for (const FGItemRecord& item : items) (item.buttonId < 1 ? popups : buttons) = true;
    std::string name = items.size() >= 2 ? "Multi-" : "";
    name += buttons && popups ? "Item" : popups ? "Popup Page" : "Button";
    name += kind == kTrackMove ? " Move" : kind == kTrackResize ? " Resize" : " Change";
    return name;
}

void CPageViewController::MoveResizeItems(std::int32_t panelId, std::int32_t pageId,
                                          const std::vector<FGItemRecord>& items, std::int32_t kind)
{
    if (panelId <= 0 || pageId <= 0 || items.empty() || !m_viewController) return;
    std::unique_ptr<CQ8Command> root;
    bool failed = false;
    for (const FGItemRecord& item : items) {
        const std::int32_t holder = item.ownerId > 0 ? item.ownerId : pageId;
        const bool popup = item.buttonId < 1;
        const std::int32_t left = popup ? kPropPageLeft : kPropButtonLeft, top = popup ? kPropPageTop : kPropButtonTop;
        const std::int32_t width = popup ? kPropPageWidth : kPropButtonWidth,
                           height = popup ? kPropPageHeight : kPropButtonHeight;
        const auto set = [&](std::int32_t property, std::int32_t value) {
            return popup ? AddPopupPageSetValue(&root, property, I2(value), panelId, holder)
                         : AddButtonSetValue(&root, property, I2(value), panelId, holder, item.buttonId);
        };
        // Growing moves first, shrinking shrinks first: no step reaches
        // beyond the old or the new rectangle.
        const auto pair = [&](std::int32_t positionId, std::int32_t position, std::int32_t sizeId,
                              std::int32_t size) {
            std::int64_t current = 0;
            if (!ReadInteger(sizeId, &current, panelId, holder, popup ? 0 : item.buttonId)) return false;
            const bool grows = size > current;
            HRESULT hr = set(grows ? positionId : sizeId, grows ? position : size);
            if (FAILED(hr)) return false;
            hr = set(grows ? sizeId : positionId, grows ? size : position);
            return !FAILED(hr);
        };
        if (!pair(top, item.rect.top, height, item.rect.bottom - item.rect.top + 1) ||
            !pair(left, item.rect.left, width, item.rect.right - item.rect.left + 1)) {
            failed = true;
            break;
        }
    }
    if (failed || !root) return;
    root->SetNameIfEmpty(MoveResizeCommandName(items, kind));
    const HRESULT result = m_viewController->ProcessCommand(root.get(), CViewController::kModeNormal);
    if (result != S_OK && result != S_FALSE) WarnFailure(result);
}

bool CPageViewController::VariantsDiffer(const VARIANT& a, const VARIANT& b)
{
    if (a.vt() == VT_NULL && b.vt() == VT_NULL) return false;
    if (a.vt() != b.vt()) return true;
    return a != b;
}

HRESULT CPageViewController::AddButtonSetValue(std::unique_ptr<CQ8Command>* root, std::int32_t propertyId,
                                               const VARIANT& value, std::int32_t panelId, std::int32_t pageId,
                                               std::int32_t buttonId)
{
    CQ7DocManager* documents = DocManager();
    if (!root || !documents) return E_INVALIDARG;
    VARIANT current;
    const HRESULT read = documents->GetProperty(propertyId, &current, panelId, pageId, buttonId, 0, -1, 0);
    if (read != S_OK) return read;
    if (current.IsEmpty() || !VariantsDiffer(current, value)) return S_OK;
    std::unique_ptr<CQ8Command> command;
    try {
        command = CCommandBuilder(CA_SetValue, CT_Button)
                      .Property(propertyId)
                      .Value(value)
                      .Panel(panelId)
                      .Page(pageId)
                      .Button(buttonId)
                      .Make();
    } catch (...) {
        TraceText("ERROR: Could not create command. Constructor threw exception");
        return E_FAIL;
    }
    return CCommandBuilder::Append(root, std::move(command));
}

HRESULT CPageViewController::AddPopupPageSetValue(std::unique_ptr<CQ8Command>* root, std::int32_t propertyId,
                                                  const VARIANT& value, std::int32_t panelId,
                                                  std::int32_t popupPageId)
{
    CQ7DocManager* documents = DocManager();
    if (!root || !documents) return E_INVALIDARG;
    VARIANT current;
    const HRESULT read = documents->GetProperty(propertyId, &current, panelId, popupPageId, 0, 0, -1, 0);
    if (read != S_OK) return read;
    if (current.IsEmpty() || !VariantsDiffer(current, value)) return S_OK;
    std::unique_ptr<CQ8Command> command;
    try {
        command = CCommandBuilder(CA_SetValue, CT_PopupPage)
                      .Property(propertyId)
                      .Value(value)
                      .Panel(panelId)
                      .Page(popupPageId)
                      .Make();
    } catch (...) {
        TraceText("ERROR: Could not create command. Constructor threw exception");
        return E_FAIL;
    }
    return CCommandBuilder::Append(root, std::move(command));
}

// ---- IPageViews ----------------------------------------------------------------------

bool CPageViewController::HasView(const CTargID& page) const { return DesignViewOfTarget(page) != nullptr; }

bool CPageViewController::IsPopupPageShown(const CTargID& page, std::int32_t popupPageId) const
{
    const CFGView* view = GetViewOfTarget(page);
    return view && popupPageId > 0 && view->IsPopupPageShown(popupPageId) != 0;
}

void CPageViewController::ShowExternalButtons(const CTargID& page, std::int32_t value)
{
    if (CFGView* view = GetViewOfTarget(page)) view->ShowExternalButtons(value);
}

HRESULT CPageViewController::SetDisplayState(const std::vector<CTargID>& targets, std::int32_t request,
                                             std::int32_t state)
{
    if (targets.empty()) return E_INVALIDARG;
    IDesignView* view = DesignViewOfTarget(targets.front());
    return view ? view->ChangeDisplayState(targets, request, state) : S_FALSE;
}

std::vector<IPageViews::ViewState> CPageViewController::GetViewsOfPanel(std::int32_t panelId) const
{
    std::vector<ViewState> out;
    for (IDesignView* view : DesignViewsOfPanel(panelId)) {
        if (!view) continue;
        ViewState state;
        state.page = PageTarget(panelId, view->PageID());
        const CFGExternalButtons* external = view->PageView().GetExternalButtons();
        state.hasExternalSet = external != nullptr;
        state.externalShown = external != nullptr && view->PageView().AreExternalButtonsShown() != 0;
        out.push_back(state);
    }
    return out;
}
