/*
 * Keeps the member buttons of a group in two linked stores: m_members owns them in the order they
 * were added, and m_byIndex maps each stored index to a plain pointer to the same object. Adding,
 * removing and clearing must therefore change both. Writing goes through the map, so members come
 * out in ascending index order, and asks the panel from SetPanel for each button's address code.
 * Reading walks the same item tree and files each member through AddMember, so data from a
 * snapshot meets the same checks on ids, duplicates and taken indices as a direct call.
 */
#include "model/panel/CQ8DropTargetGroup.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7PanelCodeMaps.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Q8DataModel {

namespace {

// Appends a child with a value; E_OUTOFMEMORY when it cannot be made.
HRESULT AddChildValue(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value,
                      CQ7DataModelItem** out = nullptr)
{
    VARIANT v(value);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
    if (!child) return E_OUTOFMEMORY;
    const HRESULT hr = parent->AddChild(child.get());
    // The parent owns the child only once AddChild gives S_OK; until then the unique_ptr frees it
    // on return. A success code other than S_OK becomes E_FAIL, so callers can test for S_OK
    // alone.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    CQ7DataModelItem* raw = child.release();
    if (out) *out = raw;
    return S_OK;
}

// Refuses a missing item, a value that is no integer and one outside 32 bits, rather than cutting
// it short. On false *out keeps what the caller put there, which ReadMember relies on for its
// defaults.
bool IntegerOf(const CQ7DataModelItem* item, std::int32_t* out)
{
    std::int64_t v = 0;
    if (!item || !item->Value().GetInteger(v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

// A missing item or a value that is no string reads as an empty text, so a member without names
// can still be read.
std::string TextOf(const CQ7DataModelItem* item)
{
    return item && item->Value().vt() == VT_BSTR ? item->Value().bstrVal() : std::string();
}

// The deepest a member item may sit below the item handed to ReadMember
// (root > list > group > member list > member).
constexpr int kMaxMemberDepth = 5;

}  // namespace

CQ8DropTargetGroup::CQ8DropTargetGroup() = default;
CQ8DropTargetGroup::~CQ8DropTargetGroup() = default;

HRESULT CQ8DropTargetGroup::SetPanel(IQ8DropGroupHost* panel)
{
    // A null panel is refused and leaves the earlier panel and transport in place. The group keeps
    // just the pointer, so the panel must stay alive as long as WriteMember may use it.
    if (!panel) return E_INVALIDARG;
    m_panel = panel;
    SetTransport(panel->PanelTransport());
    return S_OK;
}

HRESULT CQ8DropTargetGroup::AddMember(std::int32_t pageId, std::int32_t buttonId, const std::string& pageName,
                                      const std::string& buttonName, std::int32_t* index, bool useGiven)
{
    if (pageId < 1 || buttonId < 1 || !index) return E_INVALIDARG;
    // A button is identified by page id and button id together; the names take no part in the
    // duplicate check.
    if (FindMember(pageId, buttonId) >= 0) return kDuplicateButton;
    std::int32_t chosen = 0;
    if (useGiven) {
        if (*index < 0 || m_byIndex.count(*index)) return E_INVALIDARG;
        chosen = *index;
    } else if (!m_byIndex.empty()) {
        // The map is sorted, so its last key is the greatest index. Gaps are not filled: with
        // indices 0, 1 and 4 the next member gets 5. At the top of the 32-bit range the member is
        // refused, since adding 1 would overflow.
        const std::int32_t greatest = m_byIndex.rbegin()->first;
        if (greatest == std::numeric_limits<std::int32_t>::max()) return E_INVALIDARG;
        chosen = greatest + 1;
    }
    try {
        auto member = std::make_unique<CQ8DropGroupItem>(CQ8DropGroupItem{chosen, pageId, buttonId, pageName, buttonName});
        // Room in the vector is made before the map entry, so the push_back below cannot run out
        // of memory and leave the map pointing at a member that nobody owns.
        m_members.reserve(m_members.size() + 1);
        m_byIndex.emplace(chosen, member.get());
        m_members.push_back(std::move(member));
    } catch (const std::bad_alloc&) {
        // The index was free on entry, so this can remove no entry but the one this call may have
        // made.
        m_byIndex.erase(chosen);
        return E_OUTOFMEMORY;
    }
    *index = chosen;
    return S_OK;
}

// Searches the members one by one and gives the stored index, the key into m_byIndex, not the
// position in m_members. Stored indices are never negative, which leaves -1 free to mean no
// member.
std::int32_t CQ8DropTargetGroup::FindMember(std::int32_t pageId, std::int32_t buttonId) const
{
    for (const auto& m : m_members)
        if (m->pageId == pageId && m->buttonId == buttonId) return m->index;
    return -1;
}

HRESULT CQ8DropTargetGroup::RemoveMember(std::int32_t pageId, std::int32_t buttonId)
{
    // The empty group is answered before the ids are checked, so even invalid ids give S_FALSE
    // here.
    if (m_members.empty()) return S_FALSE;
    if (pageId < 1 || buttonId < 1) return E_INVALIDARG;
    const auto it = std::find_if(m_members.begin(), m_members.end(), [&](const auto& m) {
        return m->pageId == pageId && m->buttonId == buttonId;
    });
    if (it == m_members.end()) return E_INVALIDARG;
    // The map entry goes first because its key is read from the member, which the next line
    // destroys. The other members keep their indices.
    m_byIndex.erase((*it)->index);
    m_members.erase(it);
    return S_OK;
}

HRESULT CQ8DropTargetGroup::Clear()
{
    if (m_members.empty()) return S_FALSE;
    // The map's pointers lead to objects that m_members owns, so neither may be emptied without
    // the other. The next member added without a given index gets 0 again.
    m_byIndex.clear();
    m_members.clear();
    return S_OK;
}

HRESULT CQ8DropTargetGroup::RenamePage(const std::string& oldName, const std::string& newName, std::int32_t pageId)
{
    if (oldName.empty() || newName.empty()) return S_FALSE;
    HRESULT result = S_FALSE;
    for (const auto& m : m_members) {
        // The page id alone is not enough: a member whose stored name differs from the old one
        // keeps its name. All matching members of the page are changed, not just the first.
        if (m->pageId != pageId || !TextCompare::EqualsNoCase(m->pageName, oldName)) continue;
        m->pageName = newName;
        result = S_OK;
    }
    return result;
}

HRESULT CQ8DropTargetGroup::RenameButton(const std::string& oldName, const std::string& newName,
                                         std::int32_t pageId, std::int32_t buttonId)
{
    if (oldName.empty() || newName.empty()) return S_FALSE;
    HRESULT result = S_FALSE;
    for (const auto& m : m_members) {
        // AddMember lets a pair of page and button id in once, so at most one member can match.
        if (m->pageId != pageId || m->buttonId != buttonId || !TextCompare::EqualsNoCase(m->buttonName, oldName))
            continue;
        m->buttonName = newName;
        result = S_OK;
    }
    return result;
}

bool CQ8DropTargetGroup::IsSameGroup(const CQ8DropTargetGroup& other) const
{
    // The members are not compared, so two groups with different buttons can still be the same
    // group.
    return ID() == other.ID() && TextCompare::EqualsNoCase(Name(), other.Name());
}

HRESULT CQ8DropTargetGroup::GetItem(std::int32_t n, const CQ8DropGroupItem** out) const
{
    if (!out || n < 0 || n >= GetCount()) return E_INVALIDARG;
    // Here n is a position, not a stored index: with stored indices 0, 2 and 5, n = 1 gives the
    // member stored under 2. The pointer handed out belongs to the group and is valid until that
    // member is removed.
    auto it = m_byIndex.begin();
    std::advance(it, n);
    *out = it->second;
    return S_OK;
}

HRESULT CQ8DropTargetGroup::WriteData(CQ7DataModelItem* parent) const
{
    if (!parent) return S_OK;
    CQ7DataModelItem* group = nullptr;
    HRESULT hr = AddChildValue(parent, kPropDropGroupEntry, VARIANT(), &group);
    if (hr == S_OK) hr = AddChildValue(group, kPropDropGroupId, VARIANT::I4(ID()));
    if (hr == S_OK) hr = AddChildValue(group, kPropDropGroupName, VARIANT::Bstr(Name()));
    // A group without members ends here and gets no list item. ReadData accepts that form, as it
    // asks for nothing beyond the name.
    if (hr != S_OK || m_members.empty()) return hr;
    CQ7DataModelItem* list = nullptr;
    hr = AddChildValue(group, kPropDropGroupItemList, VARIANT(), &list);
    for (auto it = m_byIndex.begin(); hr == S_OK && it != m_byIndex.end(); ++it)
        hr = WriteMember(list, it->second->pageId, it->second->buttonId);
    return hr;
}

HRESULT CQ8DropTargetGroup::WriteMember(CQ7DataModelItem* itemList, std::int32_t pageId, std::int32_t buttonId) const
{
    if (!itemList) return E_INVALIDARG;
    const std::int32_t index = FindMember(pageId, buttonId);
    if (index < 0) return E_INVALIDARG;
    const CQ8DropGroupItem& m = *m_byIndex.at(index);
    // The button's address code, 1 and 0 when it has none.
    std::int32_t port = 1;
    std::int32_t code = 0;
    if (m_panel) {
        std::int32_t p = 0;
        std::int32_t c = 0;
        // The lookup comes before any item is made, so a failed one adds nothing to the list. A
        // button without an entry is no failure and keeps the defaults of port 1 and code 0.
        const HRESULT found = m_panel->FindCodeMap(CQ7PanelCodeMaps::CodeMapAddress, pageId, buttonId, &p, &c);
        if (FAILED(found)) return found;
        if (found == S_OK) {
            port = p;
            code = c;
        }
    }
    CQ7DataModelItem* item = nullptr;
    HRESULT hr = AddChildValue(itemList, kPropDropGroupItem, VARIANT(), &item);
    // The index is written as a 16-bit value, capped at 32767. A plain cast would turn 40000 into
    // -25536, which ReadMember refuses as negative.
    if (hr == S_OK)
        hr = AddChildValue(item, kPropDropGroupItemIndex,
                           VARIANT::I2(static_cast<std::int16_t>(std::min(m.index, 0x7FFF))));
    if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemPageId, VARIANT::I4(m.pageId));
    if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemPageName, VARIANT::Bstr(m.pageName));
    if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemButtonId, VARIANT::I4(m.buttonId));
    if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemButtonName, VARIANT::Bstr(m.buttonName));
    if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemAddressPort, VARIANT::I4(port));
    if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemAddressCode, VARIANT::I4(code));
    return hr;
}

