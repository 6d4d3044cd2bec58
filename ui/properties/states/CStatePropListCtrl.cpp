// The States list: turning a selection into categories, titles and the
// merged state items behind each category's rows.
#include "ui/properties/states/CStatePropListCtrl.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7BorderFamily.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7EffectFamily.h"
#include "ui/properties/grid/CPropertyCategory.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QMetaObject>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Button types that decide how states are titled; GetStateTitle and AddSelectedStatesRows compare
// kPropButtonType with them.
constexpr std::int16_t kMultiStateGeneral = 1;
constexpr std::int16_t kMultiStateBargraph = 3;
constexpr std::int16_t kListView = 9;
constexpr std::int32_t kAppWindowPopup = 3;

bool VariantsDiffer(const VARIANT& a, const VARIANT& b)
{
    // Two VT_NULL values count as equal without relying on the comparison operator. Otherwise the
    // types must match too, so the same number held as VT_I2 and VT_I4 differs.
    if (a.vt() == VT_NULL && b.vt() == VT_NULL) return false;
    return a.vt() != b.vt() || !(a == b);
}

// The pattern must take exactly one long. Output beyond 63 characters is cut off.
std::string FormatNumber(const char* pattern, long n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// Values that are not both text arrays are unequal, even if both are empty.
bool TextArraysEqual(const VARIANT& a, const VARIANT& b)
{
    if (a.vt() != (VT_ARRAY | VT_BSTR) || b.vt() != (VT_ARRAY | VT_BSTR) || a.parray() == nullptr ||
        b.parray() == nullptr || a.parray()->ElementCount() != b.parray()->ElementCount())
        return false;
    for (std::size_t i = 0; i < a.parray()->ElementCount(); ++i)
        if (VariantsDiffer(a.parray()->At(i), b.parray()->At(i))) return false;
    return true;
}

std::vector<const CQ7DataModelItem*> BitmapChildren(const CQ7DataModelItem* item)
{
    std::vector<const CQ7DataModelItem*> out;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i)
        if (item->ChildAt(i)->PropertyId() == kPropStateBitmaps) out.push_back(item->ChildAt(i));
    return out;
}

// Fields are compared by position, so the same fields in another order make the entries differ.
bool SameEntry(const CQ7DataModelItem* a, const CQ7DataModelItem* b)
{
    if (a->ChildCount() != b->ChildCount()) return false;
    for (std::int32_t i = 0; i < a->ChildCount(); ++i) {
        const CQ7DataModelItem* x = a->ChildAt(i);
        const CQ7DataModelItem* y = b->ChildAt(i);
        if (x->PropertyId() != y->PropertyId() || VariantsDiffer(x->Value(), y->Value())) return false;
    }
    return true;
}

}  // namespace

CStatePropListCtrl::CStatePropListCtrl(const Services& services, QWidget* parent)
    : CPropListCtrlBase(parent), m_services(services)
{
    SetFilter(0, true);
    SetFilter(1, false);
    // The attachment is undone in the destructor, so the controller is not left with a pointer to
    // a dead list.
    if (m_services.viewController != nullptr) m_services.viewController->Attach(this);
    LoadFamilies();
}

CStatePropListCtrl::~CStatePropListCtrl()
{
    if (m_services.viewController != nullptr) m_services.viewController->Detach(this);
}

