// The view controller's records of open panels and pages, their items, and
// the selection, indicated and selected-state lists derived from them.
#include "model/core/PropertyIds.h"
#include "ui/viewctl/CViewController.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/core/ModelTrace.h"
#include "ui/viewctl/IPageViews.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>

namespace {

// Order matters here: AddPanelInfo hands out the first entry no recorded panel uses, and once all
// are in use it steps through the table in this order.
constexpr std::int32_t kIconTable[] = {21, 23, 26, 22, 25, 28, 24, 20, 27};

// The page-level target of a page or popup page id.
CTargID PageLevel(std::int32_t panelId, std::int32_t pageId)
{
    CTargID t(panelId, pageId, 0);
    return t;
}

}  // namespace

// Asks the document manager, not m_panels, so the answer does not depend on whether the view
// controller has a record for the panel. Without a document manager no panel counts as open.
bool CViewController::IsPanelOpenInModel(std::int32_t panelId) const
{
    IDocumentPanel* panel = nullptr;
    return m_documentManager && m_documentManager->FindPanel(panelId, &panel) == S_OK;
}

// Reads the job name from the model and picks an icon before it touches m_panels, so a failed read
// leaves the records as they were. A call for an id that already has a record replaces that
// record, and pointers FindPanelInfo gave out for it must not be used afterwards.
bool CViewController::AddPanelInfo(std::int32_t panelId)
{
    if (panelId == 0 || !m_documentManager) return false;
    VARIANT jobName;
    if (m_documentManager->GetProperty(kPropPanelJobName, &jobName, panelId, 0, 0, 0, -1, 0) != S_OK) return false;
    std::int32_t icon = 0;
    bool chosen = false;
    // The first free entry wins: with 21 and 23 taken, the new panel gets 26. A panel that is
    // added again still counts its old icon as used, because its record is replaced further down.
    for (std::int32_t candidate : kIconTable) {
        const bool used = std::any_of(m_panels.begin(), m_panels.end(),
                                      [&](const auto& entry) { return entry.second->Icon() == candidate; });
        if (!used) {
            icon = candidate;
            chosen = true;
            break;
        }
    }
    if (!chosen) {
        icon = CVCPanelInfo::kDefaultIcon;
        if (!m_panels.empty()) {
            // With every icon in use, the new one follows that of the last entry in m_panels:
            // after 20 comes 27, and after 27 the table wraps round to 21. If that last icon is
            // not in the table, the default icon stays.
            const std::int32_t last = m_panels.rbegin()->second->Icon();
            const auto* at = std::find(std::begin(kIconTable), std::end(kIconTable), last);
            if (at != std::end(kIconTable)) icon = (at + 1 == std::end(kIconTable)) ? kIconTable[0] : *(at + 1);
        }
    }
    // A job name that does not read as a string is stored as an empty name; the panel is still
    // recorded.
    m_panels[panelId] = std::make_unique<CVCPanelInfo>(
        panelId, jobName.vt() == VT_BSTR ? jobName.bstrVal() : std::string(), icon);
    return true;
}

// The pointer is borrowed: the record belongs to m_panels. Null means the panel has no record
// here, even if the model has the panel open.
CVCPanelInfo* CViewController::FindPanelInfo(std::int32_t panelId) const
{
    auto found = m_panels.find(panelId);
    return found == m_panels.end() ? nullptr : found->second.get();
}

// Stricter than FindPageInfo: the target must itself be marked as a page or popup page. The record
// is then looked up by the kind that follows from the page id, not by the kind the target carries.
bool CViewController::IsPageOpen(const CTargID& target) const
{
    if (target.PanelID() <= 0 || target.PageID() <= 0) return false;
    if (target.PageKind() != CTargID::kKindPage && target.PageKind() != CTargID::kKindPopupPage) return false;
    const CVCPanelInfo* panel = FindPanelInfo(target.PanelID());
    return panel && panel->FindPageInfo(target.PageID(), CTargID::KindOfPageId(target.PageID()));
}

