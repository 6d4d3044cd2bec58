/*
 * Tracks which buttons and popup pages of one page are selected and which of them have the edit
 * focus. The selected items form an unbroken run at the front of m_items, in the order they were
 * selected, and the methods that change the selection move items to keep it so. Each change is
 * reported through target lists that the caller passes in, where null means not wanted. Normally
 * one selected item has the focus; with applyToAll each newly selected item gets it, and
 * SetApplyToAll converts between the two.
 */
#include "ui/viewctl/CVCPageInfo.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include <algorithm>

namespace {

// Holder 0 is the page itself and holders from 1002 are external-button sets, so neither counts.
// The range starts at 1, wider than IsPopupPageId, which starts at 502.
bool IsPopupHolder(std::int32_t holder)
{
    return holder >= 1 && holder <= CTargID::kLastPopupPageId;
}

}  // namespace

CTargID CVCPageInfo::PageTarget() const
{
    CTargID target(m_panelId, m_pageId, 0);
    return target;
}

CTargID CVCPageInfo::MakeItemTarget(const CVCPageItem& item) const
{
    CTargID target(m_panelId, m_pageId, 0);
    // The constructor would give a page level for button 0, but an item without a button stands
    // for its holder.
    target.SetLevel(item.buttonId > 0 ? CTargID::kLevelButton : CTargID::kLevelHolder);
    target.SetPageID(m_pageId, CTargID::KindOfPageId(m_pageId));
    target.SetItemID(item.holderId);
    target.SetButtonID(item.buttonId);
    return target;
}

void CVCPageInfo::AddItem(std::int32_t holderId, std::int32_t buttonId)
{
    auto item = std::make_unique<CVCPageItem>();
    item->holderId = holderId;
    item->buttonId = buttonId;
    m_items.push_back(std::move(item));
}

// The pointer stays good when items are reordered, since only the owning pointers move; it dies
// when RemoveItems erases the item.
CVCPageItem* CVCPageInfo::FindItem(std::int32_t holderId, std::int32_t buttonId) const
{
    for (const auto& item : m_items)
        if (item->holderId == holderId && item->buttonId == buttonId) return item.get();
    return nullptr;
}

// Counting stops at the first unselected item, so the result is right only while the selected
// items stay together at the front.
std::size_t CVCPageInfo::SelectedRunLength() const
{
    std::size_t n = 0;
    while (n < m_items.size() && m_items[n]->selected) ++n;
    return n;
}

// Searches from inclusive to exclusive. A miss gives the full item count, which is never below the
// run length, so callers that search just the run can test for i >= run.
std::size_t CVCPageInfo::IndexOf(std::int32_t holderId, std::int32_t buttonId, std::size_t from, std::size_t to) const
{
    for (std::size_t i = from; i < to && i < m_items.size(); ++i)
        if (m_items[i]->holderId == holderId && m_items[i]->buttonId == buttonId) return i;
    return m_items.size();
}

void CVCPageInfo::MoveItem(std::size_t from, std::size_t to)
{
    if (from == to || from >= m_items.size()) return;
    auto item = std::move(m_items[from]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(from));
    // The target index is meant as it was before the erase, which shifts later items down by one.
    // For A, B, C, moving 0 to 3 gives B, C, A, and moving 2 to 0 gives C, A, B.
    if (to > from) --to;
    if (to > m_items.size()) to = m_items.size();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
}

HRESULT CVCPageInfo::DeselectAll(Targets* deselected, Targets* focusChanges)
{
    if (deselected) deselected->clear();
    if (focusChanges) focusChanges->clear();
    // Each pass sends the front item to the back, so the next selected one moves up to index 0.
    // With A and B selected before C the list ends as C, A, B.
    std::size_t remaining = SelectedRunLength();
    while (remaining-- > 0 && !m_items.empty() && m_items.front()->selected) {
        CVCPageItem& item = *m_items.front();
        item.selected = false;
        if (deselected) deselected->push_back(MakeItemTarget(item));
        if (item.editFocus) {
            item.editFocus = false;
            if (focusChanges) focusChanges->push_back(MakeItemTarget(item));
        }
        MoveItem(0, m_items.size());
    }
    return S_OK;
}

