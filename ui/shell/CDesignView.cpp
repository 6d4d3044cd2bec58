/*
 * Ties the graphics view of one page to the document and its controllers. Window messages and
 * engine hooks turn item records into targets and pass them to the page view controller or,
 * through Request, to the view controller. The display-state calls instead read a state from the
 * document manager, file it in the button and queue its area for repainting. Service and
 * controller pointers may be null and are checked before use. OnDestroy cuts the link to the page
 * view controller, after which the hooks do nothing.
 */
#include "ui/shell/CDesignView.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/shell/CDVDropTarget.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>

namespace {


std::int32_t PageKindOf(std::int32_t pageId) { return CTargID::KindOfPageId(pageId); }

// View updates held for the life of the object.
class UpdateLock {
public:
    // Updates come back on in the destructor, so a loop left early or by an exception cannot leave
    // the view frozen.
    explicit UpdateLock(CFGView& view) : m_view(view) { CFGView::EnableUpdates(m_view, 0); }
    ~UpdateLock() { CFGView::EnableUpdates(m_view, 1); }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

private:
    CFGView& m_view;
};

}  // namespace

CDesignView::CDesignView(std::int32_t panelId, std::int32_t pageId, const Services& services,
                         const CDesignPreferences& preferences)
    : CFGView(panelId, pageId), m_panelId(panelId), m_services(services), m_preferences(preferences)
{
    m_dropTarget = std::make_unique<CDVDropTarget>(services.docManager, services.viewController);
    // The surround takes 0x00RRGGBB while the preference is a COLORREF, hence the conversion.
    SetSurroundColour(CDesignPreferences::ToRgb(preferences.gutterColor));
    SetGrid(preferences.gridVisible ? 1 : 0, preferences.gridStyle, preferences.gridSize,
            preferences.gridSnapTolerance, preferences.gridColor);
    SetSnapToGrid(preferences.snapToGrid ? 1 : 0);
    std::int32_t textType = 0;
    // When the lookup fails, for instance without a document manager, the text type set by the
    // base class stays. The call reads m_services, which the initializer list has already filled.
    if (GetTextRenderingType(panelId, &textType) == S_OK) SetTextType(textType);
}

CDesignView::~CDesignView() = default;

CTargID CDesignView::GetPageTarget() const { return CTargID(m_panelId, GetPageId(), 0); }

CTargID CDesignView::TargetOfItem(const FGItemRecord& item) const
{
    CTargID target(m_panelId, GetPageId(), 0);
    target.SetPageID(GetPageId(), PageKindOf(GetPageId()));
    // The level follows the innermost id. Owner 501 with button 3 gives the button level, owner
    // 501 with button 0 the holder level, and an item with neither id the level of the page's own
    // kind.
    if (item.buttonId > 0)
        target.SetLevel(CTargID::kLevelButton);
    else if (item.ownerId > 0)
        target.SetLevel(CTargID::kLevelHolder);
    else
        target.SetLevel(PageKindOf(GetPageId()));
    target.SetItemID(item.ownerId);
    target.SetButtonID(item.buttonId);
    return target;
}

std::vector<CTargID> CDesignView::GetSelectedTargets() const
{
    std::vector<FGItemRecord> items;
    GetSelectedItems(&items);
    std::vector<CTargID> targets;
    targets.reserve(items.size());
    for (const FGItemRecord& item : items) targets.push_back(TargetOfItem(item));
    return targets;
}

HRESULT CDesignView::GetTextRenderingType(std::int32_t panelId, std::int32_t* out) const
{
    // The lookup takes two steps: the panel gives the name of its panel type, and that type gives
    // the rendering type. *out is written only on full success, so a caller's default survives a
    // failure.
    if (panelId <= 0 || out == nullptr) return E_INVALIDARG;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_UNEXPECTED;
    VARIANT type;
    HRESULT hr = dm->GetProperty(kPropPanelPanelType, &type, panelId, 0, 0, 0, -1, 0);
    if (hr != S_OK) return hr;
    // The variant's type is checked before its value is read, as reading a BSTR from another type
    // would be meaningless. The same holds for the VT_I2 check below.
    if (type.vt() != VT_BSTR) return E_FAIL;
    const std::string name = type.bstrVal();
    VARIANT value;
    hr = dm->GetPanelTypeProperty(kPropPanelTypeTextRenderingType, &value, &name);
    if (hr != S_OK) return hr;
    if (value.vt() != VT_I2) return E_FAIL;
    *out = value.iVal();
    return S_OK;
}