// Only the first child at each level is looked at, so further groups in the list are ignored.
// Members are added to those the group already holds, and what was read before a failure stays, so
// the caller must go by the result.
HRESULT CQ8DropTargetGroup::ReadData(const CQ7DataModelItem* root, const IQ8DropGroupIdSource* container,
                                     std::int32_t groupId)
{
    if (!root || root->PropertyId() != kPropPanelPanel) return kCorruptData;
    const CQ7DataModelItem* list = root->ChildAt(0);
    if (!list || list->PropertyId() != kPropPanelDropGroupList) return kCorruptData;
    const CQ7DataModelItem* group = list->ChildAt(0);
    if (!group || group->PropertyId() != kPropDropGroupEntry) return kCorruptData;
    HRESULT hr = S_OK;
    bool named = false;
    for (std::int32_t i = 0; i < group->ChildCount() && hr == S_OK; ++i) {
        const CQ7DataModelItem* child = group->ChildAt(i);
        std::int32_t id = 0;
        switch (child->PropertyId()) {
        case kPropDropGroupId:
            if (IntegerOf(child, &id)) SetID(id);
            break;
        case kPropDropGroupName:
            if (child->Value().vt() == VT_BSTR) {
                // A name that SetName does not accept with S_OK stops the reading. A name value
                // that is no string is passed over and ends in the check for an unnamed group
                // below.
                named = SetName(child->Value(), VARIANT_FALSE) == S_OK;
                if (!named) hr = kCorruptData;
            }
            break;
        case kPropDropGroupItemList:
            for (std::int32_t m = 0; m < child->ChildCount() && hr == S_OK; ++m)
                if (child->ChildAt(m)->PropertyId() == kPropDropGroupItem) hr = ReadMember(child->ChildAt(m));
            break;
        default: break;
        }
    }
    // A group is known by its name: one without is no group.
    if (hr == S_OK && !named) hr = kCorruptData;
    // The id is settled last so that it replaces the one read from the data. With groupId 0 and no
    // container, the id from the data stays.
    if (groupId != 0)
        SetID(groupId);
    else if (container)
        container->AssignGroupID(this);
    return hr;
}

