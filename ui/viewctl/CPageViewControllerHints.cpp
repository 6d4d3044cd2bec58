// The hints with target lists, and the reloads of buttons, states and whole
// pages from the model.
#include "model/core/PropertyIds.h"
#include "ui/viewctl/CPageViewController.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CVCActiveViewList.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/IPageFrameFactory.h"
#include "ui/viewctl/IViewPreferences.h"
#include "ui/viewctl/ViewHints.h"

namespace {


// Locks the views' redrawing for a scope; the queued redraws of the view run
// when the last lock goes.
class CUpdateLock {
public:
    explicit CUpdateLock(CFGView& view) : m_view(view) { CFGView::EnableUpdates(m_view, 0); }
    ~CUpdateLock() { CFGView::EnableUpdates(m_view, 1); }
    // A copy would enable the view's updates a second time for a single disable, so the lock can't
    // be copied.
    CUpdateLock(const CUpdateLock&) = delete;
    CUpdateLock& operator=(const CUpdateLock&) = delete;

private:
    CFGView& m_view;
};

// Moves a rectangle without changing its size. ReloadButtonStates uses it to turn bounds inside a
// popup into view coordinates: (10, 20, 50, 40) in a popup at 100, 200 becomes (110, 220, 150,
// 240).
CFGRect Offset(const CFGRect& r, std::int32_t dx, std::int32_t dy)
{
    return CFGRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

}  // namespace

// ---- reloading ------------------------------------------------------------------------

HRESULT CPageViewController::ReloadButtonStates(IDesignView& view, std::int32_t panelId, std::int32_t holderId,
                                                std::int32_t buttonId, bool popupMode)
{
    // A buttonId of 0 reloads the holder's own state 1; any other id reloads the states of that
    // button. In popupMode the holder is a popup that must be shown in the view, otherwise the
    // button is looked up on the view's page. S_FALSE means the popup or button isn't there, which
    // ReloadPage doesn't treat as a failure.
    CQ7DocManager* documents = DocManager();
    if (!documents) return E_UNEXPECTED;
    CFGView& fg = view.PageView();
    CUpdateLock lock(fg);
    HRESULT result = S_OK;
    if (buttonId != 0) {
        CFGPopupPage* popup = popupMode ? fg.FindShownPopupPage(holderId) : nullptr;
        CFGButton* button = popupMode ? (popup ? popup->FindButton(buttonId) : nullptr) : fg.FindButton(buttonId);
        if (!button) return S_FALSE;
        CFGRect before;
        button->GetBoundingRect(&before);
        // A popup's button reports its bounds relative to the popup, while the invalid queue works
        // in view coordinates.
        if (popup) before = Offset(before, popup->left, popup->top);
        // A button that reports no displayed state (0 or less) is treated as showing state 1.
        const std::int32_t shown = button->DisplayedState() > 0 ? button->DisplayedState() : 1;
        // When the model delivers no state, the button keeps the one it has and result carries the
        // code from the model. Otherwise the result of the load replaces it.
        if (auto item = CPageViewLoader::WriteState(*documents, panelId, holderId, buttonId, shown, &result)) {
            result = CPageViewLoader::LoadStateInto(*button, panelId, item.get(), shown);
            button->SetDisplayState(shown);
        }
        CFGButtonState* second = nullptr;
        // State 2 is refreshed as well, but only if the button already holds one and it wasn't
        // just loaded as the displayed state. With state 3 displayed, for example, states 3 and 2
        // are reloaded and state 1 is left alone.
        if (shown != 2 && button->GetState(2, &second) == S_OK && second) {
            HRESULT secondResult = S_OK;
            if (auto item = CPageViewLoader::WriteState(*documents, panelId, holderId, buttonId, 2, &secondResult))
                secondResult = CPageViewLoader::LoadStateInto(*button, panelId, item.get(), 2);
            // The first code other than S_OK is kept, so a problem with the displayed state isn't
            // hidden by a good state 2.
            if (result == S_OK) result = secondResult;
        }
        fg.QueueInvalidRect(before);
        return result;
    }
    // The holder's own state 1.
    auto item = CPageViewLoader::WriteState(*documents, panelId, holderId, 0, 1, &result);
    if (!popupMode) {
        // An open page reloads its state inside the view itself, so nothing is queued here; the
        // popup branch below has to queue its own area.
        if (item) result = fg.ReloadPageState(item.get());
        return result;
    }
    CFGPopupPage* popup = fg.FindShownPopupPage(holderId);
    if (!popup) return S_FALSE;
    if (item) {
        result = popup->ReloadState(item.get());
        popup->SetDirty(1);
    }
    CFGRect bounds;
    popup->GetBoundingRect(&bounds);
    fg.QueueInvalidRect(bounds);
    fg.ProcessInvalidQueue();
    return result;
}

HRESULT CPageViewController::ReloadButton(IDesignView& view, std::int32_t panelId, std::int32_t pageId,
                                          std::int32_t buttonId)
{
    // Reloads the data of a button that sits directly on the view's page, without its states:
    // WriteButtonData strips them, and ReloadButtonStates handles them separately. A button in a
    // popup isn't found here and gives S_FALSE.
    CQ7DocManager* documents = DocManager();
    CFGView& fg = view.PageView();
    CFGButton* button = buttonId != 0 ? fg.FindButton(buttonId) : nullptr;
    if (!documents || !button) return S_FALSE;
    CUpdateLock lock(fg);
    CFGRect before, after, both;
    button->GetBoundingRect(&before);
    std::unique_ptr<CQ7DataModelItem> item = CPageViewLoader::WriteButtonData(*documents, panelId, pageId, buttonId);
    const HRESULT result = item ? button->LoadFromDataModel(item.get()) : E_FAIL;
    button->GetBoundingRect(&after);
    // New data can move or resize the button, so the old and the new area are both redrawn. A
    // button that goes from x 10..50 to x 30..90 queues 10..90; with the new bounds alone, its
    // left edge would stay on screen.
    both.Union(before, after);
    fg.QueueInvalidRect(both);
    return result;
}

HRESULT CPageViewController::ReloadPage(IDesignView& view, std::int32_t panelId, std::int32_t pageId)
{
    // Reloads the page's own state and its buttons while keeping what the user sees: selection and
    // shown popups are recorded first, the popups are hidden during the reload, then popups and
    // selection are put back in that order.
    if (!m_viewController) return E_UNEXPECTED;
    CFGView& fg = view.PageView();
    CUpdateLock lock(fg);
    const CTargID page = PageTarget(panelId, pageId);
    // Both lists must be read before the first request below, since hiding popups and reloading
    // change what they describe.
    const std::vector<CTargID> selected = SelectedTargets(panelId, pageId, fg);
    const std::vector<std::int32_t> shownPopups = fg.GetShownPopupPageIDs();
    CTargID holder = page;
    holder.SetLevel(CTargID::kLevelHolder);
    if (!shownPopups.empty()) Request(VC_HINT_HIDE_POPUPS, {holder});
    const HRESULT reloaded = ReloadButtonStates(view, panelId, pageId, 0, false);
    // S_FALSE passes this test too, so the buttons are still reloaded when the page has no new
    // state to load. After a real failure they are skipped, but popups and selection are restored
    // all the same.
    if (SUCCEEDED(reloaded)) {
        for (CVCPageItem* item : m_viewController->GetPageItems(page, false, false)) {
            // Entries inside another holder and entries that aren't buttons are left out; only
            // buttons directly on the page are reloaded. Their results are dropped, so the return
            // value speaks for the page's own state alone.
            if (!item || item->holderId != 0 || item->buttonId <= 0) continue;
            ReloadButtonStates(view, panelId, pageId, item->buttonId, false);
            ReloadButton(view, panelId, pageId, item->buttonId);
        }
    }
    if (!shownPopups.empty()) {
        std::vector<CTargID> popups;
        for (std::int32_t id : shownPopups) popups.push_back(PageTarget(panelId, id));
        // The panel and page ids travel along as the two numbers from which ShowPopupsOnPage takes
        // the page, so it doesn't depend on which page is indicated at that moment.
        Request(VC_HINT_SHOW_POPUPS, popups, panelId, pageId);
    }
    // Whatever is selected after the reload is removed first, so that the remembered selection
    // replaces it instead of adding to it.
    const std::vector<CTargID> now = SelectedTargets(panelId, pageId, fg);
    if (!now.empty()) Request(VC_HINT_REMOVE_SELECTIONS, now);
    if (!selected.empty()) Request(VC_HINT_ADD_SELECTIONS, selected);
    return reloaded;
}

void CPageViewController::AddButtonToView(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                          bool* added, RECT* rect)
{
    // The outputs are reset before any check, so each early return leaves "not added" and an empty
    // rectangle.
    if (added) *added = false;
    if (rect) *rect = RECT{};
    CQ7DocManager* documents = DocManager();
    CFGView* view = GetView(panelId, pageId);
    if (!documents || !view) return;
    std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WriteButton(*documents, panelId, pageId, buttonId);
    if (!tree || view->AddButton(tree.get(), buttonId, 0) != S_OK) return;
    if (added) *added = true;
    RECT bounds{};
    // The button counts as added even if its rectangle can't be read; rect then stays empty.
    if (view->GetButtonRect(buttonId, &bounds) == S_OK && rect) *rect = bounds;
}

void CPageViewController::AddButtonToPopupInView(IDesignView& view, std::int32_t panelId, std::int32_t popupPageId,
                                                 std::int32_t buttonId, bool* added, RECT* rect)
{
    if (added) *added = false;
    if (rect) *rect = RECT{};
    CQ7DocManager* documents = DocManager();
    CFGView& fg = view.PageView();
    // The button can only go into a popup that is shown in this view at the moment; otherwise
    // nothing is added.
    CFGPopupPage* popup = fg.FindShownPopupPage(popupPageId);
    if (!documents || !popup) return;
    std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WriteButton(*documents, panelId, popupPageId, buttonId);
    // Besides the result code, the popup itself is asked for the button, so added is set only when
    // the button can really be found there.
    if (!tree || fg.AddPopupPageButton(popupPageId, tree.get(), buttonId, 0) != S_OK || !popup->FindButton(buttonId))
        return;
    if (added) *added = true;
    RECT bounds{};
    if (fg.GetItemRect(popupPageId, buttonId, &bounds) == S_OK && rect) *rect = bounds;
}

void CPageViewController::RemoveButtonFromView(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId)
{
    IDesignView* view = GetDesignView(panelId, pageId);
    if (!view) return;
    CFGRect removed;
    view->PageView().RemoveButton(buttonId, &removed);
    ActivateFrame(view);
}

// Collects one bounding rectangle per page. The key is reduced to panel and page, so rectangles of
// different buttons on one page end up in the same entry: (10, 10, 50, 50) and (40, 0, 80, 30)
// give (10, 0, 80, 50). Targets without a page id are ignored.
void CPageViewController::AccumulateDirtyRect(const CTargID& target, const RECT& rect, std::map<CTargID, RECT>* map)
{
    if (!map || target.PageID() <= 0) return;
    const CTargID key = PageTarget(target.PanelID(), target.PageID());
    auto found = map->find(key);
    if (found == map->end()) {
        map->emplace(key, rect);
        return;
    }
    RECT& r = found->second;
    // Empty rectangles must stay out of the union. Merging (0, 0, 0, 0) with (100, 100, 150, 120)
    // by minimum and maximum would give (0, 0, 150, 120) and so redraw everything from the origin
    // on.
    const bool emptyOld = r.left >= r.right || r.top >= r.bottom;
    const bool emptyNew = rect.left >= rect.right || rect.top >= rect.bottom;
    if (emptyNew) return;
    if (emptyOld) {
        r = rect;
        return;
    }
    r = RECT{std::min(r.left, rect.left), std::min(r.top, rect.top), std::max(r.right, rect.right),
             std::max(r.bottom, rect.bottom)};
}

void CPageViewController::RedrawWhole(IDesignView& view)
{
    view.PageView().RedrawAll();
    view.RepaintWindow();
}

// ---- hints with target lists ------------------------------------------------------------

void CPageViewController::OnHintTargets(CViewControllerObservable* observable, std::int32_t hint,
                                        const std::vector<CTargID>* targets, std::int32_t first, std::int32_t second)
{
    (void)observable;
    static const std::vector<CTargID> kNone;
    // A missing list is handled as an empty one, so the cases below can loop or test for empty
    // without a null check. The static vector keeps the reference valid.
    const std::vector<CTargID>& list = targets ? *targets : kNone;
    switch (hint) {
    case VC_HINT_UPDATE_PANEL:
        if (!m_activeViews) return;
        for (const CTargID& target : list) {
            if (target.PanelID() <= 0) continue;
            // A panel can have several open views, so each one reloads the state of the page it
            // shows, not of a page named in the target.
            for (IDesignView* view : DesignViewsOfPanel(target.PanelID())) {
                if (!view) continue;
                ReloadButtonStates(*view, target.PanelID(), view->PageID(), 0, false);
                view->PageView().RedrawAll();
            }
        }
        return;
    case VC_HINT_UPDATE_PAGE:
        if (!m_activeViews) return;
        for (const CTargID& target : list) {
            IDesignView* view = DesignViewOfTarget(target);
            if (!view) continue;
            ReloadButtonStates(*view, target.PanelID(), view->PageID(), 0, false);
            view->PageView().RedrawAll();
        }
        return;
    case VC_HINT_SHOW_PAGE:
        for (const CTargID& target : list) {
            if (target.PanelID() <= 0 || target.PageID() <= 0) continue;
            if (IDesignView* view = DesignViewOfTarget(target)) {
                // A page that is already open is brought to the front, never opened a second time.
                // If its window is disabled, it's left as it is.
                if (view->IsWindowEnabled()) ActivateFrame(view);
            } else {
                OpenPageView(PageTarget(target.PanelID(), target.PageID()), first != 0);
            }
        }
        return;
    case VC_HINT_CLOSE_PAGE:
        // Only the first target is closed; further entries in the list have no effect.
        if (!list.empty()) CloseViewFrame(DesignViewOfTarget(list.front()));
        return;
    case VC_HINT_SELECTION_CHANGE:
    case VC_HINT_EDITFOCUS_CHANGE:
        // The address of list is passed instead of targets, so UpdateDisplayFlags gets an empty
        // list here, not a null pointer, when the hint came without targets.
        UpdateDisplayFlags(&list);
        return;
    case VC_HINT_ACTIVATE_PAGE:
        if (!list.empty())
            if (IDesignView* view = DesignViewOfTarget(list.front()); view && view->IsWindowEnabled())
                ActivateFrame(view);
        return;
    case VC_HINT_PAGES_CLOSING:
        for (const CTargID& target : list)
            if (IDesignView* view = DesignViewOfTarget(target)) view->SetClosing();
        return;
    case VC_HINT_EDITMODE_CHANGE:
        for (auto& [key, view] : m_views)
            if (view) view->PageView().SetToolMode(m_viewController ? m_viewController->GetEditMode() : 2);
        return;
    case VC_HINT_DISPLAY_SETTINGS_CHANGE:
        ApplyDisplaySettings();
        return;
    case VC_HINT_SHOW_POPUPS:
        ShowPopupsOnPage(list, first, second);
        return;
    case VC_HINT_HIDE_POPUPS:
        HidePopupsOnPage(list);
        return;
    default:
        return;
    }
}

// Brings the selection flags in the view into line with the view controller's entries. The value 2
// marks a selected item, 4 one with edit focus, and 1 stands alone for neither. The first target
// decides which view is updated and the flags of the whole list are written there, so a list
// should hold targets of one page.
void CPageViewController::UpdateDisplayFlags(const std::vector<CTargID>* targets)
{
    if (!m_viewController) return;
    const CTargID page = targets && !targets->empty() ? targets->front() : m_viewController->GetSelectionPage();
    if (page.PanelID() < 1 || page.PageID() < 1) return;
    IDesignView* view = DesignViewOfTarget(page);
    if (!view || !view->IsWindowEnabled() || !targets) return;
    CFGView& fg = view->PageView();
    CUpdateLock lock(fg);
    for (const CTargID& target : *targets) {
        if (target.Level() != CTargID::kLevelHolder && target.Level() != CTargID::kLevelButton) continue;
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* info = nullptr;
        if (m_viewController->FindPageInfo(target, &panel, &info) != S_OK || !info) continue;
        const CVCPageItem* entry = info->FindItem(target.ItemID(), target.ButtonID());
        if (!entry) continue;
        const std::uint32_t old = fg.GetSelectionFlags(target.ItemID(), target.ButtonID());
        std::uint32_t flags = old;
        if (entry->selected) {
            // Setting a mark clears the value 1. An item with flags 1 that becomes selected gets
            // 2, and with edit focus as well 6; losing the selection leaves 4.
            if (!(flags & 2u)) flags = (flags | 2u) & ~1u;
        } else if (flags & 2u) {
            flags &= ~2u;
        }
        if (entry->editFocus) {
            if (!(flags & 4u)) flags = (flags | 4u) & ~1u;
        } else if (flags & 4u) {
            flags &= ~4u;
        }
        if (flags == old) continue;
        // When the last mark goes, 0 is written as 1, the value for an unmarked item.
        fg.SetSelectionFlags(target.ItemID(), target.ButtonID(), flags == 0 ? 1u : flags);
    }
}

void CPageViewController::ShowPopupsOnPage(const std::vector<CTargID>& targets, std::int32_t first,
                                           std::int32_t second)
{
    CTargID page;
    // The two numbers name the page if both are usable; otherwise the page comes from what the
    // view controller indicates. If neither yields a target of kind page, nothing is shown.
    if (first != 0 && second > 0) page = PageTarget(first, second);
    else if (m_viewController) page = m_viewController->GetIndicated(0);
    if (page.PageKind() != CTargID::kKindPage) return;
    IDesignView* view = DesignViewOfTarget(page);
    if (!view || !view->IsWindowEnabled()) return;
    CUpdateLock lock(view->PageView());
    std::int64_t left = 0, top = 0, width = 0, height = 0;
    for (const CTargID& target : targets) {
        const std::int32_t panelId = target.PanelID(), popupId = target.PageID();
        ReadInteger(kPropPageLeft, &left, panelId, popupId);
        ReadInteger(kPropPageTop, &top, panelId, popupId);
        ReadInteger(kPropPageWidth, &width, panelId, popupId);
        ReadInteger(kPropPageHeight, &height, panelId, popupId);
        // The model stores position and size, the view wants edges: left 100 and width 300 give a
        // right edge of 400.
        const RECT rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        static_cast<std::int32_t>(left + width), static_cast<std::int32_t>(top + height)};
        view->ShowPopupPage(PageTarget(panelId, popupId), rect);
    }
}

