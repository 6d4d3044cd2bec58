/*
 * Owns the actions of one event and keeps two views of them: a vector that owns the objects in
 * order of addition and a map from item id to the same objects as plain pointers. AddAction is the
 * single way in, used by ReadData and by assignment, so the two views grow together. Writing and
 * ReadData turn the list into item trees and back, while the container supplies the owner kind,
 * the page names and the notices about added actions.
 */
#include "model/actions/CQ8ActionList.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/IQ8ActionOwner.h"
#include "model/actions/Q8EventTable.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Q8DataModel {

CQ8ActionList::CQ8ActionList(std::int32_t eventIndex, CQ8ActionContainer* container)
    : m_container(container), m_eventIndex(eventIndex)
{
}

// Defaulted here rather than in the header, where CQ8Action is only declared: destroying the
// unique_ptrs needs the complete type.
CQ8ActionList::~CQ8ActionList() = default;

HRESULT CQ8ActionList::NextItemID(std::int32_t* out) const
{
    if (m_byItemId.empty()) {
        *out = 0;
        return S_OK;
    }
    // The map is sorted, so its last key is the largest. Gaps are not refilled: with ids 0, 2 and
    // 7 the next is 8. Removing the last id frees it again, so after 7 goes the next is 3.
    const std::int32_t largest = m_byItemId.rbegin()->first;
    if (largest == std::numeric_limits<std::int32_t>::max()) return E_INVALIDARG;
    *out = largest < 0 ? 0 : largest + 1;
    return S_OK;
}

// Ownership passes in with the call, so a rejected action is destroyed on return. The id chosen is
// written back only on success.
HRESULT CQ8ActionList::AddAction(std::unique_ptr<CQ8Action> action, std::int32_t* itemId, bool useGiven)
{
    if (!action || !itemId) return E_INVALIDARG;
    std::int32_t id = 0;
    if (useGiven) {
        // Item ids are keys of 0 or more; -1 marks an action in no list.
        if (*itemId < 0 || m_byItemId.count(*itemId) != 0) return E_INVALIDARG;
        id = *itemId;
    } else {
        const HRESULT hr = NextItemID(&id);
        if (hr != S_OK) return hr;
    }
    // The action carries the same id as its map key and points back to this list, through which it
    // can look up page names.
    action->SetItemID(id);
    action->SetOwnerList(this);
    // Room is reserved before the map entry is made, so the later push_back cannot fail on
    // allocation and leave a key whose action is already gone.
    m_actions.reserve(m_actions.size() + 1);
    m_byItemId.emplace(id, action.get());
    m_actions.push_back(std::move(action));
    if (m_container) m_container->NoteActionAdded(m_eventIndex);
    *itemId = id;
    return S_OK;
}

HRESULT CQ8ActionList::GetAction(std::int32_t itemId, CQ8Action** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const auto it = m_byItemId.find(itemId);
    if (it == m_byItemId.end()) return E_INVALIDARG;
    if (!it->second) return E_FAIL;
    *out = it->second;
    return S_OK;
}

// Erasing the vector entry destroys the action, so pointers obtained earlier from GetAction or
// ActionsByItemId dangle afterwards.
HRESULT CQ8ActionList::RemoveAction(std::int32_t itemId)
{
    const auto it = m_byItemId.find(itemId);
    if (it == m_byItemId.end()) return E_INVALIDARG;
    // Copy the pointer first: erasing the map entry invalidates the iterator. The vector is not
    // sorted by id, so the owner is then found by comparing addresses.
    CQ8Action* action = it->second;
    m_byItemId.erase(it);
    const auto pos = std::find_if(m_actions.begin(), m_actions.end(),
                                  [action](const std::unique_ptr<CQ8Action>& a) { return a.get() == action; });
    if (pos == m_actions.end()) return S_FALSE;
    m_actions.erase(pos);
    return S_OK;
}

HRESULT CQ8ActionList::Clear()
{
    const bool wasEmpty = m_actions.empty() && m_byItemId.empty();
    // The map goes first because its pointers refer to objects that the vector destroys.
    m_byItemId.clear();
    m_actions.clear();
    return wasEmpty ? S_FALSE : S_OK;
}

// Returns a snapshot, so a caller can remove actions while looping over the ids.
std::vector<std::int32_t> CQ8ActionList::ItemIds() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(m_byItemId.size());
    for (const auto& entry : m_byItemId) ids.push_back(entry.first);
    return ids;
}