// Both outputs are optional and are set to null first, so after a failure neither holds an old
// pointer. They are filled together, once panel and page are both found; the records stay owned by
// the view controller.
HRESULT CViewController::FindPageInfo(const CTargID& target, CVCPanelInfo** panel, CVCPageInfo** page) const
{
    if (panel) *panel = nullptr;
    if (page) *page = nullptr;
    if (target.PanelID() <= 0 || target.PageID() <= 0) return E_INVALIDARG;
    CVCPanelInfo* p = FindPanelInfo(target.PanelID());
    if (!p) return E_INVALIDARG;
    CVCPageInfo* g = p->FindPageInfo(target.PageID(), CTargID::KindOfPageId(target.PageID()));
    if (!g) return E_INVALIDARG;
    if (panel) *panel = p;
    if (page) *page = g;
    return S_OK;
}

// Looks at the pages within the panels: a recorded panel with no open page does not count.
bool CViewController::HasOpenPages() const
{
    return std::any_of(m_panels.begin(), m_panels.end(), [](const auto& e) { return e.second->HasOpenPages(); });
}

std::vector<std::int32_t> CViewController::GetOpenPanelIDs() const
{
    std::vector<std::int32_t> ids;
    for (const auto& [id, panel] : m_panels) ids.push_back(id);
    return ids;
}

std::int32_t CViewController::GetPanelIconIndex(std::int32_t panelId) const
{
    const CVCPanelInfo* panel = FindPanelInfo(panelId);
    return panel ? panel->Icon() : CVCPanelInfo::kDefaultIcon;
}

// When the page views service exists its answer decides, whatever the record says. The record's
// list of shown popup pages is the fallback without that service.
bool CViewController::PageShowsPopup(const CVCPageInfo& page, std::int32_t popupPageId) const
{
    if (m_services.pageViews) return m_services.pageViews->IsPopupPageShown(page.PageTarget(), popupPageId);
    const auto& shown = page.ShownPopupPages();
    return std::find(shown.begin(), shown.end(), popupPageId) != shown.end();
}

bool CViewController::CurrentViewShowsPopup(std::int32_t popupPageId) const
{
    // The selection may be empty or name just a panel; both give page id 0 or less and so the
    // answer is false.
    const CTargID current = GetSelectionPage();
    if (current.PageID() <= 0) return false;
    // Asked directly rather than through PageShowsPopup, so that with the service present the
    // current page needs no record.
    if (m_services.pageViews) return m_services.pageViews->IsPopupPageShown(current, popupPageId);
    CVCPageInfo* page = nullptr;
    return FindPageInfo(current, nullptr, &page) == S_OK && PageShowsPopup(*page, popupPageId);
}

// Records a popup page or a button in the page records. The target needs a panel, a page and at
// least one of item and button; a target whose panel or page has no record is ignored.
void CViewController::AddPageItem(const CTargID& target)
{
    if (target.PanelID() == 0 || target.PageID() == 0) return;
    if (target.ItemID() == 0 && target.ButtonID() == 0) return;
    CVCPanelInfo* panel = FindPanelInfo(target.PanelID());
    if (!panel) return;
    // An item is recorded once: a page opened for a command (an undo that
    // brings buttons back) has already read every button of the model
    // before the command's own step records the button again.
    const auto addOnce = [](CVCPageInfo& page, std::int32_t holderId, std::int32_t buttonId) {
        if (page.FindItem(holderId, buttonId)) return false;
        page.AddItem(holderId, buttonId);
        return true;
    };
    if (target.PageKind() == CTargID::kKindPage) {
        CVCPageInfo* page = panel->FindPageInfo(target.PageID(), CTargID::kKindPage);
        if (!page) return;
        // addOnce runs first, so the popup id joins the shown list just when its holder item is
        // new; a repeated call cannot list it twice. A target with a button is recorded as an item
        // but never added to the shown list here.
        if (addOnce(*page, target.ItemID(), target.ButtonID()) && target.ItemID() != 0 && target.ButtonID() == 0)
            page->ShownPopupPages().push_back(target.ItemID());
    } else if (target.PageKind() == CTargID::kKindPopupPage) {
        // A popup page's button can live in several records. Button 7 of popup page P is stored as
        // holder 0, button 7 in P's own record, and as holder P, button 7 in each page of the
        // panel that shows P.
        if (CVCPageInfo* own = panel->FindPageInfo(target.PageID(), CTargID::kKindPopupPage))
            addOnce(*own, 0, target.ButtonID());
        for (const auto& [pageId, page] : panel->Pages())
            if (PageShowsPopup(*page, target.PageID())) addOnce(*page, target.PageID(), target.ButtonID());
    }
}