HRESULT CDesignView::Request(std::int32_t hint, const std::vector<CTargID>& targets, std::int32_t value1,
                             std::int32_t value2)
{
    // Without a view controller there is nobody to carry out the request, so the caller gets
    // E_UNEXPECTED and nothing changes.
    if (m_services.viewController == nullptr) return E_UNEXPECTED;
    return m_services.viewController->ProcessRequest(hint, targets, value1, value2);
}

// ---- Window messages ----

void CDesignView::OnChar(std::uint32_t c, std::int32_t repeat)
{
    if (m_services.viewController == nullptr) return;
    const std::int32_t mode = CurrentPreferences().quickInputMode;
    // Codes below 33 are control characters and the space, so typing a space does not start quick
    // input. The upper bound keeps the code within one byte.
    if (mode == kQuickInputOff || c < 33 || c > 255) return;
    const auto character = static_cast<std::int32_t>(c);
    if (mode == kQuickInputText) {
        // The state selection request goes first, so that it has been handled by the time the edit
        // request arrives.
        Request(VC_HINT_CHANGE_STATE_SELECTIONS, {}, 0, 0);
        // This target carries no item, only the state text property in its extra tag. The typed
        // character and its repeat count travel as the two values.
        CTargID text;
        text.SetExtraTag(kPropStateText);
        Request(VC_HINT_EDIT_PROPERTY, {text}, character, repeat);
    } else if (mode == kQuickInputProperty) {
        // The empty target list names no property here, unlike the text mode, which asks for the
        // state text.
        Request(VC_HINT_EDIT_PROPERTY, {}, character, repeat);
    }
}

void CDesignView::OnLButtonDblClk()
{
    // One empty target with a zero tag is sent rather than an empty list, so the receiver does get
    // a target, but one that names no property.
    CTargID empty;
    empty.SetExtraTag(0);
    Request(VC_HINT_SELECT_PROPERTY, {empty}, 0, 0);
}

void CDesignView::OnRButtonDown()
{
    // A right press during a running gesture ends that gesture and does nothing more; it must not
    // change the selection too.
    if (IsTracking() != 0) {
        EndTracking();
        return;
    }
    // Starting from 0 means that a tool mode left unfilled does not match the selection tool, 2.
    std::int32_t tool = 0;
    GetToolMode(&tool);
    const std::uint32_t modifiers = GetHost() != nullptr ? GetHost()->Modifiers() : 0u;
    // A plain right click with the selection tool selects as a left click would.
    if (tool == 2 && (modifiers & (IFGViewHost::ModShift | IFGViewHost::ModCtrl)) == 0) {
        // Tracking ends straight after the borrowed left press, so the item is selected but no
        // drag stays running under the right button.
        OnLButtonDown();
        EndTracking();
    }
}

std::int32_t CDesignView::ContextMenuFor(bool shift, bool ctrl)
{
    // Shift and Ctrl held together count as neither, and give the design menu.
    if (shift && !ctrl) return kMenuLayout;
    if (ctrl && !shift) return kMenuUserItems;
    return kMenuDesign;
}

// ---- Buttons and popup pages ----

CFGButton* CDesignView::FindHeldButton(std::int32_t holderId, std::int32_t buttonId, CFGPopupPage** popup) const
{
    // The popup result is cleared first, so it stays null for page buttons, external buttons and
    // failed searches. A holder of 0 or less means the page, one from kExternalButtonsBase up the
    // external buttons, and one in between a popup page, whose buttons are found only while it is
    // shown.
    if (popup != nullptr) *popup = nullptr;
    if (holderId <= 0) return FindButton(buttonId);
    if (holderId >= CTargID::kExternalButtonsBase) return FindButtonAnywhere(holderId, buttonId);
    CFGPopupPage* shown = FindShownPopupPage(holderId);
    if (shown == nullptr) return nullptr;
    if (popup != nullptr) *popup = shown;
    return shown->FindButton(buttonId);
}

HRESULT CDesignView::ShowPopupPage(const CTargID& popupPage, const RECT& rect)
{
    if (m_services.docManager == nullptr) return E_UNEXPECTED;
    return CPageViewLoader::ShowPopupPage(*m_services.docManager, *this, popupPage, rect);
}

