/*
 * Keeps a set of pages, each with a unique index that gives its place, and converts the set to and
 * from a data model tree. The items are owned by m_items, while m_byIndex maps each index to a
 * plain pointer into them, so every change has to keep both in step. Lookups by page scan m_items;
 * anything that depends on order walks m_byIndex. Writing walks the map in index order, and
 * reading rebuilds the set through AddItem, so stored data meets the same checks as a direct call.
 */
#include "model/panel/CQ7SubPageSet.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

namespace {

// The child is released only after the parent has accepted it, so a failed AddChild still frees it
// here. Success codes other than S_OK become E_FAIL, which lets callers test for S_OK alone.
HRESULT AddChildValue(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value,
                      CQ7DataModelItem** out = nullptr)
{
    VARIANT v(value);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
    if (!child) return E_OUTOFMEMORY;
    const HRESULT hr = parent->AddChild(child.get());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    CQ7DataModelItem* raw = child.release();
    if (out) *out = raw;
    return S_OK;
}

// Gives false and leaves *out alone when the item is missing, holds no integer or does not fit 32
// bits, so a caller's preset value survives; 3000000000, for example, is refused.
bool IntegerOf(const CQ7DataModelItem* item, std::int32_t* out)
{
    std::int64_t v = 0;
    if (!item || !item->Value().GetInteger(v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

// Values beyond 16 bits stop at the nearest end instead of wrapping: 40000 gives 32767, where a
// plain cast would give -25536.
VARIANT Short(std::int32_t v)
{
    return VARIANT::I2(static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -0x8000, 0x7FFF)));
}

}  // namespace

CQ7SubPageSet::CQ7SubPageSet() : CQ7DMBase(Q7ObjectClass::SubPageSet) {}

CQ7SubPageSet::CQ7SubPageSet(const CQ7SubPageSet& other) : CQ7DMBase(other), m_panel(other.m_panel)
{
    CopyItems(other);
}

CQ7SubPageSet& CQ7SubPageSet::operator=(const CQ7SubPageSet& other)
{
    if (this == &other) return *this;
    CQ7DMBase::operator=(other);
    m_panel = other.m_panel;
    CopyItems(other);
    return *this;
}

CQ7SubPageSet::~CQ7SubPageSet() = default;

// Both containers are built aside and moved in at the end, so an exception while copying leaves
// the present items intact. The map is rebuilt with pointers to the new items, since copying the
// other set's map would point into items this set does not own.
void CQ7SubPageSet::CopyItems(const CQ7SubPageSet& other)
{
    std::vector<std::unique_ptr<CQ7SubPageSetItem>> items;
    std::map<std::int32_t, CQ7SubPageSetItem*> byIndex;
    items.reserve(other.m_items.size());
    for (const auto& item : other.m_items) {
        items.push_back(std::make_unique<CQ7SubPageSetItem>(*item));
        byIndex.emplace(item->index, items.back().get());
    }
    m_items = std::move(items);
    m_byIndex = std::move(byIndex);
}

HRESULT CQ7SubPageSet::SetPanel(IQ7SubPageSetHost* panel)
{
    if (!panel) return E_INVALIDARG;
    m_panel = panel;
    SetTransport(panel->PanelTransport());
    return S_OK;
}

CQ7SubPageSetItem* CQ7SubPageSet::ItemOfPage(std::int32_t pageId) const
{
    for (const auto& item : m_items)
        if (item->pageId == pageId) return item.get();
    return nullptr;
}

// Without useGiven the new index is one above the greatest in use, or 0 for an empty set: after 0,
// 1 and 5 comes 6, and gaps are not filled. With useGiven the caller's index must be free and not
// negative. *index is written only on success.
HRESULT CQ7SubPageSet::AddItem(std::int32_t pageId, std::int32_t* index, bool useGiven)
{
    if (pageId < 1 || !index) return E_INVALIDARG;
    if (ItemOfPage(pageId)) return kDuplicatePage;
    std::int32_t chosen = 0;
    if (useGiven) {
        if (*index < 0 || m_byIndex.count(*index)) return E_INVALIDARG;
        chosen = *index;
    } else if (!m_byIndex.empty()) {
        const std::int32_t greatest = m_byIndex.rbegin()->first;
        // The greatest index has no successor in 32 bits, and adding 1 would overflow.
        if (greatest == std::numeric_limits<std::int32_t>::max()) return E_INVALIDARG;
        chosen = greatest + 1;
    }
    try {
        auto item = std::make_unique<CQ7SubPageSetItem>(CQ7SubPageSetItem{chosen, pageId});
        // Reserving room first means push_back cannot throw after the map has received its
        // pointer; otherwise the map could refer to an item already destroyed.
        m_items.reserve(m_items.size() + 1);
        m_byIndex.emplace(chosen, item.get());
        m_items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        m_byIndex.erase(chosen);
        return E_OUTOFMEMORY;
    }
    *index = chosen;
    return S_OK;
}

HRESULT CQ7SubPageSet::ContainsPage(std::int32_t pageId) const { return ItemOfPage(pageId) ? S_OK : S_FALSE; }

std::int32_t CQ7SubPageSet::GetIndexOfPage(std::int32_t pageId) const
{
    const CQ7SubPageSetItem* item = ItemOfPage(pageId);
    // Indexes are never negative, so -1 cannot be mistaken for one.
    return item ? item->index : -1;
}

// Looks for the index itself, whereas GetItem counts positions. With indexes 0, 1 and 5, index 2
// is not found here, while GetItem(2) gives the item at index 5. The set keeps ownership of the
// item in both cases.
HRESULT CQ7SubPageSet::FindItemByIndex(std::int32_t index, const CQ7SubPageSetItem** out) const
{
    const auto it = m_byIndex.find(index);
    if (!out || it == m_byIndex.end()) return E_INVALIDARG;
    *out = it->second;
    return S_OK;
}

HRESULT CQ7SubPageSet::GetItem(std::int32_t n, const CQ7SubPageSetItem** out) const
{
    if (!out || n < 0 || n >= GetCount()) return E_INVALIDARG;
    auto it = m_byIndex.begin();
    std::advance(it, n);
    *out = it->second;
    return S_OK;
}

HRESULT CQ7SubPageSet::RemoveItem(std::int32_t pageId)
{
    if (pageId < 1) return E_INVALIDARG;
    if (m_items.empty()) return S_FALSE;
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item->pageId == pageId; });
    if (it == m_items.end()) return E_INVALIDARG;
    // The map entry goes first, because its key is read from the item that the next line destroys.
    // The remaining indexes are not renumbered, so a gap can stay.
    m_byIndex.erase((*it)->index);
    m_items.erase(it);
    return S_OK;
}