// Any failure, or a result that is not an array, gives an empty list, so callers cannot tell it
// from a page without buttons. Elements that are not VT_I4 are skipped.
std::vector<std::int32_t> CViewController::GetButtonIDs(const CTargID& target) const
{
    std::vector<std::int32_t> ids;
    VARIANT array;
    if (!m_documentManager ||
        m_documentManager->GetButtonIdArray(target.PanelID(), target.PageID(), &array) != S_OK ||
        !array.IsArray() || !array.parray())
        return ids;
    const SAFEARRAY& a = *array.parray();
    for (std::size_t i = 0; i < a.ElementCount(); ++i) {
        const VARIANT& v = a.At(i);
        if (v.vt() == VT_I4) ids.push_back(v.lVal());
    }
    return ids;
}

// Adds the buttons of a page, or those of a holder shown on it. Below 1 the item id means the page
// itself; otherwise the item id is used as the page id from which the buttons are read. Repeated
// calls add nothing twice, since AddPageItem checks each item.
void CViewController::AddHolderItems(const CTargID& target)
{
    if (target.PanelID() == 0 || target.PageID() == 0) return;
    std::vector<std::int32_t> buttons;
    const std::int32_t holder = target.ItemID();
    if (holder < 1) {
        buttons = GetButtonIDs(target);
    } else {
        // A popup page gets an item of its own, which also lists it as shown. Ids from
        // kExternalButtonsBase up skip this step, so external buttons are recorded without a
        // holder item and never enter the shown popup list.
        if (holder < CTargID::kExternalButtonsBase) AddPageItem(target);
        buttons = GetButtonIDs(PageLevel(target.PanelID(), holder));
    }
    for (std::int32_t id : buttons) {
        // The copy keeps the host page and the holder id, so the button is filed under the page
        // that shows it and not under the page its id was read from.
        CTargID item = target;
        item.SetLevel(CTargID::kLevelButton);
        item.SetButtonID(id);
        AddPageItem(item);
    }
}

// Hands over the popup pages noted for a page and empties the note, so a second call returns none
// until more are added. The external buttons value is read but stays in the record. Either output
// may be null; the popup list is emptied even then.
void CViewController::TakeSavedPopups(const CTargID& page, Targets* popups, std::int32_t* externalSwitch)
{
    if (popups) popups->clear();
    if (externalSwitch) *externalSwitch = 0;
    if (page.PanelID() <= 0 || page.PageID() <= 0) return;
    CVCPanelInfo* panel = FindPanelInfo(page.PanelID());
    if (!panel) return;
    // Unlike the plain lookups, this makes a page record when there is none.
    CVCPageInfo* record = panel->GetOrCreatePageInfo(page.PageID(), CTargID::KindOfPageId(page.PageID()));
    if (!record) return;
    // The targets are built as copies before the list is cleared below; the order cannot be
    // swapped.
    for (std::int32_t id : record->ShownPopupPages()) {
        CTargID popup(page.PanelID(), id, 0);
        popup.SetLevel(CTargID::kLevelPopupPage);
        popup.SetPageID(id, CTargID::kKindPopupPage);
        if (popups) popups->push_back(popup);
    }
    record->ShownPopupPages().clear();
    if (externalSwitch) *externalSwitch = record->ExternalButtonsShown();
}

void CViewController::ForgetPage(const CTargID& target)
{
    if (CVCPanelInfo* panel = FindPanelInfo(target.PanelID()))
        panel->RemovePageInfo(target.PageID(), CTargID::KindOfPageId(target.PageID()));
}