// Runs once, from the constructor; ResetContent leaves both family maps alone, so they serve later
// selections too. Without a document manager they stay empty.
void CStatePropListCtrl::LoadFamilies()
{
    const CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return;
    std::vector<CQ7BorderFamily> families;
    if (dm->GetBorderFamilies(&families) == S_OK) {
        for (const CQ7BorderFamily& f : families) {
            // The family gets its map entry before its members are resolved, so a family whose
            // styles cannot be found is still present, with an empty list.
            std::vector<std::string>& names = m_borderFamilies[f.FamilyName()];
            for (const std::string& member : f.Members()) {
                const CQ7BorderStyle* style = nullptr;
                if (dm->FindBorderStyle(member, &style) != S_OK || style == nullptr) continue;
                VARIANT off, on;
                style->GetOffStyle(&off, 0);
                style->GetOnStyle(&on, 0);
                const std::string offName = off.vt() == VT_BSTR ? off.bstrVal() : std::string();
                const std::string onName = on.vt() == VT_BSTR ? on.bstrVal() : std::string();
                if (!offName.empty()) names.push_back(offName);
                // A style with the same name for off and on is listed once; different names are
                // listed off first.
                if (!onName.empty() && onName != offName) names.push_back(onName);
            }
        }
    }
    std::vector<CQ7EffectFamily> effects;
    if (dm->GetEffectFamilies(&effects) == S_OK)
        for (const CQ7EffectFamily& f : effects) {
            std::vector<std::string> members;
            f.GetMembers(&members);
            m_effectFamilies[f.FamilyName()] = std::move(members);
        }
}

std::int64_t CStatePropListCtrl::RowKey(std::int32_t state, std::int32_t propertyId) const
{
    // With selected states there is a single set of merged rows, so the property alone identifies
    // a row. Otherwise the state goes above the low 16 bits: state 2 with property 0x30 gives
    // 0x20030. A property id must therefore fit in 16 bits. m_selectedStates has to be set before
    // rows are stored or looked up.
    if (!m_selectedStates.empty()) return propertyId;
    return (static_cast<std::int64_t>(state) << 16) | propertyId;
}

CPropertyItemBase* CStatePropListCtrl::FindRow(std::int32_t state, std::int32_t propertyId) const
{
    const auto found = m_rows.find(RowKey(state, propertyId));
    return found == m_rows.end() ? nullptr : found->second;
}

// The item data of a category is its state number, and 0 stands for the category of all states.
// Null means that no such category is shown.
CPropertyItemBase* CStatePropListCtrl::FindCategory(std::int32_t state) const
{
    for (int i = 0; i < GetPropertyItemCount(); ++i) {
        CPropertyItemBase* item = GetPropertyItem(i);
        if (item != nullptr && item->GetItemType() == CPropertyItemBase::kCategoryRow &&
            static_cast<std::int32_t>(item->GetItemData()) == state)
            return item;
    }
    return nullptr;
}

std::int32_t CStatePropListCtrl::RowState(const CPropertyItemBase* row) const
{
    // The merged rows of selected states report the lowest one, since the set is ordered. Without
    // selected states, a row that has no parent gives -1.
    if (!m_selectedStates.empty()) return *m_selectedStates.begin();
    const CPropertyItemBase* parent = row != nullptr ? row->GetParent() : nullptr;
    return parent != nullptr ? static_cast<std::int32_t>(parent->GetItemData()) : -1;
}

std::int32_t CStatePropListCtrl::RowPropertyId(const CPropertyItemBase* row) const
{
    // Keeps the low 15 bits, so a flag stored above them, which tells apart rows of one property,
    // does not reach the caller.
    return row != nullptr ? static_cast<std::int32_t>(row->GetItemData() & 0x7FFF) : 0;
}

int CStatePropListCtrl::ShowMessage(const std::string& text, unsigned style, const std::string& caption) const
{
    // A prompt supplied through the services takes precedence; the general message function is the
    // fallback and gets no caption.
    if (m_services.prompt != nullptr) return m_services.prompt->ShowMessage(text, style, caption);
    return ShowUserMessage(text, style);
}

void CStatePropListCtrl::ResetContent()
{
    CPropertyListCtrl::ResetContent();
    // The row map refers to rows of the old content and must be emptied with it. m_rebuildPending
    // is left alone, so a rebuild already posted still runs.
    m_rows.clear();
    m_buttons.clear();
    m_shownButtons.clear();
    m_selectedStates.clear();
    m_deferredRows.clear();
    m_recompute.clear();
    m_recomputePending = false;
    m_panelId = 0;
    m_pageId = 0;
    m_activePalette = 0;
    m_readOnly = false;
    m_ownCommand = nullptr;
    m_borderStyle = VARIANT();
    m_borderDefs.clear();
}