HRESULT CDesignView::ReloadButton(std::int32_t holderId, std::int32_t buttonId)
{
    if (buttonId <= 0) return E_INVALIDARG;
    if (m_services.docManager == nullptr) return E_UNEXPECTED;
    return CPageViewLoader::ReloadButton(*m_services.docManager, *this, holderId, buttonId);
}

HRESULT CDesignView::RemoveButton(std::int32_t buttonId)
{
    // The button is gone after the base call, so its old area has to come back from that call. It
    // is queued only on S_OK, when there is something to repaint.
    CFGRect removed;
    const HRESULT hr = CFGView::RemoveButton(buttonId, &removed);
    if (hr == S_OK) QueueInvalidRect(removed);
    return hr;
}

// ---- Display states ----

HRESULT CDesignView::SetDisplayState(std::int32_t holderId, std::int32_t buttonId, std::int32_t state)
{
    // States count from 1 to kMaxStates, and 0 is refused.
    if (buttonId <= 0 || state <= 0 || state > CFGButton::kMaxStates) return E_INVALIDARG;
    CFGPopupPage* popup = nullptr;
    CFGButton* button = FindHeldButton(holderId, buttonId, &popup);
    // A state that is already shown also gives E_INVALIDARG, so this result does not always mean a
    // bad id. The loops below ignore it.
    if (button == nullptr || button->DisplayedState() == state) return E_INVALIDARG;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_UNEXPECTED;
    // The view uses holder 0 for the page itself, but the document needs the real page id.
    const std::int32_t holder = holderId > 0 ? holderId : GetPageId();
    HRESULT hr = S_OK;
    auto item = CPageViewLoader::WriteState(*dm, m_panelId, holder, buttonId, state, &hr);
    if (!item) return hr;
    // The state is loaded into a fresh object before the button is touched, so a failed load
    // leaves the button showing its old state.
    auto loaded = std::make_unique<CFGButtonState>(m_panelId);
    hr = loaded->LoadFromDataModel(item.get());
    if (hr != S_OK) return hr;
    // The new state is filed under its number and shown; the states loaded
    // before stay filed under theirs, so that later edits of them find them.
    hr = button->AddState(std::move(loaded), state);
    if (hr != S_OK) return hr;
    button->SetDisplayState(state);
    CFGRect bounds;
    if (button->GetBoundingRect(&bounds) == S_OK) {
        // A button's bounds on a popup page are relative to that page. With the popup at left 100,
        // a button from 10 to 50 is repainted from 110 to 150.
        if (popup != nullptr) bounds = CFGRect(bounds.left + popup->left, bounds.top + popup->top, bounds.right + popup->left,
                            bounds.bottom + popup->top);
        QueueInvalidRect(bounds);
    }
    return S_OK;
}

HRESULT CDesignView::SetHolderDisplayState(std::int32_t holderId, std::int32_t state)
{
    // The ids are gathered first, so the button lists are not being walked while SetDisplayState
    // changes buttons. A popup page that is not shown yields no ids, and the call still returns
    // S_OK.
    std::vector<std::int32_t> ids;
    if (holderId <= 0) {
        for (CFGButton* button : PageButtons()) ids.push_back(button->GetButtonId());
        holderId = 0;
    } else if (CFGPopupPage* popup = FindShownPopupPage(holderId)) {
        for (CFGButton* button : popup->Buttons()) ids.push_back(button->GetButtonId());
    }
    // Results are ignored, so one button that cannot take the state does not stop the rest.
    for (std::int32_t id : ids) SetDisplayState(holderId, id, state);
    return S_OK;
}

HRESULT CDesignView::SetTargetsDisplayState(const std::vector<CTargID>& targets, std::int32_t state)
{
    // Updates are held over the whole loop, as one target may change many buttons.
    UpdateLock lock(*this);
    for (const CTargID& target : targets) {
        // A target list may span several pages; targets of other panels or pages are passed over.
        if (target.PanelID() != m_panelId || target.PageID() != GetPageId()) continue;
        if (target.ButtonID() > 0) {
            CFGPopupPage* popup = nullptr;
            if (FindHeldButton(target.ItemID(), target.ButtonID(), &popup) != nullptr)
                SetDisplayState(target.ItemID(), target.ButtonID(), state);
        } else {
            // A target without a button stands for its holder. For the page itself (item 0) the
            // popup pages shown on it follow too, while a popup target changes just its own
            // buttons.
            SetHolderDisplayState(target.ItemID(), state);
            if (target.ItemID() == 0)
                for (std::int32_t popupId : GetShownPopupPageIDs()) SetHolderDisplayState(popupId, state);
        }
    }
    return 0;
}