// Tidies up after a page view has gone: selection first, then the close hint, then the record.
// ClosePages leaves the record in place; it is dropped here.
void CViewController::OnPageViewClosed(std::int32_t panelId, std::int32_t pageId)
{
    const CTargID page = PageLevel(panelId, pageId);
    const CTargID current = GetSelectionPage();
    if (current.PanelID() == panelId && current.PageID() == pageId) {
        // The hint goes out just when there were selected states to drop, with an empty list as
        // the new state selection.
        if (!m_selectedStates.empty()) {
            m_selectedStates.clear();
            const Targets empty;
            NotifyHintTargets(VC_HINT_STATE_SELECTION_CHANGE, &empty, 0, 0);
        }
        // SelectPanel returns without touching the lists when the model no longer has the panel.
        // Clearing here first makes sure the closed page does not stay selected in that case.
        ClearSelection();
        CTargID panel(panelId, 0, 0);
        SelectPanel(panel);
    }
    // Sent before ForgetPage, so receivers can still look up the page's record while they handle
    // the hint.
    NotifyHintTarget(VC_HINT_CLOSE_PAGE, &page, 0, 0);
    ForgetPage(page);
    // Tested after ForgetPage so that the page just closed is not counted. The focus hint then
    // carries one default target rather than an empty list.
    if (!HasOpenPages()) {
        const Targets one = {CTargID()};
        NotifyHintTargets(VC_HINT_EDITFOCUS_CHANGE, &one, 0, 0);
    }
}

// ---- Selection ----------------------------------------------------------------

CTargID CViewController::GetSelectionPage() const
{
    // Judged by the first selected target alone. A button or state target is cut back to its page,
    // but its item id stays, so a caller that needs a bare page must clear that itself. A panel
    // selection comes back unchanged, without a page id.
    if (m_selection.empty()) return CTargID();
    CTargID first = m_selection.front();
    if (first.Level() > 2) {
        first.SetLevel(first.PageKind());
        first.SetButtonID(0);
        first.SetStateID(0);
    }
    return first;
}

CTargID CViewController::GetSelectionPanel() const
{
    if (m_selection.empty()) return CTargID();
    CTargID first = m_selection.front();
    if (first.Level() >= 2) {
        first.SetPageID(0, CTargID::kKindNone);
        first.SetButtonID(0);
        first.SetStateID(0);
    }
    return first;
}

CTargID CViewController::GetIndicated(std::int32_t index) const
{
    // A bad index gives a default target, so a caller may ask for index 0 without checking for an
    // empty list and then test the ids it gets.
    if (index < 0 || static_cast<std::size_t>(index) >= m_indicated.size()) return CTargID();
    return m_indicated[static_cast<std::size_t>(index)];
}

// Carries a change already made in the page record over to the view controller's lists and tells
// the receivers. An empty change list means that part did not change: no selection changes leave
// the selection and indicated lists alone, and no focus changes leave the selected states alone.
HRESULT CViewController::ApplySelectionChange(CVCPanelInfo* panel, CVCPageInfo* page,
                                              const Targets& selectionChanges, const Targets& focusChanges,
                                              CVCCmdProcessor* processor)
{
    if (!panel || !page) return E_INVALIDARG;
    if (!selectionChanges.empty()) {
        m_selection.clear();
        m_indicated.clear();
        const auto selected = page->GetSelectedItems();
        // When the last item is deselected, the page itself becomes the selection, so the page
        // stays current.
        if (selected.empty()) {
            AppendSelection(page->PageTarget());
        } else {
            for (const CVCPageItem* item : selected) AppendSelection(page->MakeItemTarget(*item));
        }
        // Sent after the lists are rebuilt, so receivers that read the selection see the new one.
        // The hint carries the targets that changed, not the whole selection.
        NotifyTargets(VC_HINT_SELECTION_CHANGE, selectionChanges, processor);
    }
    if (focusChanges.empty()) return S_OK;
    NotifyTargets(VC_HINT_EDITFOCUS_CHANGE, focusChanges, processor);
    // Selected states do not survive a change of edit focus.
    if (!m_selectedStates.empty()) {
        m_selectedStates.clear();
        const Targets empty;
        NotifyTargets(VC_HINT_STATE_SELECTION_CHANGE, empty, processor);
    }
    return S_OK;
}