HRESULT CQ7SubPageSet::MoveItemLater(std::int32_t pageId)
{
    if (pageId < 1) return E_INVALIDARG;
    if (m_items.empty()) return S_FALSE;
    CQ7SubPageSetItem* item = ItemOfPage(pageId);
    // The bound follows the number of items, not the greatest index. With indexes 0, 1 and 5 it is
    // 2, so the page at 1 cannot move to 5 and the call gives E_FAIL.
    if (!item) return E_FAIL;
    // The next index in use, looking no further than count - 1.
    const std::int32_t last = GetCount() - 1;
    const auto next = m_byIndex.upper_bound(item->index);
    if (next == m_byIndex.end() || next->first > last) return E_FAIL;
    CQ7SubPageSetItem* other = next->second;
    // The two items trade indexes, so the set of keys stays the same and the assignments below
    // only repoint existing entries. Leaving them out would make the map disagree with the items.
    std::swap(item->index, other->index);
    m_byIndex[item->index] = item;
    m_byIndex[other->index] = other;
    return S_OK;
}

HRESULT CQ7SubPageSet::MoveItemEarlier(std::int32_t pageId)
{
    if (pageId < 1) return E_INVALIDARG;
    if (m_items.empty()) return S_FALSE;
    CQ7SubPageSetItem* item = ItemOfPage(pageId);
    if (!item) return E_FAIL;
    const auto at = m_byIndex.find(item->index);
    // The first item has no predecessor, and std::prev on begin would be undefined. Apart from
    // this there is no limit: with indexes 0 and 5, the page at 5 moves to 0 and the other takes
    // 5.
    if (at == m_byIndex.begin()) return E_FAIL;
    CQ7SubPageSetItem* other = std::prev(at)->second;
    std::swap(item->index, other->index);
    m_byIndex[item->index] = item;
    m_byIndex[other->index] = other;
    return S_OK;
}

HRESULT CQ7SubPageSet::ClearItems()
{
    if (m_items.empty()) return S_FALSE;
    m_byIndex.clear();
    m_items.clear();
    return S_OK;
}

HRESULT CQ7SubPageSet::WriteData(CQ7DataModelItem* parent, bool pageNames, CQ7DataModelItem** out) const
{
    // Page names are asked of the panel, so they cannot be written without one.
    if (pageNames && !m_panel) return E_POINTER;
    // The entry is filled while detached and joined to parent last, so a failure on the way frees
    // it and leaves the parent's tree unchanged.
    std::unique_ptr<CQ7DataModelItem> entry(new (std::nothrow) CQ7DataModelItem(kPropSubPageSetEntry));
    if (!entry) return E_OUTOFMEMORY;
    HRESULT hr = AddChildValue(entry.get(), kPropSubPageSetId, VARIANT::I4(ID()));
    if (hr == S_OK) hr = AddChildValue(entry.get(), kPropSubPageSetName, VARIANT::Bstr(Name()));
    if (hr == S_OK) hr = AddChildValue(entry.get(), kPropSubPageSetWidth, VARIANT::I2(Width()));
    if (hr == S_OK) hr = AddChildValue(entry.get(), kPropSubPageSetHeight, VARIANT::I2(Height()));
    if (hr == S_OK && !m_items.empty()) {
        CQ7DataModelItem* list = nullptr;
        hr = AddChildValue(entry.get(), kPropSubPageSetItemList, VARIANT(), &list);
        // Walking the map writes the items in index order, whatever order they were added in. A
        // page whose name the panel cannot supply ends the whole write with E_FAIL.
        for (auto it = m_byIndex.begin(); hr == S_OK && it != m_byIndex.end(); ++it) {
            std::string name;
            if (pageNames && m_panel->GetPopupPageFileInfo(it->second->pageId, &name, nullptr, nullptr) != S_OK)
                hr = E_FAIL;
            if (hr == S_OK) hr = WriteItem(list, it->second->pageId, pageNames ? &name : nullptr);
        }
    }
    if (hr != S_OK) return hr;
    if (parent) {
        hr = parent->AddChild(entry.get());
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    }
    // Without a parent the entry is freed on return, so *out becomes null instead of pointing to
    // it.
    CQ7DataModelItem* raw = parent ? entry.release() : nullptr;
    if (out) *out = raw;
    return S_OK;
}