// Without add the old selection is dropped first, and selectionChanges then holds the deselected
// targets followed by the newly selected ones. Popup pages and buttons on popup pages are never
// selected together; buttons of the page itself and external buttons mix with either.
HRESULT CVCPageInfo::SelectItems(const Targets* targets, Targets* selectionChanges, Targets* focusChanges,
                                 bool applyToAll, bool add, bool* refused)
{
    Targets selection, focus;
    if (refused) *refused = false;
    if (selectionChanges) selectionChanges->clear();
    if (focusChanges) focusChanges->clear();
    if (!targets) return E_INVALIDARG;

    std::vector<CVCPageItem*> selected = GetSelectedItems();
    if (!add) {
        // Asking for the set that is already selected changes nothing, whatever the order of the
        // targets, so the focus stays where it is.
        bool same = selected.size() == targets->size();
        for (std::size_t i = 0; same && i < targets->size(); ++i) {
            const CTargID& t = (*targets)[i];
            CVCPageItem* item = FindItem(t.ItemID(), t.ButtonID());
            same = item && item->selected;
        }
        if (same) return S_OK;
        DeselectAll(&selection, &focus);
        selected.clear();
    }
    // What is still selected restricts what may be added: a selected popup page shuts out popup
    // buttons, and a selected popup button shuts out popup pages.
    bool popupSelected = false, popupButtonSelected = false;
    for (const CVCPageItem* item : selected) {
        if (!IsPopupHolder(item->holderId)) continue;
        if (item->buttonId <= 0) popupSelected = true;
        else popupButtonSelected = true;
    }
    bool popupPagesAllowed = false, popupButtonsAllowed = false;
    for (const CTargID& t : *targets) {
        if (!IsPopupHolder(t.ItemID())) continue;
        if (t.ButtonID() == 0 && !popupButtonSelected) {
            // A popup page among the targets wins over popup buttons, even those listed earlier.
            // For button 5 on popup 510 followed by popup 510 itself, only the popup page is
            // selected.
            popupPagesAllowed = true;
            popupButtonsAllowed = false;
            break;
        }
        if (t.ButtonID() > 0 && !popupSelected) popupButtonsAllowed = true;
    }
    auto eligible = [&](const CTargID& t) {
        const std::int32_t h = t.ItemID();
        if ((h == 0 || h >= CTargID::kExternalButtonsBase) && t.ButtonID() > 0) return true;
        if (IsPopupHolder(h) && t.ButtonID() == 0) return popupPagesAllowed;
        if (IsPopupHolder(h) && t.ButtonID() > 0) return popupButtonsAllowed;
        return false;
    };
    // This tests the kind of target, not its presence on the page: an eligible target that matches
    // no item is skipped below without setting refused.
    const bool any = std::any_of(targets->begin(), targets->end(), eligible);
    if (!any) {
        if (refused) *refused = true;
        // A deselection made above stands even when the new targets are refused, so it still has
        // to be reported.
        if (selectionChanges) *selectionChanges = std::move(selection);
        if (focusChanges) *focusChanges = std::move(focus);
        return S_OK;
    }
    bool first = true;
    for (const CTargID& t : *targets) {
        if (!eligible(t)) continue;
        CVCPageItem* focusItem = nullptr;
        std::size_t q = m_items.size();
        std::size_t found = m_items.size();
        // One scan finds three things: the present focus owner inside the run, the end of the run
        // (q), and the wanted item among the unselected ones. A target that is already selected is
        // not found and is skipped.
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            CVCPageItem& item = *m_items[i];
            if (item.selected) {
                if (!applyToAll && item.editFocus) focusItem = &item;
                continue;
            }
            if (q == m_items.size()) q = i;
            if (item.holderId == t.ItemID() && item.buttonId == t.ButtonID()) {
                found = i;
                break;
            }
        }
        if (found == m_items.size()) continue;
        CVCPageItem& item = *m_items[found];
        item.selected = true;
        selection.push_back(t);
        // In single focus mode the first item that really becomes selected takes the focus from
        // its owner; later ones leave it there. With applyToAll focusItem stays null, so nobody
        // loses it.
        if (applyToAll || first) {
            if (focusItem) {
                focusItem->editFocus = false;
                focus.push_back(MakeItemTarget(*focusItem));
            }
            item.editFocus = true;
            focus.push_back(t);
        }
        first = false;
        // This appends the item to the run: with A, B selected and C, D, E not, selecting E has
        // found 4 and q 2 and gives A, B, E, C, D.
        MoveItem(found, q);
    }
    if (selectionChanges) *selectionChanges = std::move(selection);
    if (focusChanges) *focusChanges = std::move(focus);
    return S_OK;
}