void CPageViewController::HidePopupsOnPage(const std::vector<CTargID>& targets)
{
    IDesignView* view = nullptr;
    // The first target with an open view decides the view, and the whole list is then applied to
    // it.
    for (const CTargID& target : targets)
        if ((view = DesignViewOfTarget(target))) break;
    if (!view) return;
    CFGView& fg = view->PageView();
    for (const CTargID& target : targets) {
        // The popup id is taken from the item part of the target here, whereas ShowPopupsOnPage
        // takes it from the page part. Callers have to build their targets accordingly.
        const std::int32_t popupId = target.ItemID();
        if (!fg.IsPopupPageShown(popupId)) continue;
        CUpdateLock lock(fg);
        if (popupId < 1) fg.HideAllPopupPages();
        else fg.HidePopupPage(popupId);
    }
}

// Hands the current preferences to each open view and redraws only those where something visible
// changed. The wait cursor begun here is ended on the last line, so an early return in between
// would leave it on.
void CPageViewController::ApplyDisplaySettings()
{
    if (m_services.frames) m_services.frames->BeginWaitCursor();
    const std::int32_t showCodes = ShowFunctionCodes() ? 1 : 0;
    const CViewDisplaySettings settings =
        m_services.preferences ? m_services.preferences->ReadDisplaySettings() : CViewDisplaySettings();
    // COLORREF 0x00BBGGRR to the view's 0xRRGGBB.
    const std::uint32_t c = settings.gutterColour;
    // Swaps the red and blue bytes, keeps green and drops the top byte: 0x00112233 becomes
    // 0x332211. The comparison with GetSurroundColour below needs the view's byte order, or it
    // would find a change each time for most colours.
    const std::uint32_t gutter = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    for (auto& [key, view] : m_views) {
        if (!view) continue;
        CFGView& fg = view->PageView();
        bool changed = false;
        if (fg.GetShowButtonInfo() != showCodes) {
            fg.SetShowButtonInfo(showCodes);
            changed = true;
        }
        if (fg.GetSurroundColour() != gutter) {
            fg.SetSurroundColour(gutter);
            changed = true;
        }
        // The snapping tolerance alone never counts as a visible change.
        if (fg.SetGrid(settings.gridVisible, settings.gridStyle, settings.gridSize, settings.gridSnapTolerance,
                       settings.gridColour))
            changed = true;
        // Snapping affects how items are placed, not what is drawn, so it doesn't set changed.
        fg.SetSnapToGrid(settings.snapToGrid);
        if (fg.SetCheckerboard(settings.checkerboardSize, settings.checkerboardBackground,
                               settings.checkerboardForeground))
            changed = true;
        // One redraw covers all the settings that changed in this view.
        if (changed) fg.RedrawAll();
    }
    if (m_services.frames) m_services.frames->EndWaitCursor();
}