HRESULT CViewController::ChangeSelections(const Targets* targets, bool add, CVCCmdProcessor* processor)
{
    if (!targets || targets->empty()) return E_INVALIDARG;
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    // The first target alone decides which page record is changed.
    if (FindPageInfo(targets->front(), &panel, &page) != S_OK) return E_INVALIDARG;
    Targets selection, focus;
    bool refused = false;
    HRESULT hr = page->SelectItems(targets, &selection, &focus, m_applyToAll != 0, add, &refused);
    // The beep depends on the refused flag and not on the result, so it can sound even when the
    // rest of the selection goes through.
    if (refused) Beep();
    if (hr == S_OK) hr = ApplySelectionChange(panel, page, selection, focus, processor);
    return hr;
}

HRESULT CViewController::RemoveSelections(const Targets* targets, CVCCmdProcessor* processor)
{
    if (!targets || targets->empty()) return E_INVALIDARG;
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(targets->front(), &panel, &page) != S_OK) return E_INVALIDARG;
    Targets deselected, focus;
    HRESULT hr = page->DeselectItems(targets, &deselected, &focus, m_applyToAll != 0);
    if (hr == S_OK) hr = ApplySelectionChange(panel, page, deselected, focus, processor);
    return hr;
}

HRESULT CViewController::DeselectPage(const CTargID& target, CVCCmdProcessor* processor)
{
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(target, &panel, &page) != S_OK) return E_INVALIDARG;
    Targets deselected, focus;
    HRESULT hr = page->DeselectAll(&deselected, &focus);
    if (hr == S_OK) hr = ApplySelectionChange(panel, page, deselected, focus, processor);
    return hr;
}

// Rebuilds the lists from the selected and edit focus marks kept in the page's items, so coming
// back to a page restores what was selected on it. Targets must not be m_selection or m_indicated,
// which are cleared while the first target is still in use; ProcessRequest copies those lists for
// this reason.
void CViewController::ActivatePage(const Targets& targets, std::int32_t flags)
{
    if (targets.empty()) return;
    const CTargID& first = targets.front();
    if (first.PanelID() <= 0 || first.PageID() <= 0) return;
    if (first.PageKind() != CTargID::kKindPage && first.PageKind() != CTargID::kKindPopupPage) return;
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(first, &panel, &page) == S_OK) {
        m_selection.clear();
        m_indicated.clear();
        if (!m_selectedStates.empty()) {
            m_selectedStates.clear();
            const Targets empty;
            NotifyHintTargets(VC_HINT_STATE_SELECTION_CHANGE, &empty, 0, 0);
        }
        Targets selected, focus;
        for (const auto& item : page->Items()) {
            if (item->selected) {
                selected.push_back(page->MakeItemTarget(*item));
                AppendSelection(selected.back());
            }
            if (item->editFocus) focus.push_back(page->MakeItemTarget(*item));
        }
        // With kSelectPageFlag a page without selected items becomes the selection itself; without
        // the flag the lists stay empty. The selection hint below carries an empty list in both
        // cases.
        if (selected.empty() && (flags & kSelectPageFlag)) {
            m_selection.assign(1, first);
            m_indicated.assign(1, first);
        }
        NotifyHintTargets(VC_HINT_SELECTION_CHANGE, &selected, 0, 0);
        NotifyHintTargets(VC_HINT_EDITFOCUS_CHANGE, &focus, 0, 0);
    }
    // Sent even when the page has no record; the lists are then untouched.
    if (flags & kNotifyFlag) NotifyHintTargets(VC_HINT_ACTIVATE_PAGE, &targets, 0, 0);
}

// Deselects and announces each page in turn. The result of DeselectPage is ignored, so the close
// hint also goes out for a page without a record. Deselecting rebuilds the view controller's
// lists, so targets must not be one of them.
void CViewController::ClosePages(const Targets& targets, std::int32_t flags)
{
    for (const CTargID& target : targets) {
        DeselectPage(target, nullptr);
        if (flags & kNotifyFlag) {
            const Targets one = {target};
            NotifyHintTargets(VC_HINT_CLOSE_PAGE, &one, 0, 0);
        }
    }
}