HRESULT CQ8ActionList::SetActionProperty(std::int32_t itemId, const CQ7DataModelItem* item)
{
    if (!item) return E_INVALIDARG;
    CQ8Action* action = nullptr;
    if (GetAction(itemId, &action) != S_OK) return E_INVALIDARG;
    const std::int32_t id = item->PropertyId();
    // The first and last action property ids bound the accepted range, and an id outside it fails
    // before the action sees the value.
    if (id < kPropActionType || id > kPropActionEncode) return E_FAIL;
    // The type, the item id and the custom name are never set this way.
    if (id == kPropActionType || id == kPropActionItem || id == kPropActionCustomName) return E_FAIL;
    return action->SetProperty(id, item->Value());
}

// Stops at the first action that reports a negative result; items appended before it stay in the
// event item. Positive codes count as success.
HRESULT CQ8ActionList::WriteActions(CQ7DataModelItem* eventItem, std::int32_t mode) const
{
    if (!eventItem || m_byItemId.empty()) return S_FALSE;
    for (const auto& [id, action] : m_byItemId) {
        if (!action) return E_POINTER;
        const HRESULT hr = action->WriteData(eventItem, mode);
        if (hr < 0) return hr;
    }
    return S_OK;
}

HRESULT CQ8ActionList::WriteActionData(CQ7DataModelItem* eventItem, std::int32_t itemId) const
{
    if (!eventItem || !IsEventPropertyId(eventItem->PropertyId())) return E_INVALIDARG;
    const auto it = m_byItemId.find(itemId);
    if (it == m_byItemId.end()) return E_INVALIDARG;
    if (!it->second) return E_FAIL;
    // Mode 0 is fixed here, whereas WriteActions passes on the mode its caller chose.
    return it->second->WriteData(eventItem, 0);
}

// Builds the path from root down to the event according to the owner kind: a panel gives root,
// event; a button gives root, page, button, event; the remaining accepted kinds give root, page,
// event. Needs a container with an owner.
HRESULT CQ8ActionList::WriteEventData(CQ7DataModelItem* root, std::int32_t mode) const
{
    if (!root) return E_INVALIDARG;
    if (!m_container) return E_FAIL;
    const IQ8ActionOwner* owner = m_container->GetOwner();
    if (!owner) return E_FAIL;
    const Q8ActionOwnerKind kind = owner->GetActionOwnerKind();
    if (kind == Q8ActionOwnerKind::Other) return E_FAIL;
    root->SetPropertyID(kPropPanelPanel);

    std::unique_ptr<CQ7DataModelItem> event(new (std::nothrow) CQ7DataModelItem(EventIndexToPropertyId(m_eventIndex)));
    if (!event) return E_OUTOFMEMORY;
    // The event is filled before the path is built, so a failed write attaches nothing to root. An
    // empty list yields 1 here, which is not a failure: the event item is still attached and the 1
    // is returned at the end.
    const HRESULT hr = WriteActions(event.get(), mode);
    if (hr < 0) return hr;

    CQ7DataModelItem* inner = root;
    if (kind != Q8ActionOwnerKind::Panel) {
        std::unique_ptr<CQ7DataModelItem> page(new (std::nothrow) CQ7DataModelItem(kPropPagePage));
        if (!page || root->AddChild(page.get()) != S_OK) return E_OUTOFMEMORY;
        // Once AddChild succeeds the parent owns the child, so the unique_ptr lets go; on failure
        // it still frees the item.
        inner = page.release();
        if (kind == Q8ActionOwnerKind::Button) {
            std::unique_ptr<CQ7DataModelItem> button(new (std::nothrow) CQ7DataModelItem(kPropButtonButton));
            if (!button || inner->AddChild(button.get()) != S_OK) return E_OUTOFMEMORY;
            inner = button.release();
        }
    }
    if (inner->AddChild(event.get()) != S_OK) return E_OUTOFMEMORY;
    event.release();
    return hr;
}