HRESULT CVCPageInfo::DeselectItems(const Targets* targets, Targets* deselected, Targets* focusChanges,
                                   bool applyToAll)
{
    if (deselected) deselected->clear();
    if (focusChanges) focusChanges->clear();
    if (!targets) return E_INVALIDARG;
    // Index in the run where the focus was lost, or -1. Once the item has moved to the back, the
    // same index names its successor, which is to inherit the focus.
    std::ptrdiff_t f = -1;
    for (const CTargID& t : *targets) {
        const std::size_t run = SelectedRunLength();
        const std::size_t i = IndexOf(t.ItemID(), t.ButtonID(), 0, run);
        if (i >= run) continue;
        CVCPageItem& item = *m_items[i];
        item.selected = false;
        if (deselected) deselected->push_back(t);
        if (item.editFocus) {
            item.editFocus = false;
            if (focusChanges) focusChanges->push_back(t);
            if (!applyToAll) f = static_cast<std::ptrdiff_t>(i);
        } else if (!applyToAll && static_cast<std::ptrdiff_t>(i) < f) {
            // An item taken from before that index shifts the successor down by one. With A, B, C,
            // D selected and B focused, deselecting B sets f to 1, deselecting A then makes it 0,
            // and C receives the focus.
            --f;
        }
        MoveItem(i, m_items.size());
    }
    if (!applyToAll && f != -1) {
        CVCPageItem* receiver = nullptr;
        if (static_cast<std::size_t>(f) < m_items.size() && m_items[static_cast<std::size_t>(f)]->selected)
            receiver = m_items[static_cast<std::size_t>(f)].get();
        else if (!m_items.empty() && m_items.front()->selected)
            receiver = m_items.front().get();
        if (receiver) {
            receiver->editFocus = true;
            if (focusChanges) focusChanges->push_back(MakeItemTarget(*receiver));
        }
    }
    return S_OK;
}

