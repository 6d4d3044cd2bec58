/*
 * Keeps the panel's sub-page sets in one vector of owned objects, reached by direct calls, by
 * commands and by the data item tree used for reading and writing. ExecuteCommand picks a handler
 * from the action and the kind of data item; the handler checks its input, changes a set and has
 * the panel record undo while the set is attached to the command. Deleting, removing and moving
 * record before the change; creating, adding and pasting record after it. Pointers handed out by
 * the lookups still belong to the vector and die when their set is deleted or replaced.
 */
#include "model/panel/CQ7PanelSubPageSets.h"

#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/hosts/ITextTransport.h"
#include "model/panel/CQ7Panel.h"
#include "platform/Trace.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

// The new child belongs to the local unique_ptr until the parent accepts it. Success codes other
// than S_OK become E_FAIL, so callers need only compare with S_OK. The pointer in out is for
// hanging further children below and does not own the item.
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

// The value is read as 64 bits and range checked before it is narrowed. Without the check
// 4294967297 would come out as page id 1. On failure *out is left alone.
bool IntegerOf(const CQ7DataModelItem* item, std::int32_t* out)
{
    std::int64_t v = 0;
    if (!item || !item->Value().GetInteger(v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

bool IsPopupPageId(std::int32_t id)
{
    return id >= CQ7Panel::kFirstPopupPageID && id <= CQ7Panel::kLastPopupPageID;
}

// The page child (0x3109) that a set item command carries first; null when
// the item has none there.
const CQ7DataModelItem* PageChild(const CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    const CQ7DataModelItem* child = item ? item->ChildAt(0) : nullptr;
    return child && child->PropertyId() == kPropSubPageSetItemPageId ? child : nullptr;
}

// The set item of a pasted tree: the root itself, else the first one met
// down the tree (the recorder writes it under an item list).
const CQ7DataModelItem* FindSetItem(const CQ7DataModelItem* item, int depth = 0)
{
    // Each step looks at the item, then at its direct children, then goes down through the first
    // child only. For root, list, item, the root has no match and the list finds the item among
    // its children. The depth limit ends the walk after five levels.
    if (!item || depth > 4) return nullptr;
    if (item->PropertyId() == kPropSubPageSetItem) return item;
    if (const CQ7DataModelItem* direct = item->FindChild(kPropSubPageSetItem)) return direct;
    return FindSetItem(item->ChildAt(0), depth + 1);
}

}  // namespace

// An empty name is a quiet no-op with S_FALSE here, while the VARIANT form below refuses it with
// E_INVALIDARG.
HRESULT CQ7PanelSubPageSets::CreateSubPageSet(const std::string& name, std::int32_t id)
{
    if (name.empty()) return S_FALSE;
    return CreateSubPageSetFromVariant(VARIANT::Bstr(name), id);
}

// The set is fully built before it joins the vector, so a failure on the way leaves the panel's
// sets unchanged. An id of 0 or less means the lowest free id; a positive id is used as given, so
// the caller must choose one that no set holds.
HRESULT CQ7PanelSubPageSets::CreateSubPageSetFromVariant(const VARIANT& name, std::int32_t id)
{
    if (name.vt() != VT_BSTR || name.bstrVal().empty()) return E_INVALIDARG;
    if (CheckSubPageSetName(name) != S_OK) return kNameNotUnique;
    std::unique_ptr<CQ7SubPageSet> set(new (std::nothrow) CQ7SubPageSet());
    if (!set) return E_OUTOFMEMORY;
    const HRESULT named = set->SetName(name, VARIANT_FALSE);
    if (named != S_OK) return named;
    if (id > 0)
        set->SetID(id);
    else
        AssignSubPageSetID(set.get());
    set->SetPanel(&m_owner);
    try {
        m_sets.push_back(std::move(set));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Gives the set the lowest positive id that no other set uses. With ids 1, 2 and 4 taken, the walk
// raises id to 2, then 3, and stops at 4, so the set gets 3. The id of a deleted set can therefore
// come back on a new one.
HRESULT CQ7PanelSubPageSets::AssignSubPageSetID(CQ7SubPageSet* set) const
{
    if (!set) return E_INVALIDARG;
    std::vector<std::int32_t> taken;
    taken.reserve(m_sets.size());
    for (const auto& s : m_sets)
        if (s.get() != set && s->ID() > 0) taken.push_back(s->ID());
    // The walk below stops at the first id above its candidate, so it finds the gap only in sorted
    // order.
    std::sort(taken.begin(), taken.end());
    std::int32_t id = 1;
    for (const std::int32_t t : taken) {
        if (t == id)
            ++id;
        else if (t > id)
            break;
    }
    set->SetID(id);
    return S_OK;
}

// A null out turns this into a plain existence test, which ReadData uses. An unknown id gives
// E_INVALIDARG, whereas the search by name answers S_FALSE when nothing matches.
HRESULT CQ7PanelSubPageSets::GetSubPageSet(std::int32_t id, CQ7SubPageSet** out) const
{
    if (id <= 0 || m_sets.empty()) return E_INVALIDARG;
    for (const auto& s : m_sets) {
        if (s->ID() != id) continue;
        if (out) *out = s.get();
        return S_OK;
    }
    return E_INVALIDARG;
}

// n is the place in the vector, not a set id. Having no sets at all is told apart from a bad
// index: E_FAIL against E_INVALIDARG.
HRESULT CQ7PanelSubPageSets::GetSubPageSetByIndex(std::int32_t n, CQ7SubPageSet** out) const
{
    if (m_sets.empty()) return E_FAIL;
    if (!out || n < 0 || n >= Count()) return E_INVALIDARG;
    *out = m_sets[static_cast<std::size_t>(n)].get();
    return S_OK;
}

HRESULT CQ7PanelSubPageSets::FindSubPageSetByName(const std::string& name, CQ7SubPageSet** out) const
{
    if (name.empty()) return E_INVALIDARG;
    for (const auto& s : m_sets) {
        if (!TextCompare::EqualsNoCase(s->Name(), name)) continue;
        if (out) *out = s.get();
        return S_OK;
    }
    return S_FALSE;
}

// Judges uniqueness only: a value that is empty or not a string passes as S_OK, and refusing it is
// left to the caller or to the setter. The set in except is skipped, so it does not clash with its
// own name.
HRESULT CQ7PanelSubPageSets::CheckSubPageSetName(const VARIANT& name, const CQ7SubPageSet* except) const
{
    if (name.vt() != VT_BSTR || name.bstrVal().empty()) return S_OK;
    for (const auto& s : m_sets)
        if (s.get() != except && TextCompare::EqualsNoCase(s->Name(), name.bstrVal())) return kNameNotUnique;
    return S_OK;
}

HRESULT CQ7PanelSubPageSets::CountSubPageSets(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = Count();
    return S_OK;
}

HRESULT CQ7PanelSubPageSets::GetSubPageSetItemPageID(std::int32_t setId, std::int32_t n, VARIANT* out) const
{
    if (setId <= 0 || n < 0 || !out) return E_INVALIDARG;
    CQ7SubPageSet* set = nullptr;
    HRESULT hr = GetSubPageSet(setId, &set);
    if (hr != S_OK) return hr;
    const CQ7SubPageSetItem* item = nullptr;
    hr = set->GetItem(n, &item);
    if (hr != S_OK) return hr;
    *out = VARIANT::I4(item->pageId);
    return S_OK;
}

// The count travels as a 16-bit value, so it is capped at 32767. A bare cast would turn 40000 into
// -25536.
HRESULT CQ7PanelSubPageSets::GetSubPageSetItemCount(std::int32_t setId, VARIANT* out) const
{
    if (setId <= 0 || !out) return E_INVALIDARG;
    CQ7SubPageSet* set = nullptr;
    const HRESULT hr = GetSubPageSet(setId, &set);
    if (hr != S_OK) return hr;
    *out = VARIANT::I2(static_cast<std::int16_t>(std::min(set->GetCount(), 0x7FFF)));
    return S_OK;
}

// Only VT_I4 is accepted; a page id in any other variant type is refused, not converted. *index is
// written only when the add returns S_OK.
HRESULT CQ7PanelSubPageSets::AddPageToSubPageSet(std::int32_t setId, const VARIANT& pageId, std::int32_t* index)
{
    if (pageId.vt() != VT_I4) return E_INVALIDARG;
    CQ7SubPageSet* set = nullptr;
    const HRESULT found = GetSubPageSet(setId, &set);
    if (found != S_OK) return found;
    std::int32_t added = 0;
    const HRESULT hr = set->AddItem(pageId.lVal(), &added, false);
    if (hr == S_OK && index) *index = added;
    return hr;
}

HRESULT CQ7PanelSubPageSets::RemovePageFromSubPageSet(std::int32_t setId, const VARIANT& pageId)
{
    if (pageId.vt() != VT_I4) return E_INVALIDARG;
    CQ7SubPageSet* set = nullptr;
    const HRESULT found = GetSubPageSet(setId, &set);
    if (found != S_OK) return found;
    return set->RemoveItem(pageId.lVal());
}

HRESULT CQ7PanelSubPageSets::MoveSubPageSetItemLater(std::int32_t setId, const VARIANT& pageId)
{
    if (setId <= 0 || pageId.vt() != VT_I4) return E_INVALIDARG;
    CQ7SubPageSet* set = nullptr;
    const HRESULT found = GetSubPageSet(setId, &set);
    if (found != S_OK) return found;
    return set->MoveItemLater(pageId.lVal());
}

HRESULT CQ7PanelSubPageSets::MoveSubPageSetItemEarlier(std::int32_t setId, const VARIANT& pageId)
{
    if (setId <= 0 || pageId.vt() != VT_I4) return E_INVALIDARG;
    CQ7SubPageSet* set = nullptr;
    const HRESULT found = GetSubPageSet(setId, &set);
    if (found != S_OK) return found;
    return set->MoveItemEarlier(pageId.lVal());
}

// Ids are appended without clearing the vector, and the result only tells whether it ends up
// non-empty. Pass an empty vector if S_OK is to mean that the page was found.
HRESULT CQ7PanelSubPageSets::SubPageSetsContaining(std::int32_t pageId, std::vector<std::int32_t>* out) const
{
    if (!out || pageId <= 0) return E_INVALIDARG;
    for (const auto& s : m_sets)
        if (s->ContainsPage(pageId) == S_OK) out->push_back(s->ID());
    return out->empty() ? S_FALSE : S_OK;
}

// Changes the sets directly, with no command and no undo record. One successful removal is enough
// for S_OK.
HRESULT CQ7PanelSubPageSets::RemovePageFromAllSets(std::int32_t pageId)
{
    if (pageId <= 0) return E_INVALIDARG;
    HRESULT result = S_FALSE;
    for (const auto& s : m_sets)
        if (s->ContainsPage(pageId) == S_OK && s->RemoveItem(pageId) == S_OK) result = S_OK;
    return result;
}

HRESULT CQ7PanelSubPageSets::SetSubPageSetValue(std::int32_t setId, const CQ7DataModelItem* item, const VARIANT& value,
                                                CQ8Command* command)
{
    CQ7SubPageSet* set = nullptr;
    if (setId <= 0 || !item || GetSubPageSet(setId, &set) != S_OK) return E_INVALIDARG;
    // The scope lasts for the whole switch, so the setters below run with the command in place on
    // the set.
    CommandHelpers::CCommandScope scope(*set, command);
    switch (item->PropertyId()) {
    case kPropSubPageSetId:
        TraceText("ERROR: Invalid command received. Should not modify Sub-Page Set id.\n");
        return E_FAIL;
    case kPropSubPageSetName: {
        // Another set's name, in any letter case, would make two sets that
        // the project reader cannot tell apart; the set's own name in other
        // letter case is a rename.
        if (CheckSubPageSetName(value, set) != S_OK) return kNameNotUnique;
        const HRESULT hr = set->SetName(value, VARIANT_FALSE);
        // FAILED() does not catch S_FALSE, so it is turned into kInvalidName for the command to
        // report a name that was not taken.
        return hr == S_FALSE ? kInvalidName : hr;
    }
    case kPropSubPageSetWidth: return set->SetWidth(value);
    case kPropSubPageSetHeight: return set->SetHeight(value);
    default: return E_FAIL;
    }
}

// The stored set is found by id and name, not by address, so a copy of it will do as the argument.
// If the argument is the stored object itself, the erase frees it and the caller's pointer is dead
// on return.
HRESULT CQ7PanelSubPageSets::DeleteSubPageSet(const CQ7SubPageSet* set)
{
    if (!set) return S_FALSE;
    const std::int32_t id = set->ID();
    const std::string name = set->Name();
    const auto it = std::find_if(m_sets.begin(), m_sets.end(), [&](const auto& s) {
        return s->ID() == id && TextCompare::EqualsNoCase(s->Name(), name);
    });
    if (it == m_sets.end()) return S_FALSE;
    m_sets.erase(it);
    return S_OK;
}

// Hands out copies keyed by id, so later changes to the map do not reach the panel. With no sets
// the answer is S_FALSE and the map keeps its old content.
HRESULT CQ7PanelSubPageSets::GetSubPageSets(std::map<std::int32_t, CQ7SubPageSet>* out) const
{
    if (!out) return E_INVALIDARG;
    if (m_sets.empty()) return S_FALSE;
    out->clear();
    for (const auto& s : m_sets) out->insert_or_assign(s->ID(), *s);
    return S_OK;
}

// The set is attached to the command only while undo is recorded. The command can outlive the set,
// which DeleteFromCommand frees soon afterwards, so the pointer must not stay behind.
HRESULT CQ7PanelSubPageSets::RecordWithSet(CQ8Command* command, CQ7SubPageSet* set, const VARIANT& value)
{
    command->SetSubPageSet(set);
    const HRESULT hr = m_owner.RecordUndo(&value);
    command->SetSubPageSet(nullptr);
    return hr;
}

// S_OK guarantees a non-null tree, which the paste handlers rely on. A success code other than
// S_OK, or an empty result, counts as E_FAIL.
HRESULT CQ7PanelSubPageSets::ParseCommandText(const CQ8Command* command,
                                              std::unique_ptr<CQ7DataModelItem>* tree) const
{
    ITextTransport* transport = m_owner.GetTransport();
    if (!transport) return E_FAIL;
    const VARIANT text = VARIANT::Bstr(command->Text());
    const HRESULT hr = transport->ParseText(&text, tree, 0);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    return *tree ? S_OK : E_FAIL;
}

HRESULT CQ7PanelSubPageSets::ExecuteCommand(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    const CQ7DataModelItem* item = command->DataItem();
    const std::int32_t itemId = item ? item->PropertyId() : 0;
    const std::int32_t action = command->Action();
    // Starts at 0, which the handlers take as no set named: adding, removing, moving and pasting
    // then do nothing and return S_OK, while setting a value is refused.
    std::int32_t setId = 0;
    command->GetSubPageSetID(&setId);
    switch (action) {
    case CA_SetValue:
        NameIfUndoable(command, "Sub-Page Set Set Value");
        return Finish(command, SetValueFromCommand(command, setId));
    case CA_Create:
        // A match on the property id also proves that the data item exists. CreateFromCommand and
        // DeleteFromCommand depend on this, since they use the item without a null check.
        if (itemId == kPropSubPageSetName) {
            NameIfUndoable(command, "Sub-Page Set Create");
            return Finish(command, CreateFromCommand(command));
        }
        if (itemId == kPropSubPageSetItem) {
            NameIfUndoable(command, "Sub-Page Set Add Page");
            return Finish(command, AddPageFromCommand(command, setId));
        }
        return S_OK;
    case CA_Destroy:
        if (itemId == kPropSubPageSetName) {
            NameIfUndoable(command, "Sub-Page Set Delete");
            return Finish(command, DeleteFromCommand(command));
        }
        if (itemId == kPropSubPageSetItem) {
            NameIfUndoable(command, "Sub-Page Set Remove Page");
            return Finish(command, RemovePageFromCommand(command, setId));
        }
        return S_OK;
    case CA_MoveUp:
    case CA_MoveDown:
        if (itemId != kPropSubPageSetItem) return Finish(command, S_OK);
        NameIfUndoable(command, action == CA_MoveUp ? "Sub-Page Item Move Up" : "Sub-Page Item Move Down");
        // Moving up means earlier in the set's order and moving down means later.
        return Finish(command, MoveFromCommand(command, setId, action == CA_MoveUp));
    case CA_Paste:
        if (itemId == kPropSubPageSetName) return PasteSet(command, setId);
        if (itemId == kPropSubPageSetItem) return PasteItem(command, setId);
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid DMID received ->%d<-\n", itemId);
        return S_OK;
    default:
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command action received ->%d<-\n", action);
        return S_FALSE;
    }
}

HRESULT CQ7PanelSubPageSets::SetValueFromCommand(CQ8Command* command, std::int32_t setId)
{
    const CQ7DataModelItem* item = command->DataItem();
    const HRESULT hr = SetSubPageSetValue(setId, item, item ? item->Value() : VARIANT(), command);
    // Outside the undo history the change must still mark the panel.
    if (hr == S_OK && !command->IsUndoable()) m_owner.SetModifiedFlag();
    return hr;
}

// The new set gets its id only during creation, so the command learns the id and undo is recorded
// afterwards. Creation does not return the set; it is found again by its name, which was checked
// to be unique just before.
HRESULT CQ7PanelSubPageSets::CreateFromCommand(CQ8Command* command)
{
    const VARIANT& value = command->DataItem()->Value();
    if (value.vt() != VT_BSTR) return S_OK;
    const HRESULT hr = CreateSubPageSetFromVariant(value, 0);
    if (hr != S_OK) return hr;
    CQ7SubPageSet* set = nullptr;
    if (FindSubPageSetByName(value.bstrVal(), &set) != S_OK) return E_FAIL;
    command->SetSubPageSetID(set->ID());
    return RecordWithSet(command, set, value);
}

// The page is added before undo is recorded, so a refused add leaves no record. A missing set id
// or page child is passed over with S_OK.
HRESULT CQ7PanelSubPageSets::AddPageFromCommand(CQ8Command* command, std::int32_t setId)
{
    const CQ7DataModelItem* page = PageChild(command);
    if (setId <= 0 || !page) return S_OK;
    const HRESULT hr = AddPageToSubPageSet(setId, page->Value(), nullptr);
    if (hr != S_OK) return hr;
    CQ7SubPageSet* set = nullptr;
    const HRESULT found = GetSubPageSet(setId, &set);
    if (found != S_OK) return found;
    return RecordWithSet(command, set, page->Value());
}

HRESULT CQ7PanelSubPageSets::DeleteFromCommand(CQ8Command* command)
{
    const VARIANT& value = command->DataItem()->Value();
    CQ7SubPageSet* set = nullptr;
    if (value.vt() != VT_BSTR || value.bstrVal().empty() || FindSubPageSetByName(value.bstrVal(), &set) != S_OK)
        return E_INVALIDARG;
    command->SetSubPageSetID(set->ID());
    // The snapshot first, then the buttons that show the set lose it.
    const HRESULT recorded = RecordWithSet(command, set, value);
    if (FAILED(recorded)) return recorded;
    // This must run before the set goes: ids are reused, so a button still holding this one could
    // later point to a different set. The result is not looked at, because S_FALSE merely means
    // there was nothing to clear and the deletion goes on regardless.
    m_owner.ClearSubPageSetButtons(set->ID());
    return DeleteSubPageSet(set);
}

HRESULT CQ7PanelSubPageSets::RemovePageFromCommand(CQ8Command* command, std::int32_t setId)
{
    const CQ7DataModelItem* page = PageChild(command);
    if (setId <= 0 || !page) return S_OK;
    CQ7SubPageSet* set = nullptr;
    // A wrong value type or an unknown set is an error, unlike a missing set id or page child,
    // which the line above lets pass.
    if (page->Value().vt() != VT_I4 || GetSubPageSet(setId, &set) != S_OK) return E_INVALIDARG;
    // The redo of a popup-page deletion takes the page out of its sets
    // again before its recorded removals replay: those find it gone.
    if (!command->IsUndoable() && set->ContainsPage(page->Value().lVal()) != S_OK) return S_OK;
    // Recorded while the page is still in the set; a failure here stops the command before
    // anything is removed.
    const HRESULT recorded = RecordWithSet(command, set, page->Value());
    if (FAILED(recorded)) return recorded;
    return RemovePageFromSubPageSet(setId, page->Value());
}

HRESULT CQ7PanelSubPageSets::MoveFromCommand(CQ8Command* command, std::int32_t setId, bool earlier)
{
    const CQ7DataModelItem* page = PageChild(command);
    if (setId <= 0 || !page) return S_OK;
    CQ7SubPageSet* set = nullptr;
    if (page->Value().vt() != VT_I4 || GetSubPageSet(setId, &set) != S_OK) return E_INVALIDARG;
    // Only a move that can happen is recorded: its undo is the opposite move.
    const std::int32_t pageId = page->Value().lVal();
    // The move is tried on a copy first. If the copy refuses it, its result is returned with
    // nothing recorded and the real set unchanged.
    CQ7SubPageSet probe(*set);
    const HRESULT can = earlier ? probe.MoveItemEarlier(pageId) : probe.MoveItemLater(pageId);
    if (can != S_OK) return can;
    const HRESULT recorded = RecordWithSet(command, set, VARIANT(page->Value()));
    if (FAILED(recorded)) return recorded;
    return earlier ? MoveSubPageSetItemEarlier(setId, page->Value()) : MoveSubPageSetItemLater(setId, page->Value());
}

// Builds the set from the command's text, or replaces the one with the same id. Reading, page ids
// and name are all checked on a separate object, so an error up to that point leaves the panel's
// sets as they were. A setId of 0 or an empty text does nothing and gives S_OK.
HRESULT CQ7PanelSubPageSets::PasteSet(CQ8Command* command, std::int32_t setId)
{
    if (setId == 0 || command->Text().empty()) return S_OK;
    if (setId < 0) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseCommandText(command, &tree);
    if (hr != S_OK) return hr;
    std::unique_ptr<CQ7SubPageSet> set(new (std::nothrow) CQ7SubPageSet());
    if (!set) return E_OUTOFMEMORY;
    set->SetPanel(&m_owner);
    // Read first: a set that fails to read leaves the one it would replace.
    hr = set->ReadData(tree.get(), this, setId);
    if (hr != S_OK) return hr;
    // One page id outside the popup range refuses the whole paste, not just that item.
    for (std::int32_t n = 0; n < set->GetCount(); ++n) {
        const CQ7SubPageSetItem* item = nullptr;
        set->GetItem(n, &item);
        if (!IsPopupPageId(item->pageId)) return CQ7SubPageSet::kCorruptData;
    }
    // The set with the same id is left out of the name check because it is the one being replaced
    // and will often have the same name.
    for (const auto& s : m_sets)
        if (s->ID() != setId && TextCompare::EqualsNoCase(s->Name(), set->Name())) return kNameNotUnique;
    // Both branches below move set away and leave it null, so the plain pointer for recording is
    // taken first.
    CQ7SubPageSet* pasted = set.get();
    const auto same = std::find_if(m_sets.begin(), m_sets.end(), [&](const auto& s) { return s->ID() == setId; });
    // The new set takes over the old one's place in the vector, and the assignment destroys the
    // old object, so Finish runs while that one still exists. An id not yet present is appended at
    // the end.
    if (same != m_sets.end()) {
        Finish(command, S_OK);
        *same = std::move(set);
    } else {
        try {
            m_sets.push_back(std::move(set));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    command->SetSubPageSetID(setId);
    return RecordWithSet(command, pasted, VARIANT());
}

HRESULT CQ7PanelSubPageSets::PasteItem(CQ8Command* command, std::int32_t setId)
{
    if (setId == 0 || command->Text().empty()) return S_OK;
    if (setId < 0) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseCommandText(command, &tree);
    if (hr != S_OK) return hr;
    CQ7SubPageSet* set = nullptr;
    // A set that no longer exists is passed over with S_OK. The text is parsed before this test,
    // so text that cannot be parsed still fails.
    if (GetSubPageSet(setId, &set) != S_OK) return S_OK;
    const CQ7DataModelItem* item = FindSetItem(tree.get());
    if (!item) return CQ7SubPageSet::kCorruptData;
    std::int32_t pageId = 0;
    // Checked before ReadItem, so a missing, oversized or non-popup page id is refused while the
    // set is still unchanged.
    if (!IntegerOf(item->FindChild(kPropSubPageSetItemPageId), &pageId) || !IsPopupPageId(pageId))
        return CQ7SubPageSet::kCorruptData;
    hr = set->ReadItem(item);
    if (hr != S_OK) return hr;
    command->SetSubPageSetID(setId);
    return RecordWithSet(command, set, VARIANT());
}

// Builds the whole list detached and hangs it under the parent only at the end, so a failure part
// way leaves the parent untouched. With no sets, no list item is written at all, and a set without
// pages gets no item list.
HRESULT CQ7PanelSubPageSets::WriteData(CQ7DataModelItem* parent) const
{
    if (!parent) return E_INVALIDARG;
    if (m_sets.empty()) return S_OK;
    std::unique_ptr<CQ7DataModelItem> list(new (std::nothrow) CQ7DataModelItem(kPropPanelSubPageSetList));
    if (!list) return E_OUTOFMEMORY;
    for (const auto& s : m_sets) {
        CQ7DataModelItem* entry = nullptr;
        HRESULT hr = AddChildValue(list.get(), kPropSubPageSetEntry, VARIANT(), &entry);
        if (hr == S_OK) hr = AddChildValue(entry, kPropSubPageSetId, VARIANT::I4(s->ID()));
        if (hr == S_OK) hr = AddChildValue(entry, kPropSubPageSetName, VARIANT::Bstr(s->Name()));
        if (hr == S_OK) hr = AddChildValue(entry, kPropSubPageSetWidth, VARIANT::I2(s->Width()));
        if (hr == S_OK) hr = AddChildValue(entry, kPropSubPageSetHeight, VARIANT::I2(s->Height()));
        if (hr == S_OK && s->GetCount() > 0) {
            CQ7DataModelItem* items = nullptr;
            hr = AddChildValue(entry, kPropSubPageSetItemList, VARIANT(), &items);
            // n runs over places in the set, so stored indexes 0, 2 and 5 go out as 0, 1 and 2.
            // Places beyond 32767 are written as 32767 to fit the 16-bit value.
            for (std::int32_t n = 0; hr == S_OK && n < s->GetCount(); ++n) {
                const CQ7SubPageSetItem* item = nullptr;
                s->GetItem(n, &item);
                std::string name;
                // The result is not checked: the item is written with its page id whether or not a
                // name was found.
                m_owner.GetPopupPageFileInfo(item->pageId, &name, nullptr, nullptr);
                CQ7DataModelItem* node = nullptr;
                hr = AddChildValue(items, kPropSubPageSetItem, VARIANT(), &node);
                // The position in index order, not the stored index: the
                // gaps of removed pages close on the next read.
                if (hr == S_OK)
                    hr = AddChildValue(node, kPropSubPageSetItemIndex,
                                       VARIANT::I2(static_cast<std::int16_t>(std::min(n, 0x7FFF))));
                if (hr == S_OK) hr = AddChildValue(node, kPropSubPageSetItemPageId, VARIANT::I4(item->pageId));
                if (hr == S_OK) hr = AddChildValue(node, kPropSubPageSetItemPageName, VARIANT::Bstr(name));
            }
        }
        if (hr != S_OK) return hr;
    }
    const HRESULT hr = parent->AddChild(list.get());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    list.release();
    return S_OK;
}

// Adds to the sets already held and does not clear them first. A bad entry is skipped and reading
// goes on, so the sets after it still load; the result is the last such error. Running out of
// memory is different: it ends the read at once and keeps the sets loaded so far.
HRESULT CQ7PanelSubPageSets::ReadData(const CQ7DataModelItem* list)
{
    if (!list || list->PropertyId() != kPropPanelSubPageSetList) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (std::int32_t i = 0; i < list->ChildCount(); ++i) {
        const CQ7DataModelItem* entry = list->ChildAt(i);
        if (entry->PropertyId() != kPropSubPageSetEntry) continue;
        CQ7SubPageSet set;
        HRESULT hr = set.ReadEntry(entry);
        if (hr == S_OK && set.ID() <= 0) hr = CQ7SubPageSet::kCorruptData;
        // Used as an existence test: S_OK means the id is already taken. Of two entries with id 3
        // the first is kept and the second counts as corrupt.
        if (hr == S_OK) hr = GetSubPageSet(set.ID(), nullptr) == S_OK ? CQ7SubPageSet::kCorruptData : S_OK;
        if (hr == S_OK) hr = CheckSubPageSetName(VARIANT::Bstr(set.Name()));
        if (hr == S_OK) {
            // Only an entry that passed every check is copied to the heap; the local set is gone
            // when the loop moves on.
            std::unique_ptr<CQ7SubPageSet> made(new (std::nothrow) CQ7SubPageSet(set));
            if (!made) return E_OUTOFMEMORY;
            made->SetPanel(&m_owner);
            try {
                m_sets.push_back(std::move(made));
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
        }
        if (hr != S_OK) result = hr;
    }
    return result;
}

// Reports progress before each set is freed, so three sets give (0, 3), (1, 3) and (2, 3), and the
// full count is not reported. With at least one set, progress must hold a callable, as calling an
// empty std::function throws.
void CQ7PanelSubPageSets::Release(const std::function<void(std::int32_t, std::int32_t)>& progress)
{
    const std::int32_t count = Count();
    for (std::int32_t i = 0; i < count; ++i) {
        progress(i, count);
        // Freed slots stay in the vector as null until clear(). The progress callback must not
        // look up sets in the meantime, because the lookups dereference the slots without a null
        // check.
        m_sets[static_cast<std::size_t>(i)].reset();
    }
    m_sets.clear();
    m_sets.shrink_to_fit();
}