HRESULT CDesignView::StepDisplayState(const std::vector<CTargID>& targets, std::int32_t step)
{
    UpdateLock lock(*this);
    for (const CTargID& target : targets) {
        // Stepping needs a button to count from, so page and popup targets are skipped.
        if (target.PanelID() != m_panelId || target.PageID() != GetPageId() || target.ButtonID() <= 0) continue;
        CFGButton* button = FindHeldButton(target.ItemID(), target.ButtonID(), nullptr);
        if (button == nullptr) continue;
        // Only the sign of step counts: a step of 5 from state 2 shows state 3. There is no
        // wrapping, so state 1 stays on a step back and kMaxStates on a step forward.
        const std::int32_t shown = button->DisplayedState();
        if (step > 0 && shown < CFGButton::kMaxStates)
            SetDisplayState(target.ItemID(), target.ButtonID(), shown + 1);
        else if (step < 0 && shown > 1)
            SetDisplayState(target.ItemID(), target.ButtonID(), shown - 1);
    }
    return 0;
}

HRESULT CDesignView::LoadExternalButtons(bool show)
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_UNEXPECTED;
    VARIANT_BOOL has = VARIANT_FALSE;
    // S_FALSE tells a panel without external buttons from a real failure. A failed query ends here
    // as well.
    if (dm->HasExternalButtons(m_panelId, &has) != S_OK || has != VARIANT_TRUE) return S_FALSE;
    const std::int32_t pageId = GetPageId();
    // External buttons are filed under the page id raised by kExternalButtonsBase, so page 3 reads
    // from base + 3. An id already in that range is used unchanged.
    const std::int32_t holder = pageId >= CTargID::kExternalButtonsBase ? pageId : pageId + CTargID::kExternalButtonsBase;
    CQ7DataModelItem item(kPropPagePage);
    HRESULT hr = dm->WriteObjectData(&item, m_panelId, holder, 0, 0);
    if (hr != S_OK) return hr;
    // The writer fills the set item or hangs one under it.
    CQ7DataModelItem* set = &item;
    if (item.ChildCount() > 0 && item.ChildAt(0)->PropertyId() == kPropPagePage) set = item.ChildAt(0);
    auto external = std::make_unique<CFGExternalButtons>(m_panelId, holder, this);
    hr = external->LoadFromDataModel(set);
    if (FAILED(hr)) return hr;
    // A zero return means the view did not take the set, so nothing is shown.
    if (SetExternalButtons(external) == 0) return E_FAIL;
    if (show) ShowExternalButtons(1);
    return S_OK;
}

void CDesignView::OnDestroy()
{
    // DestroyFrame calls this ahead of the window's own end, so a second call must do nothing.
    if (m_destroyedOnce) return;
    m_destroyedOnce = true;
    if (m_pageViewController != nullptr) {
        CPageViewController* controller = m_pageViewController;
        // The member is cleared before the controller is told, so hooks that fire during
        // UnregisterView find null and do not call back into it.
        m_pageViewController = nullptr;
        controller->UnregisterView(m_panelId, GetPageId());
        // The main window hears that a page window went.
        if (m_destroyed) m_destroyed();
    }
}

// ---- IDesignView ----

void CDesignView::RepaintWindow()
{
    // A view without a frame ignores this call and the frame calls that follow.
    if (m_frame != nullptr) m_frame->RepaintWindow();
}

void CDesignView::SetFrameTitle(const std::string& panelPart, const std::string& pagePart)
{
    if (m_frame != nullptr) m_frame->SetFrameTitle(panelPart, pagePart);
}

void CDesignView::SetFramePageSize(std::int32_t width, std::int32_t height)
{
    if (m_frame != nullptr) m_frame->SetFramePageSize(width, height);
}

void CDesignView::ActivateFrame()
{
    if (m_frame != nullptr) m_frame->ActivateFrame();
}

void CDesignView::DestroyFrame()
{
    // The controller forgets the view now; the window follows.
    OnDestroy();
    if (m_frame != nullptr) m_frame->DestroyFrameLater();
}

HRESULT CDesignView::ChangeDisplayState(const std::vector<CTargID>& targets, std::int32_t request, std::int32_t state)
{
    // The state argument matters only for VC_HINT_SET_DISPLAY_STATE; the other requests work out
    // the state themselves. An unknown request is refused.
    switch (request) {
    case VC_HINT_RESET_DISPLAY: return ResetDisplay(targets);
    case VC_HINT_DISPLAY_PREV_STATE: return DisplayPreviousState(targets);
    case VC_HINT_DISPLAY_NEXT_STATE: return DisplayNextState(targets);
    case VC_HINT_SET_DISPLAY_STATE: return SetTargetsDisplayState(targets, state);
    default: return E_INVALIDARG;
    }
}