// ---- Reading states ----

HRESULT CStatePropListCtrl::StateCountOf(const Entry& e, std::int32_t* count) const
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_POINTER;
    const std::int32_t page = EntryPage(e);
    // A button reports its own count, a popup page has one state or none, and any other page has
    // one. The output is written only when S_OK is returned.
    if (e.buttonId > 0) {
        VARIANT v;
        const HRESULT hr = dm->GetProperty(kPropButtonStateCount, &v, m_panelId, page, e.buttonId, 0, -1, 0);
        std::int64_t n = 0;
        // A result other than S_OK is passed on as it is, while a value that is not an integer
        // becomes E_FAIL.
        if (hr != S_OK || !v.GetInteger(n)) return hr != S_OK ? hr : E_FAIL;
        *count = static_cast<std::int32_t>(n);
        return S_OK;
    }
    if (IsPopupPageId(page)) {
        std::int32_t popupType = 0;
        if (dm->GetPopupType(m_panelId, page, &popupType) != S_OK) return E_FAIL;
        *count = popupType == kAppWindowPopup ? 0 : 1;
        return S_OK;
    }
    *count = 1;
    return S_OK;
}

HRESULT CStatePropListCtrl::WriteState(const Entry& e, std::int32_t state, std::unique_ptr<CQ7DataModelItem>* out) const
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_POINTER;
    try {
        auto item = std::make_unique<CQ7DataModelItem>(kPropStateState);
        const HRESULT hr = dm->WriteObjectData(item.get(), m_panelId, EntryPage(e), std::max(e.buttonId, 0), state);
        // A success code other than S_OK also counts as failure, so S_OK guarantees the caller a
        // filled item.
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        *out = std::move(item);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CStatePropListCtrl::WriteAllStates(const Entry& e, std::unique_ptr<CQ7DataModelItem>* out) const
{
    std::int32_t count = 0;
    const HRESULT hr = StateCountOf(e, &count);
    if (hr != S_OK) return hr;
    std::unique_ptr<CQ7DataModelItem> merged;
    for (std::int32_t s = 1; s <= count; ++s) {
        std::unique_ptr<CQ7DataModelItem> item;
        // A state that cannot be written is left out of the merge; the call fails only if none
        // could be written.
        if (WriteState(e, s, &item) != S_OK) continue;
        if (!merged)
            merged = std::move(item);
        else
            MergeStateItems(merged.get(), item.get(), false);
    }
    if (!merged) return E_FAIL;
    *out = std::move(merged);
    return S_OK;
}

// Folds other into accumulated. A property whose values differ is emptied, which stands for
// "mixed". This survives further merges: after 3 and 5 the value is empty, and a following 5
// differs from empty and leaves it so. With commonOnly, properties that other lacks are removed as
// well. Properties found only in other are not added.
void CStatePropListCtrl::MergeStateItems(CQ7DataModelItem* accumulated, const CQ7DataModelItem* other, bool commonOnly)
{
    if (accumulated == nullptr || other == nullptr) return;
    std::vector<CQ7DataModelItem*> drop;
    for (std::int32_t i = 0; i < accumulated->ChildCount(); ++i) {
        CQ7DataModelItem* child = accumulated->ChildAt(i);
        const std::int32_t id = child->PropertyId();
        if (id == kPropStateBitmaps) continue;  // compared as a whole below
        const CQ7DataModelItem* match = other->FindChild(id);
        if (match == nullptr) {
            // Removal waits until the loop is over, because taking a child out now would shift the
            // indexes still to be visited.
            if (commonOnly) drop.push_back(child);
            continue;
        }
        if (id == kPropStateFillGradientColors) {
            // Equal lists: the same colour texts in the same order.
            bool equal = child->ChildCount() == match->ChildCount();
            for (std::int32_t c = 0; equal && c < child->ChildCount(); ++c)
                equal = !VariantsDiffer(child->ChildAt(c)->Value(), match->ChildAt(c)->Value());
            // The colours may sit in child items, in an array value or in both, so equal children
            // alone do not settle it when either side has an array.
            if (equal && (child->Value().IsArray() || match->Value().IsArray()))
                equal = TextArraysEqual(child->Value(), match->Value());
            if (!equal) {
                child->TakeValue(VARIANT());
                child->RemoveAllChildren(true);
            }
            continue;
        }
        if (VariantsDiffer(child->Value(), match->Value())) child->TakeValue(VARIANT());
    }
    for (CQ7DataModelItem* child : drop) accumulated->RemoveChild(child, true);

    // The bitmap entries, compared as lists.
    std::vector<const CQ7DataModelItem*> mine = BitmapChildren(accumulated);
    const std::vector<const CQ7DataModelItem*> theirs = BitmapChildren(other);
    if (mine.empty()) return;
    if (theirs.empty()) {
        // The pointers were collected beforehand, so removing children does not disturb this walk.
        if (commonOnly)
            for (const CQ7DataModelItem* e : mine) accumulated->RemoveChild(const_cast<CQ7DataModelItem*>(e), true);
        return;
    }
    // Entries are compared in order; the same bitmaps in another sequence count as different
    // lists.
    bool equal = mine.size() == theirs.size();
    for (std::size_t i = 0; equal && i < mine.size(); ++i) equal = SameEntry(mine[i], theirs[i]);
    if (equal) return;
    // Different lists: one empty entry stands for "differ".
    const_cast<CQ7DataModelItem*>(mine.front())->RemoveAllChildren(true);
    for (std::size_t i = 1; i < mine.size(); ++i)
        accumulated->RemoveChild(const_cast<CQ7DataModelItem*>(mine[i]), true);
}

// ---- Showing a selection ----

void CStatePropListCtrl::LoadFromEditFocus()
{
    CViewController* vc = m_services.viewController;
    // Without a controller the present content stays. A controller with no selected panel, by
    // contrast, leads to ShowSelection with zeros, which clears the list.
    if (vc == nullptr) return;
    const std::int32_t panel = vc->GetSelectionPanel().PanelID();
    std::int32_t page = 0;
    std::vector<Entry> buttons;
    std::vector<CTargID> states;
    if (panel > 0) {
        page = vc->GetSelectionPage().PageID();
        if (page > 0) {
            for (const CVCPageItem* item : vc->GetEditFocusItems())
                if (item != nullptr) buttons.push_back(Entry{item->holderId, item->buttonId});
            states = vc->GetStateSelection();
        }
    }
    ShowSelection(std::max(panel, 0), panel > 0 ? std::max(page, 0) : 0, buttons, states, false);
}

// Rebuilds the list for a selection in a fixed order: remember the open categories and the current
// row, reset, store the new selection, create the categories or merged rows, then restore what was
// remembered. Without force, a selection equal to the shown one returns early and keeps the rows.
void CStatePropListCtrl::ShowSelection(std::int32_t panelId, std::int32_t pageId, const std::vector<Entry>& buttons,
                                       const std::vector<CTargID>& states, bool force)
{
    // Keying by KeyOf removes duplicates and gives both maps the same order, which lets the
    // comparison below walk them side by side.
    std::map<std::uint32_t, Entry> incoming;
    for (const Entry& e : buttons) incoming[KeyOf(e)] = e;
    std::set<std::int32_t> incomingStates;
    for (const CTargID& t : states)
        if (t.StateID() >= 1) incomingStates.insert(t.StateID());
    if (!force && panelId == m_panelId && pageId == m_pageId && incoming.size() == m_buttons.size() &&
        incomingStates == m_selectedStates) {
        bool same = true;
        for (auto a = incoming.begin(), b = m_buttons.begin(); same && a != incoming.end(); ++a, ++b)
            same = a->first == b->first && a->second == b->second;
        if (same) return;
    }

    // What to restore afterwards.
    std::vector<std::int32_t> expanded;
    std::int32_t currentProperty = 0, currentState = -1;
    const CPropertyItemBase* current = GetCurrentItem();
    // Coming from selected states, the lowest of them is remembered as the open category. When the
    // selection returns to whole buttons, that state is expanded and the same property is selected
    // in it.
    if (!m_selectedStates.empty()) {
        expanded.push_back(*m_selectedStates.begin());
        if (current != nullptr && current->GetItemType() != CPropertyItemBase::kCategoryRow) {
            currentProperty = RowPropertyId(current);
            currentState = *m_selectedStates.begin();
        }
    } else if (incomingStates.empty()) {
        for (int i = 0; i < GetPropertyItemCount(); ++i) {
            CPropertyItemBase* item = GetPropertyItem(i);
            if (item != nullptr && item->GetItemType() == CPropertyItemBase::kCategoryRow && item->IsExpanded())
                expanded.push_back(static_cast<std::int32_t>(item->GetItemData()));
        }
        if (current != nullptr && current->GetParent() != nullptr) {
            currentProperty = RowPropertyId(current);
            currentState = static_cast<std::int32_t>(current->GetParent()->GetItemData());
        }
    }

    // The edit has to end while its row still exists; ResetContent removes the rows.
    EndEdit(true);
    ResetContent();
    m_panelId = panelId;
    m_pageId = pageId;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return;
    if (panelId > 0) {
        VARIANT_BOOL locked = VARIANT_FALSE;
        // Set after the reset, which clears the flag. If the lock cannot be read, the list stays
        // editable.
        if (dm->GetLockEdits(panelId, &locked) == S_OK && locked != VARIANT_FALSE) m_readOnly = true;
    }
    m_buttons = std::move(incoming);
    for (const auto& [key, e] : m_buttons) m_shownButtons.emplace(EntryPage(e), e.buttonId);
    m_selectedStates = std::move(incomingStates);
    LoadBorderDefinitions();
    // The ids are already stored, so asking for the same empty selection again takes the early
    // return.
    if (panelId < 1 || pageId < 1) return;
    VARIANT palette;
    if (dm->GetProperty(kPropPanelActivePalette, &palette, panelId, 0, 0, 0, -1, 0) == S_OK) {
        std::int64_t n = 0;
        if (palette.GetInteger(n)) m_activePalette = static_cast<std::int32_t>(n);
    }

    CRedrawScope lock(*this);
    if (!m_selectedStates.empty()) {
        AddSelectedStatesRows();
    } else if (!m_buttons.empty()) {
        std::int32_t most = 0;
        for (const auto& [key, e] : m_buttons) {
            std::int32_t count = 0;
            if (StateCountOf(e, &count) != S_OK) return;
            // The button with the most states decides the number of categories: buttons with 2 and
            // 4 states give four, plus the one for all states. PopulateChildren then leaves out
            // the buttons that lack a state.
            most = std::max(most, count);
        }
        AddStateCategories(most);
    } else if (!IsExternalHolderId(pageId)) {
        std::int32_t count = 1;
        if (StateCountOf(Entry{}, &count) != S_OK) return;
        AddStateCategories(count);
    }

    // Restore the expanded categories and the current row.
    if (!m_selectedStates.empty()) {
        if (currentProperty != 0)
            if (CPropertyItemBase* row = FindRow(0, currentProperty)) SelectPropertyItem(row, true, false);
        return;
    }
    const bool allStates = FindCategory(0) != nullptr;
    // With a category for all states, state s stands at position s; without one, state 1 stands at
    // position 0. Going from the last category to the first keeps the remaining positions right
    // even when expanding inserts rows. A state the new selection lacks is skipped.
    for (auto it = expanded.rbegin(); it != expanded.rend(); ++it) {
        const int position = allStates ? *it : *it - 1;
        if (position < 0 || position >= GetPropertyItemCount()) continue;
        if (CPropertyItemBase* category = GetPropertyItem(position)) Expand(category, false);
    }
    if (currentProperty != 0) {
        if (CPropertyItemBase* row = FindRow(currentState, currentProperty)) {
            // The row may exist under a category that is still closed, which is opened before the
            // row is selected.
            if (row->GetParent() != nullptr && !row->GetParent()->IsExpanded()) Expand(row->GetParent(), false);
            SelectPropertyItem(row, true, false);
        }
    }
}

// Titles depend on the button types in the selection. Only multi-state types give "State 1"; a mix
// with others gives "Off/State 1" and "On/State 2"; otherwise the first two are "Off" and "On", or
// "Default" and "Selected" if the last entry in key order is a list view.
std::string CStatePropListCtrl::GetStateTitle(std::int32_t state) const
{
    bool anyMulti = false, anyOther = false, lastListView = false;
    CQ7DocManager* dm = m_services.docManager;
    for (const auto& [key, e] : m_buttons) {
        // An entry without a button, or one whose type cannot be read, keeps -1 and counts as not
        // multi-state.
        std::int64_t type = -1;
        if (e.buttonId > 0 && dm != nullptr) {
            VARIANT v;
            if (dm->GetProperty(kPropButtonType, &v, m_panelId, EntryPage(e), e.buttonId, 0, -1, 0) == S_OK)
                v.GetInteger(type);
        }
        if (type == kMultiStateGeneral || type == kMultiStateBargraph)
            anyMulti = true;
        else
            anyOther = true;
        lastListView = type == kListView;
    }
    if (anyMulti && !anyOther) return FormatNumber("State %ld", state);
    if (anyMulti) {
        if (state == 1) return FormatNumber("Off/State %ld", 1);
        if (state == 2) return FormatNumber("On/State %ld", 2);
        return FormatNumber("State %ld", state);
    }
    if (state == 1) return lastListView ? "Default" : "Off";
    if (state == 2) return lastListView ? "Selected" : "On";
    return FormatNumber("State %ld", state);
}

void CStatePropListCtrl::AddStateCategories(std::int32_t count)
{
    if (count < 1) return;
    const auto add = [&](const std::string& title, std::int32_t state) {
        auto* category = new CPropertyCategory(title, static_cast<std::uint32_t>(state));
        // The rows are not built here; PopulateChildren supplies them for one category at a time,
        // so model data is read only for categories that need it.
        category->SetLazyChildren(true);
        category->SetExpandOnClick(true);
        // The grid takes ownership only on success.
        if (!InsertPropertyItem(category, false, false, false)) delete category;
    };
    // With a single state, a category for all states would repeat it, so it appears from two
    // states on. For a count of 3 the list has four categories with item data 0 to 3.
    if (count >= 2) add(kAllStatesTitle, 0);
    for (std::int32_t s = 1; s <= count; ++s) add(GetStateTitle(s), s);
}

void CStatePropListCtrl::PopulateChildren(CPropertyItemBase* item)
{
    // The heading of selected states is a category too, but AddSelectedStatesRows has already
    // added its rows.
    if (item == nullptr || item->GetItemType() != CPropertyItemBase::kCategoryRow || !m_selectedStates.empty()) return;
    const std::int32_t s = static_cast<std::int32_t>(item->GetItemData());
    std::unique_ptr<CQ7DataModelItem> merged;
    if (m_buttons.size() <= 1) {
        const Entry e = m_buttons.empty() ? Entry{} : m_buttons.begin()->second;
        if (s == 0) {
            if (WriteAllStates(e, &merged) != S_OK) return;
        } else if (WriteState(e, s, &merged) != S_OK) {
            return;
        }
    } else {
        for (const auto& [key, e] : m_buttons) {
            std::unique_ptr<CQ7DataModelItem> one;
            if (s == 0) {
                if (WriteAllStates(e, &one) != S_OK) continue;
            } else {
                std::int32_t count = 0;
                // A button without this state takes no part: in state 3, a button with two states
                // neither empties values nor removes properties.
                if (StateCountOf(e, &count) != S_OK || count < s) continue;
                if (e.buttonId <= 0 && s != 1) continue;
                if (WriteState(e, s, &one) != S_OK) continue;
            }
            if (!merged)
                merged = std::move(one);
            else
                MergeStateItems(merged.get(), one.get(), true);
        }
        if (!merged) return;
    }
    CRedrawScope lock(*this);
    AddStateRows(merged.get(), s, item);
}

void CStatePropListCtrl::AddSelectedStatesRows()
{
    // Selected states are shown for one button or the page; with several buttons the list stays
    // empty.
    if (m_buttons.size() > 1) return;
    const Entry e = m_buttons.empty() ? Entry{} : m_buttons.begin()->second;
    std::int32_t count = 0;
    if (StateCountOf(e, &count) != S_OK) return;
    std::unique_ptr<CQ7DataModelItem> merged;
    for (const std::int32_t s : m_selectedStates) {
        // A selected state outside the present range is passed over, but a failed read of a valid
        // one abandons the whole display.
        if (s < 1 || s > count) continue;
        std::unique_ptr<CQ7DataModelItem> one;
        if (WriteState(e, s, &one) != S_OK) return;
        if (!merged)
            merged = std::move(one);
        else
            MergeStateItems(merged.get(), one.get(), true);
    }
    if (!merged) return;

    std::string title;
    if (m_selectedStates.size() == 1) {
        title = GetStateTitle(*m_selectedStates.begin());
    } else {
        std::int64_t type = -1;
        if (e.buttonId > 0 && m_services.docManager != nullptr) {
            VARIANT v;
            if (m_services.docManager->GetProperty(kPropButtonType, &v, m_panelId, EntryPage(e), e.buttonId, 0, -1,
                                                   0) == S_OK)
                v.GetInteger(type);
        }
        const bool multi = type == kMultiStateGeneral || type == kMultiStateBargraph;
        const bool listView = type == kListView;
        title = "States ";
        std::int32_t previous = -1;
        bool inRun = false;
        // Builds the title from the ordered set. For multi-state buttons, consecutive numbers join
        // into runs: 1, 2, 3 and 5 give "States 1-3,5". For other types the first two states are
        // named and nothing is joined: 1, 2 and 3 give "States Off,On,3".
        for (const std::int32_t s : m_selectedStates) {
            if (previous < 0) {
                if (multi || s > 2)
                    title += FormatNumber("%ld", s);
                else
                    title += s == 1 ? (listView ? "Default" : "Off") : (listView ? "Selected" : "On");
            } else if (multi && s == previous + 1) {
                inRun = true;
            } else if (inRun) {
                // The run is closed only when the next number breaks it, so its end and the new
                // number are written together.
                title += FormatNumber("-%ld", previous) + FormatNumber(",%ld", s);
                inRun = false;
            } else if (!multi && s == 2) {
                title += std::string(",") + (listView ? "Selected" : "On");
            } else {
                title += FormatNumber(",%ld", s);
            }
            previous = s;
        }
        // A run that reaches the last state has no following number to close it.
        if (inRun) title += FormatNumber("-%ld", previous);
    }
    auto* heading = new CPropertyCategory(title, static_cast<std::uint32_t>(*m_selectedStates.begin()));
    if (!InsertPropertyItem(heading, false, false, false)) {
        delete heading;
        return;
    }
    // The null parent marks these rows as belonging to no category, unlike those PopulateChildren
    // adds.
    AddStateRows(merged.get(), *m_selectedStates.begin(), nullptr);
}

// ---- Posted work ----

void CStatePropListCtrl::PostRebuild()
{
    // Several requests before the event loop gets to them result in one rebuild.
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
}

// Runs a waiting rebuild at once. The call still in the queue then finds the flag cleared and does
// nothing.
void CStatePropListCtrl::RunPostedRebuild()
{
    if (m_rebuildPending) Rebuild();
}

void CStatePropListCtrl::Rebuild()
{
    if (!m_rebuildPending || m_inRebuild) return;
    m_inRebuild = true;
    // Cleared before the work starts, so a request made during ShowSelection can post a new
    // rebuild.
    m_rebuildPending = false;
    std::vector<Entry> buttons;
    // The buttons are copied out because ShowSelection resets the members they come from.
    for (const auto& [key, e] : m_buttons) buttons.push_back(e);
    const std::int32_t panel = m_panelId, page = m_pageId;
    std::vector<CTargID> states;
    if (m_services.viewController != nullptr) states = m_services.viewController->GetStateSelection();
    // Force is needed because panel, page and buttons are unchanged, and the comparison would
    // otherwise return early.
    ShowSelection(panel, page, buttons, states, true);
    m_inRebuild = false;
}

void CStatePropListCtrl::PostEditRow(std::int64_t key, int character)
{
    QMetaObject::invokeMethod(
        this,
        [this, key, character] {
            // The row is looked up by key when the call runs, since a rebuild in between may have
            // replaced it. If it is gone, the request is dropped.
            const auto found = m_rows.find(key);
            if (found == m_rows.end()) return;
            if (character != 0)
                SendCharToItem(found->second, character);
            else
                BeginItemEdit(found->second);
        },
        Qt::QueuedConnection);
}

// Selects a property's row and, on request, starts editing it. S_FALSE means that the row was not
// found and the current one is used instead.
HRESULT CStatePropListCtrl::SelectProperty(std::int32_t state, std::int32_t propertyId, bool startEdit, int character)
{
    bool categoryHandled = false;
    if (m_selectedStates.empty() && propertyId != 0) {
        CPropertyItemBase* category = FindCategory(state);
        if (category == nullptr && GetPropertyItemCount() > 0) {
            // An unknown state falls back to the first category, and state is changed to match so
            // that the lookups below use the right key.
            category = GetPropertyItem(0);
            state = static_cast<std::int32_t>(category->GetItemData());
        }
        if (category != nullptr) {
            // The rows of a category are built lazily, so it has to be expanded before FindRow can
            // find them.
            Expand(category, false);
            categoryHandled = true;
        }
    }
    CPropertyItemBase* row = FindRow(state, propertyId);
    std::int64_t key = RowKey(state, propertyId);
    HRESULT result = S_OK;
    // Where a property has a second row, that one takes over while the first is hidden, and the
    // key must then name it too.
    if (row != nullptr && row->IsHidden()) {
        key = RowKey(state, propertyId | kSecondRowBit);
        if (CPropertyItemBase* second = FindRow(state, propertyId | kSecondRowBit)) row = second;
    }
    if (row != nullptr) {
        SelectPropertyItem(row, true, true);
    } else {
        row = GetCurrentItem();
        result = S_FALSE;
        // Uses the full item data, not RowPropertyId, so that the key keeps the flag of a second
        // row.
        if (row != nullptr) key = RowKey(RowState(row), static_cast<std::int32_t>(row->GetItemData()));
    }
    if (startEdit && row != nullptr) {
        if (categoryHandled) {
            // After the category was expanded the edit is posted, so it starts from the event loop
            // and not inside this call. In the other cases it begins at once.
            PostEditRow(key, character);
        } else if (character != 0) {
            SendCharToItem(row, character);
        } else {
            BeginItemEdit(row);
        }
    }
    return result;
}