HRESULT CQ8DropTargetGroup::ReadMember(const CQ7DataModelItem* item)
{
    // The member item itself, or the first one down the first children.
    for (int depth = 0; item && item->PropertyId() != kPropDropGroupItem; ++depth) {
        if (depth >= kMaxMemberDepth) return kCorruptData;
        const CQ7DataModelItem* member = item->FindChild(kPropDropGroupItem);
        item = member ? member : item->ChildAt(0);
    }
    if (!item) return kCorruptData;
    std::int32_t index = -1;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    // Index and page id must be present and in range; the starting values of -1 and 0 would fail
    // these tests as well.
    if (!IntegerOf(item->FindChild(kPropDropGroupItemIndex), &index) || index < 0 ||
        !IntegerOf(item->FindChild(kPropDropGroupItemPageId), &pageId) || pageId < 1)
        return kCorruptData;
    // The result is not tested here: a missing button id stays 0, and AddMember refuses that with
    // E_INVALIDARG instead of kCorruptData.
    IntegerOf(item->FindChild(kPropDropGroupItemButtonId), &buttonId);
    // The stored index is used as given, so one already taken fails with E_INVALIDARG. The address
    // port and code are not read back, as WriteMember looks them up anew.
    return AddMember(pageId, buttonId, TextOf(item->FindChild(kPropDropGroupItemPageName)),
                     TextOf(item->FindChild(kPropDropGroupItemButtonName)), &index, true);
}

}  // namespace Q8DataModel