// Actions added before a failing child stay in the list, so an error can leave a partial read
// behind.
HRESULT CQ8ActionList::ReadData(const CQ7DataModelItem* eventItem, bool paste)
{
    if (!eventItem) return E_INVALIDARG;
    const std::int32_t eventId = eventItem->PropertyId();
    if (!IsEventPropertyId(eventId)) return Q7_E_INVALID_ACTION_LIST;
    const std::int32_t index = EventPropertyIdToIndex(eventId);
    // A list of a container is filed under its event: the actions of another
    // event do not belong in it.
    if (m_container && index != m_eventIndex) return Q7_E_INVALID_ACTION_LIST;
    // Without a container the list takes on whatever event the item names; with one the index is
    // already equal.
    m_eventIndex = index;

    // When pasting, page flip and launch actions are dropped unless a container says to retain
    // such references. A paste into a list without a container drops them too.
    const bool skipTargets = paste && !(m_container && m_container->RetainPageFlipReferences());
    for (std::int32_t i = 0; i < eventItem->ChildCount(); ++i) {
        const CQ7DataModelItem* child = eventItem->ChildAt(i);
        const std::int32_t id = child->PropertyId();
        if (skipTargets && (id == kPropActionPageFlip || id == kPropActionLaunch)) continue;
        const std::int32_t type = ActionPropertyIdToType(id);
        if (type == kActionTypeNone) {
            RVL_TRACE_WHERE();
            TraceMessage("Invalid action item 0x%x in event 0x%x\n", static_cast<unsigned>(id),
                         static_cast<unsigned>(eventId));
            return Q7_E_INVALID_ACTION;
        }
        std::unique_ptr<CQ8Action> action;
        HRESULT hr = CreateActionOfType(type, &action);
        if (hr != S_OK) return hr == E_INVALIDARG ? E_OUTOFMEMORY : hr;
        hr = action->ReadData(child);
        if (hr < 0) return hr;
        // An item without an item id (or with a negative one) gets the next
        // free id.
        std::int32_t itemId = action->GetItemID();
        // Keep the plain pointer before the move empties the unique_ptr. It stays valid because
        // the vector moves only the owning pointers, not the actions.
        CQ8Action* added = action.get();
        // A given id must be unused, so a repeated id ends the read with E_INVALIDARG. If the list
        // holds 0 and 4, an item without an id gets 5.
        hr = AddAction(std::move(action), &itemId, itemId >= 0);
        if (hr != S_OK) return hr;
        if (m_container) m_container->RegisterActionTarget(added, m_eventIndex);
    }
    return S_OK;
}

// The container and the actions already here are kept. A failure shows only as missing copies,
// since the return value is the list itself.
CQ8ActionList& CQ8ActionList::operator=(const CQ8ActionList& source)
{
    if (&source == this) return *this;
    // Set before the loop, so that AddAction notifies the container under the source's event.
    m_eventIndex = source.m_eventIndex;
    for (const std::unique_ptr<CQ8Action>& a : source.m_actions) {
        if (!a || a->GetActionType() < 1 || a->GetActionType() > 5) break;
        std::unique_ptr<CQ8Action> copy;
        if (CopyAction(*a, &copy) != S_OK) break;
        std::int32_t id = a->GetItemID();
        if (AddAction(std::move(copy), &id, true) != S_OK) break;
    }
    return *this;
}

// Expects an empty sequence: the result 1 is judged by whether out is empty at the end, and a
// failed copy clears everything in it, including earlier entries.
HRESULT CQ8ActionList::CopyActionsOfType(std::int32_t type, CQ8ActionSequence* out) const
{
    if (!out) return E_INVALIDARG;
    for (const std::unique_ptr<CQ8Action>& a : m_actions) {
        if (!a || a->GetActionType() != type) continue;
        std::unique_ptr<CQ8Action> copy;
        const HRESULT hr = CopyAction(*a, &copy);
        if (hr != S_OK) {
            out->clear();
            return hr;
        }
        out->push_back(std::move(copy));
    }
    return out->empty() ? S_FALSE : S_OK;
}

// Asks the owner's panel for the page's name property. The output string is left untouched on
// every failure.
HRESULT CQ8ActionList::GetPageName(std::int32_t pageId, std::string* out) const
{
    if (!out) return E_INVALIDARG;
    if (!m_container) return E_POINTER;
    VARIANT v;
    const HRESULT hr = m_container->GetOwnerPanelProperty(kPropPageName, pageId, &v);
    if (hr != S_OK) return hr;
    if (v.vt() != VT_BSTR) return E_FAIL;
    *out = v.bstrVal();
    return S_OK;
}

}  // namespace Q8DataModel