HRESULT CVCPageInfo::RemoveItems(const Targets* targets, Targets* deselected, Targets* focusChanges,
                                 bool applyToAll)
{
    // Deselecting first passes the focus on to a remaining item before any item is destroyed.
    const HRESULT hr = DeselectItems(targets, deselected, focusChanges, applyToAll);
    if (hr != S_OK) return hr;
    for (const CTargID& t : *targets) {
        const std::size_t i = IndexOf(t.ItemID(), t.ButtonID(), 0, m_items.size());
        if (i >= m_items.size()) continue;
        // This is a bare pointer into m_items, so it must be dropped before the item it points to
        // is erased; SetApplyToAll reads through it later.
        if (m_rememberedFocus == m_items[i].get()) m_rememberedFocus = nullptr;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return S_OK;
}

HRESULT CVCPageInfo::RemoveHolderItems(const Targets* targets, Targets* deselected, Targets* focusChanges,
                                       bool applyToAll)
{
    if (deselected) deselected->clear();
    if (focusChanges) focusChanges->clear();
    if (!targets) return E_INVALIDARG;
    // The targets are gathered first because RemoveItems reorders and erases m_items, which must
    // not happen during the loop over it.
    Targets taken;
    std::vector<std::int32_t> holders;
    for (const CTargID& t : *targets) {
        const std::int32_t h = t.ItemID();
        for (const auto& item : m_items) {
            // Item id 0 takes the items of all popup holders, and 502 to 1001 takes those of that
            // one holder. Other ids take nothing, and the button id of the target is ignored.
            const bool take = h == 0 ? IsPopupHolder(item->holderId) : CTargID::IsPopupPageId(h) && item->holderId == h;
            if (!take) continue;
            taken.push_back(MakeItemTarget(*item));
            if (std::find(holders.begin(), holders.end(), item->holderId) == holders.end())
                holders.push_back(item->holderId);
        }
    }
    const HRESULT hr = RemoveItems(&taken, deselected, focusChanges, applyToAll);
    if (hr == S_OK) {
        for (std::int32_t holder : holders) {
            auto at = std::find(m_shownPopups.begin(), m_shownPopups.end(), holder);
            if (at != m_shownPopups.end()) m_shownPopups.erase(at);
        }
    }
    return hr;
}

std::vector<CVCPageItem*> CVCPageInfo::GetSelectedItems() const
{
    std::vector<CVCPageItem*> items;
    for (const auto& item : m_items) {
        // The first unselected item ends the run, so the result is in selection order.
        if (!item->selected) break;
        items.push_back(item.get());
    }
    return items;
}

std::vector<CVCPageItem*> CVCPageInfo::GetEditFocusItems() const
{
    std::vector<CVCPageItem*> items;
    for (const auto& item : m_items)
        if (item->editFocus) items.push_back(item.get());
    return items;
}

// Selects the buttons of one holder in reading order, replacing the selection. Returns S_FALSE
// when the holder has no buttons; then, as after a failed property read, the selection is
// untouched.
HRESULT CVCPageInfo::SelectAllInHolder(std::int32_t holderId, const CQ7DocManager& documentManager,
                                       Targets* selectionChanges, Targets* focusChanges, bool applyToAll)
{
    // On an external-button page the buttons are looked up under the page's own id, not under
    // holder 0.
    if (holderId <= 0 && m_pageId >= CTargID::kExternalButtonsBase) holderId = m_pageId;
    // Properties are asked for under the popup page or external set that holds the button, and
    // under the page itself for holder 0.
    const std::int32_t propertyPage = holderId > 0 ? holderId : m_pageId;
    struct Placed {
        std::int32_t buttonId, left, top, zOrder;
    };
    std::vector<Placed> placed;
    for (const auto& item : m_items)
        if (item->holderId == holderId && item->buttonId > 0) placed.push_back({item->buttonId, 0, 0, 0});
    if (placed.empty()) return S_FALSE;
    for (Placed& p : placed) {
        for (std::int32_t property :
             {kPropButtonLeft, kPropButtonTop, kPropButtonWidth, kPropButtonHeight, kPropButtonZOrder}) {
            VARIANT v;
            const HRESULT hr = documentManager.GetProperty(property, &v, m_panelId, propertyPage, p.buttonId, 0, -1, 0);
            if (hr != S_OK) return hr;
            const std::int32_t n = v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : 0;
            if (property == kPropButtonLeft) p.left = n;
            else if (property == kPropButtonTop) p.top = n;
            else if (property == kPropButtonZOrder) p.zOrder = n;
        }
    }
    // Top decides, then left, then z-order, and full ties keep their item order. Buttons at (left,
    // top) (10, 5), (0, 20) and (2, 5) come out as (2, 5), (10, 5), (0, 20). The order matters
    // because SelectItems gives the focus to the first.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.top != b.top) return a.top < b.top;
        if (a.left != b.left) return a.left < b.left;
        return a.zOrder < b.zOrder;
    });
    Targets targets;
    for (const Placed& p : placed) {
        CTargID t(m_panelId, m_pageId, p.buttonId);
        t.SetPageID(m_pageId, CTargID::KindOfPageId(m_pageId));
        // The constructor leaves the item id at 0, and SelectItems finds items by item id and
        // button id, so the holder must be set here.
        t.SetItemID(holderId);
        targets.push_back(t);
    }
    return SelectItems(&targets, selectionChanges, focusChanges, applyToAll, false);
}