HRESULT CQ7SubPageSet::WriteItem(CQ7DataModelItem* parent, std::int32_t pageId, const std::string* pageName) const
{
    if (!parent) return S_OK;
    const CQ7SubPageSetItem* item = ItemOfPage(pageId);
    if (!item) return E_INVALIDARG;
    CQ7DataModelItem* node = nullptr;
    HRESULT hr = AddChildValue(parent, kPropSubPageSetItem, VARIANT(), &node);
    if (hr == S_OK) hr = AddChildValue(node, kPropSubPageSetItemIndex, Short(item->index));
    if (hr == S_OK) hr = AddChildValue(node, kPropSubPageSetItemPageId, VARIANT::I4(item->pageId));
    if (hr == S_OK && pageName) hr = AddChildValue(node, kPropSubPageSetItemPageName, VARIANT::Bstr(*pageName));
    return hr;
}

HRESULT CQ7SubPageSet::ReadItem(const CQ7DataModelItem* item)
{
    if (!item || item->PropertyId() != kPropSubPageSetItem) return kCorruptData;
    // The presets lie outside the accepted ranges of index from 0 and page id from 1.
    std::int32_t index = -1;
    std::int32_t pageId = 0;
    if (!IntegerOf(item->FindChild(kPropSubPageSetItemIndex), &index) || index < 0 ||
        !IntegerOf(item->FindChild(kPropSubPageSetItemPageId), &pageId) || pageId < 1)
        return kCorruptData;
    // The stored index is kept as it is, gaps included, so the order survives a round trip.
    const HRESULT hr = AddItem(pageId, &index, true);
    // A repeated page or index is damage in the tree, not a bad argument.
    return hr == kDuplicatePage || hr == E_INVALIDARG ? kCorruptData : hr;
}

HRESULT CQ7SubPageSet::ReadEntry(const CQ7DataModelItem* entry)
{
    if (!entry || entry->PropertyId() != kPropSubPageSetEntry) return kCorruptData;
    HRESULT hr = S_OK;
    bool named = false;
    // Children may come in any order and unknown ids are skipped, but the first error stops the
    // loop. Items are added to those already held, so a page or index present beforehand counts as
    // a repeat.
    for (std::int32_t i = 0; i < entry->ChildCount() && hr == S_OK; ++i) {
        const CQ7DataModelItem* child = entry->ChildAt(i);
        std::int32_t v = 0;
        switch (child->PropertyId()) {
        case kPropSubPageSetId:
            if (IntegerOf(child, &v)) SetID(v);
            break;
        case kPropSubPageSetName:
            if (child->Value().vt() == VT_BSTR) {
                named = SetName(child->Value(), VARIANT_FALSE) == S_OK;
                if (!named) hr = kCorruptData;
            }
            break;
        // The size is kept as stored, without the setters' checks.
        case kPropSubPageSetWidth:
            if (IntegerOf(child, &v)) m_width = std::clamp<std::int32_t>(v, -0x8000, 0x7FFF);
            break;
        case kPropSubPageSetHeight:
            if (IntegerOf(child, &v)) m_height = std::clamp<std::int32_t>(v, -0x8000, 0x7FFF);
            break;
        case kPropSubPageSetItemList:
            for (std::int32_t n = 0; n < child->ChildCount() && hr == S_OK; ++n) hr = ReadItem(child->ChildAt(n));
            break;
        default: break;
        }
    }
    // A set is known by its name: one without is no set.
    if (hr == S_OK && !named) hr = kCorruptData;
    return hr;
}

HRESULT CQ7SubPageSet::ReadData(const CQ7DataModelItem* root, const IQ7SubPageSetIdSource* sets, std::int32_t id)
{
    if (!root || !sets) return E_INVALIDARG;
    if (root->PropertyId() != kPropPanelPanel) return kCorruptData;
    const CQ7DataModelItem* list = root->ChildAt(0);
    if (!list || list->PropertyId() != kPropPanelSubPageSetList) return kCorruptData;
    // Only the first entry of the list is read.
    const HRESULT hr = ReadEntry(list->ChildAt(0));
    // This follows ReadEntry, which may set the id stored in the tree, so a nonzero id from the
    // caller takes precedence over it.
    if (id != 0)
        SetID(id);
    else
        sets->AssignSubPageSetID(this);
    return hr;
}