HRESULT CViewController::SetIndicated(const Targets& targets, std::int32_t flags)
{
    // An empty list keeps the current indication and still counts as success.
    if (targets.empty()) return S_OK;
    m_indicated = targets;
    if (flags & kNotifyFlag) NotifyHintTargets(VC_HINT_SET_INDICATED, &targets, 0, 0);
    return S_OK;
}

// Sends no hint, unlike IndicatePage.
void CViewController::SetIndicatedTarget(const CTargID& target)
{
    m_indicated.assign(1, target);
}

void CViewController::IndicatePage(const CTargID& target)
{
    if (target.PageKind() != CTargID::kKindPage && target.PageKind() != CTargID::kKindPopupPage) return;
    // Indicating the same page again sends no hint, so receivers are not told twice.
    if (!m_indicated.empty() && m_indicated.front().IsSameAs(target)) return;
    m_indicated.assign(1, target);
    // The receivers get their own list: one of them may change the
    // indicated list while the others are still to be told.
    const Targets indicated = m_indicated;
    NotifyHintTargets(VC_HINT_SET_INDICATED, &indicated, 0, 0);
}

// Sets both lists without a hint and without changing the selected marks in the page records.
void CViewController::SetSingleSelection(const CTargID& target)
{
    m_selection.assign(1, target);
    m_indicated.assign(1, target);
}

void CViewController::ClearSelection()
{
    m_selection.clear();
    m_indicated.clear();
}

void CViewController::SelectPage(const CTargID& target)
{
    if (target.Level() <= 2) return;
    if (target.PageID() != 0 && !IsPanelOpenInModel(target.PanelID())) return;
    if (!(m_selection.size() == 1 && m_selection.front() == target && target == m_selection.front()))
        ClearSelection();
    CTargID page = target;
    // Without a panel or page id there is no page to select, and the target falls back to panel
    // level.
    page.SetLevel(page.PageID() == 0 || page.PanelID() == 0 ? CTargID::kLevelPanel : page.PageKind());
    page.SetButtonID(0);
    page.SetStateID(0);
    m_selection.push_back(page);
    // A page goes through IndicatePage, which sends a hint when the indication changes; a
    // panel-level target is set silently.
    if (page.Level() == CTargID::kLevelPage || page.Level() == CTargID::kLevelPopupPage) IndicatePage(page);
    else SetIndicatedTarget(page);
}

// Panel id 0 skips the model check and gives a target of level none.
void CViewController::SelectPanel(const CTargID& target)
{
    if (target.PanelID() != 0 && !IsPanelOpenInModel(target.PanelID())) return;
    if (!(m_selection.size() == 1 && m_selection.front() == target && target == m_selection.front()))
        ClearSelection();
    CTargID panel = target;
    panel.SetLevel(panel.PanelID() == 0 ? CTargID::kLevelNone : CTargID::kLevelPanel);
    panel.SetPageID(0, CTargID::kKindNone);
    panel.SetButtonID(0);
    panel.SetStateID(0);
    m_selection.push_back(panel);
    SetIndicatedTarget(panel);
    m_nodeKind = 2;
}

// Changes the list without telling anyone; the StateSelections handler sends the state hint
// afterwards. Targets must not be m_selectedStates itself, which is changed while targets is read.
HRESULT CViewController::ProcessSelectedStates(std::int32_t hint, const Targets& targets)
{
    switch (hint) {
    case VC_HINT_ADD_STATE_SELECTIONS:
        for (const CTargID& t : targets) AddStateSelection(t);
        break;
    case VC_HINT_REMOVE_STATE_SELECTIONS:
        for (const CTargID& t : targets) {
            // Removes the first matching entry for each target; a target that is not in the list
            // is ignored.
            auto at = std::find_if(m_selectedStates.begin(), m_selectedStates.end(),
                                   [&](const CTargID& entry) { return t == entry; });
            if (at != m_selectedStates.end()) m_selectedStates.erase(at);
        }
        break;
    case VC_HINT_CHANGE_STATE_SELECTIONS:
        m_selectedStates.clear();
        for (const CTargID& t : targets) AddStateSelection(t);
        break;
    // An unknown hint is traced and leaves the list alone, and the result is still S_OK.
    default:
        TraceText("ViewController: Invalid hint in ProcessSelectedStates().\n");
        break;
    }
    return S_OK;
}