HRESULT CVCPageInfo::MoveEditFocusNext(Targets* focusChanges)
{
    if (focusChanges) focusChanges->clear();
    const std::size_t run = SelectedRunLength();
    for (std::size_t i = 0; i < run; ++i) {
        if (!m_items[i]->editFocus) continue;
        // The focus does not wrap: on the last selected item it stays and nothing is reported.
        // Otherwise the loser is reported before the gainer.
        if (i + 1 < run) {
            m_items[i]->editFocus = false;
            m_items[i + 1]->editFocus = true;
            if (focusChanges) {
                focusChanges->push_back(MakeItemTarget(*m_items[i]));
                focusChanges->push_back(MakeItemTarget(*m_items[i + 1]));
            }
        }
        // Without this break the loop would meet the focus again at i + 1 and carry it on to the
        // end of the run.
        break;
    }
    return S_OK;
}

HRESULT CVCPageInfo::MoveEditFocusPrevious(Targets* focusChanges)
{
    if (focusChanges) focusChanges->clear();
    const std::size_t run = SelectedRunLength();
    for (std::size_t i = 0; i < run; ++i) {
        if (!m_items[i]->editFocus) continue;
        if (i > 0) {
            m_items[i]->editFocus = false;
            m_items[i - 1]->editFocus = true;
            if (focusChanges) {
                focusChanges->push_back(MakeItemTarget(*m_items[i]));
                focusChanges->push_back(MakeItemTarget(*m_items[i - 1]));
            }
        }
        break;
    }
    return S_OK;
}

// Switching on gives the focus to the whole run and remembers the first item that had it;
// switching off takes it from all but that one. Only items whose focus changes are reported.
HRESULT CVCPageInfo::SetApplyToAll(bool on, Targets* focusChanges)
{
    if (focusChanges) focusChanges->clear();
    const std::size_t run = SelectedRunLength();
    if (on) {
        m_rememberedFocus = nullptr;
        for (std::size_t i = 0; i < run; ++i) {
            CVCPageItem& item = *m_items[i];
            if (item.editFocus) {
                if (!m_rememberedFocus) m_rememberedFocus = &item;
                continue;
            }
            item.editFocus = true;
            if (focusChanges) focusChanges->push_back(MakeItemTarget(item));
        }
        return S_OK;
    }
    CVCPageItem* cleared = nullptr;
    for (std::size_t i = 0; i < run; ++i) {
        CVCPageItem& item = *m_items[i];
        if (!item.editFocus || &item == m_rememberedFocus) continue;
        item.editFocus = false;
        cleared = &item;
        if (focusChanges) focusChanges->push_back(MakeItemTarget(item));
    }
    // The remembered item may have been deselected in the meantime; then the last selected item
    // gets the focus instead.
    const bool rememberedSelected = m_rememberedFocus && m_rememberedFocus->selected;
    if (!rememberedSelected && run > 0) {
        CVCPageItem& last = *m_items[run - 1];
        last.editFocus = true;
        // If the last item lost its focus in the loop above, it ends up as it began, so its entry
        // is taken back. With B and C selected and focused and the remembered A deselected, only B
        // is reported.
        if (&last == cleared && focusChanges && !focusChanges->empty()) focusChanges->pop_back();
        else if (focusChanges) focusChanges->push_back(MakeItemTarget(last));
    }
    m_rememberedFocus = nullptr;
    return S_OK;
}