// ---- Activation and focus ----

void CDesignView::ActivateView()
{
    // A closing view must not make itself the active page again, hence the m_closing check, which
    // focus changes need too.
    if (!m_closing && m_pageViewController != nullptr) m_pageViewController->ActivatePageView(m_panelId, GetPageId());
}

void CDesignView::OnSetFocus()
{
    if (!m_closing && m_pageViewController != nullptr) m_pageViewController->OnViewFocused(m_panelId, GetPageId());
}

// ---- Engine hooks ----

void CDesignView::OnGestureEnd()
{
    // Ending a gesture makes this page the active one, even if the focus did not move.
    if (m_pageViewController != nullptr) m_pageViewController->ActivatePageView(m_panelId, GetPageId());
}

void CDesignView::OnMousePosition(std::int32_t x, std::int32_t y)
{
    if (m_pageViewController != nullptr) m_pageViewController->OnMousePosition(m_panelId, GetPageId(), x, y);
}

void CDesignView::OnHoverItem(const FGItemRecord& item)
{
    // An item on a popup page is reported under the popup's id; one lying directly on the page has
    // owner 0 and is reported under the page id.
    if (m_pageViewController != nullptr)
        m_pageViewController->OnMouseOverItem(m_panelId, item.ownerId > 0 ? item.ownerId : GetPageId(), item.buttonId);
}

namespace {

// A drawn rectangle (inclusive corners) as one with exclusive right and bottom.
RECT Exclusive(const CFGRect& r) { return RECT{r.left, r.top, r.right + 1, r.bottom + 1}; }

}  // namespace

// The drawn corners are inclusive, so a rectangle from 10 to 19 is passed on with right 20, which
// keeps its width of 10.
void CDesignView::OnDrawButtonRect(const CFGRect& rect)
{
    if (m_pageViewController != nullptr)
        m_pageViewController->CreateButtonFromRect(CPageViewController::PageTarget(m_panelId, GetPageId()),
                                                   Exclusive(rect));
}

void CDesignView::OnDrawPopupRect(const CFGRect& rect)
{
    // Popup pages are drawn only on pages.
    if (m_pageViewController != nullptr && GetPageId() <= 500)
        m_pageViewController->CreatePopupPageFromRect(CPageViewController::PageTarget(m_panelId, GetPageId()),
                                                      Exclusive(rect));
}

// The popup's id takes the page's place in the target, so the button is created on the popup page
// and not on the page beneath it.
void CDesignView::OnDrawPopupButtonRect(std::int32_t popupId, const CFGRect& rect)
{
    if (m_pageViewController != nullptr)
        m_pageViewController->CreateButtonFromRect(CPageViewController::PageTarget(m_panelId, popupId), Exclusive(rect));
}

void CDesignView::OnSelectionChanged(const std::vector<FGItemRecord>& items, std::int32_t add)
{
    if (m_pageViewController == nullptr) return;
    // An empty list holds no item from which to tell the page, so clearing is reported by its own
    // call with the panel and page ids.
    if (items.empty()) {
        m_pageViewController->OnSelectionCleared(m_panelId, GetPageId());
        return;
    }
    std::vector<CTargID> targets;
    for (const FGItemRecord& item : items) targets.push_back(TargetOfItem(item));
    // The add flag tells the controller whether these items join the selection or replace it.
    m_pageViewController->OnItemsSelected(targets, add != 0);
}

void CDesignView::OnDeselectItems(const std::vector<FGItemRecord>& items)
{
    if (m_pageViewController == nullptr) return;
    std::vector<CTargID> targets;
    for (const FGItemRecord& item : items) targets.push_back(TargetOfItem(item));
    m_pageViewController->OnItemsDeselected(targets);
}

void CDesignView::OnItemsMoved(const std::vector<FGItemRecord>& items, std::int32_t kind)
{
    // The records go on unconverted, unlike in the selection hooks, with the panel and page given
    // beside them. The document is not changed here; that is left to the controller.
    if (m_pageViewController != nullptr) m_pageViewController->MoveResizeItems(m_panelId, GetPageId(), items, kind);
}
