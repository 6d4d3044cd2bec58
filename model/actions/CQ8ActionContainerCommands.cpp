// The event-action commands of an action container: setting a value, adding,
// deleting, pasting and moving actions and clearing or pasting whole events,
// each recorded for undo, with the panel's code and event maps kept in step.
#include "model/actions/CQ8ActionContainer.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/hosts/ITextTransport.h"
#include "model/command/Q8Command.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQXLaunchAction.h"
#include "model/actions/CQXPgFlipAction.h"
#include "model/actions/IQ8ActionDocManager.h"
#include "model/actions/IQ8ActionOwner.h"
#include "model/actions/IQ8ActionPanel.h"
#include "model/actions/Q8EventTable.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <memory>
#include <new>

namespace Q8DataModel {

// The command arrives by value, so it is destroyed when this call ends: nothing is queued, and
// S_FALSE says so. ClearEventActions therefore moves the undo record out before it hands its
// command over.
HRESULT IQ8ActionPanel::QueueCommand(std::unique_ptr<CQ8Command>)
{
    return S_FALSE;
}

namespace {

// The code-map kinds of the panel that hold command and string actions.
constexpr std::int32_t kCodeMapStringOutput = 3;
// These two number the maps for RemoveCodeMapEntry. ExecuteDestroy must pick the one that matches
// the action's type, or the entry stays behind with a pointer to a deleted action.
constexpr std::int32_t kCodeMapCommandString = 4;
// The kinds of RemoveEventMaps, in the order an event loses its entries.
constexpr std::int32_t kEventMapKinds[] = {1, 2, 5, 3};

// Relies on the value property ids forming one unbroken run from kPropActionString to
// kPropActionLaunch. The id of a new action kind has to fall inside it, or create and paste refuse
// that kind.
bool IsValueItemId(std::int32_t id) { return id >= kPropActionString && id <= kPropActionLaunch; }

// A VT_I4 value of 0 or more.
bool ItemIdOf(const CQ7DataModelItem* item, std::int32_t* out)
{
    // Tests the property id and the VT_I4 type; the sign is left to the caller, as ExecuteSetValue
    // shows. On false, out keeps the caller's preset value, which ExecuteCreate relies on for its
    // -1.
    if (!item || item->PropertyId() != kPropActionItem || item->Value().vt() != VT_I4) return false;
    *out = item->Value().lVal();
    return true;
}

using CommandHelpers::CCommandScope;
using CommandHelpers::NameIfUndoable;

// The item tree of the command's text.
HRESULT ParseCommandText(ITextTransport* transport, const CQ8Command* command,
                         std::unique_ptr<CQ7DataModelItem>* tree)
{
    // Commands that carry text need a transport to parse it; without one the paste fails before
    // any list is touched.
    if (!transport) return E_FAIL;
    const VARIANT text = VARIANT::Bstr(command->Text());
    return transport->ParseText(&text, tree, 0);
}

}  // namespace

// A page id wins over a popup page id: page 12 with popup 501 gives 12, page 0 with popup 501
// gives 501. These ids come from the command and need not equal those of GetOwnerIds.
void CQ8ActionContainer::CommandTargetIds(const CQ8Command* command, std::int32_t* pageId, std::int32_t* buttonId)
{
    *pageId = command->PageID() != 0 ? command->PageID() : command->PopupPageID();
    *buttonId = command->ButtonID();
}

HRESULT CQ8ActionContainer::RecordActionUndo(CQ8Command* command, CQ8Action* action, std::int32_t itemId,
                                             const VARIANT* oldValue)
{
    // RecordUndo receives just the old value, so the action and its item id travel in the
    // command's fields. A null action stands for a record about the event or an item id.
    command->SetEventAction(action);
    command->SetEventActionIndex(itemId);
    const HRESULT hr = RecordUndo(oldValue);
    // The command does not own the action and may outlive it, as in ExecuteDestroy, where the
    // action is removed soon after. The pointer is dropped at once; the item id stays in the
    // command.
    command->SetEventAction(nullptr);
    return hr;
}

void CQ8ActionContainer::RemoveEventEntries(std::int32_t pageId, std::int32_t buttonId,
                                            std::int32_t eventIndex) const
{
    // Without a panel there are no maps to keep in step, so nothing is done and callers need no
    // test of their own.
    IQ8ActionPanel* panel = GetPanel();
    if (!panel) return;
    for (std::int32_t kind : kEventMapKinds) panel->RemoveEventMaps(kind, pageId, buttonId, eventIndex);
}

HRESULT CQ8ActionContainer::ExecuteCommand(CQ8Command* command, std::int32_t action)
{
    if (!command) return E_INVALIDARG;
    // Covers the whole dispatch: the handlers call RecordUndo and GetTransport without passing the
    // command along. It must stay alive until the handler has returned.
    CCommandScope scope(*this, command);
    HRESULT hr = S_OK;
    switch (action) {
    case CA_SetValue: hr = ExecuteSetValue(command); break;
    case CA_Create: hr = ExecuteCreate(command); break;
    case CA_Destroy: hr = ExecuteDestroy(command); break;
    case CA_Paste: hr = ExecutePaste(command); break;
    case CA_MoveUp:
    case CA_MoveDown: hr = ExecuteMove(command, action); break;
    // Returns past SetResult, so the command keeps whatever result it had; for the actions above,
    // the stored and the returned result are the same.
    default: return S_FALSE;
    }
    command->SetResult(hr);
    return hr;
}

// Expects an event item with two children: the item id first, then an item whose property id and
// value say what to set. The old value is recorded before the change, and the panel's maps follow
// after it succeeds.
HRESULT CQ8ActionContainer::ExecuteSetValue(CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    std::int32_t itemId = 0;
    if (!item || !IsEventPropertyId(item->PropertyId()) || !ItemIdOf(item->ChildAt(0), &itemId) || itemId < 0)
        return E_INVALIDARG;
    NameIfUndoable(command, "Action Set Value");
    const std::int32_t eventIndex = EventPropertyIdToIndex(item->PropertyId());
    CQ8ActionList* list = nullptr;
    if (GetActionList(eventIndex, &list) != S_OK) return Q7_E_INVALID_ACTION_LIST;
    CQ8Action* action = nullptr;
    // The pointer stays valid through the rest of the method because setting a property changes
    // the action in place and does not replace it in the list.
    if (list->GetAction(itemId, &action) != S_OK) return Q7_E_INVALID_ACTION;
    const CQ7DataModelItem* valueItem = item->ChildAt(1);
    if (!valueItem) return E_INVALIDARG;
    const std::int32_t propertyId = valueItem->PropertyId();

    VARIANT old;
    // Read before SetActionProperty runs; afterwards the list would deliver the new value and undo
    // would restore nothing.
    GetActionProperty(&old, propertyId, eventIndex, itemId);
    const HRESULT recorded = RecordActionUndo(command, action, itemId, &old);

    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    CommandTargetIds(command, &pageId, &buttonId);
    // ExecuteCreate files no target, so this second command completes an added launch or page
    // flip. It returns before SetActionProperty, and the action itself stays unchanged.
    if (propertyId == kPropActionDummyValue) {
        // Setting nothing enters the action's target in the panel's maps.
        IQ8ActionPanel* panel = GetPanel();
        if (const auto* launch = dynamic_cast<const CQXLaunchAction*>(action)) {
            const std::int32_t code = launch->GetLaunchActionValue();
            if ((code == 1 || code == 2) && panel)
                return panel->AddLaunchActionMap(code, action->GetTextValue(), pageId, buttonId, eventIndex, itemId);
        } else if (const auto* pageFlip = dynamic_cast<const CQXPgFlipAction*>(action)) {
            if (panel)
                return panel->AddPageFlipActionMap(pageFlip->GetPgFlipActionValue(), action->GetTextValue(), pageId,
                                                   buttonId, eventIndex, itemId);
        }
        // Reached when there was no entry to add, for instance for a command action or without a
        // panel; the result is then that of the undo record.
        return recorded;
    }
    const HRESULT hr = list->SetActionProperty(itemId, valueItem);
    const std::int32_t type = action->GetActionType();
    // A command or string action is found in the code maps by its port, so a new port needs a new
    // entry. A failed set leaves the maps alone.
    if (hr == S_OK && propertyId == kPropActionPort && (type == kActionTypeCommand || type == kActionTypeString))
        UpdateCodeMapPort(command, type, valueItem->Value(), eventIndex, itemId);
    // The text and the code both shape a target entry, so a change to either files it again. Other
    // properties of a launch or page flip leave the entry as it is.
    if (hr == S_OK && (type == kActionTypeLaunch || type == kActionTypePageFlip) &&
        (propertyId == kPropActionLaunch || propertyId == kPropActionPageFlip ||
         propertyId == kPropActionLaunchAction || propertyId == kPropActionAction)) {
        // The entry follows the new text or code; a code that names nothing
        // leaves no entry behind.
        std::int32_t holderId = 0;
        std::int32_t ownerButtonId = 0;
        IQ8ActionPanel* panel = GetPanel();
        // Uses the owner's ids and not the command's, because RegisterActionTarget files under the
        // owner's ids and the removal has to name the same entry.
        if (panel && GetOwnerIds(&holderId, &ownerButtonId) == S_OK) {
            // The old entry goes first: both carry the same holder, event and item id, so removing
            // afterwards would hit the new one. If a launch changes from code 1 to code 0, this
            // drops the entry and RegisterActionTarget then returns S_FALSE without adding one.
            panel->RemoveActionTargetEntry(type, holderId, ownerButtonId, eventIndex, itemId);
            RegisterActionTarget(action, eventIndex);
        }
    }
    return hr;
}

// Expects an event item whose first child names the kind of action, with its text as an optional
// value, and whose second child may give the item id.
HRESULT CQ8ActionContainer::ExecuteCreate(CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    if (!item || !IsEventPropertyId(item->PropertyId())) return E_INVALIDARG;
    const CQ7DataModelItem* kind = item->ChildAt(0);
    if (!kind || !IsValueItemId(kind->PropertyId())) return Q7_E_INVALID_ACTION;
    NameIfUndoable(command, "Add Action");
    // Stays -1 when the command gives no id; useGiven is then false and AddAction reports the id
    // it chose through the same variable.
    std::int32_t itemId = -1;
    const bool useGiven = ItemIdOf(item->ChildAt(1), &itemId);

    const std::int32_t eventIndex = EventPropertyIdToIndex(item->PropertyId());
    CQ8ActionList* list = nullptr;
    const HRESULT found = GetActionList(eventIndex, &list);
    if (found != S_OK) return found;

    std::unique_ptr<CQ8Action> action;
    HRESULT hr = CreateActionOfType(ActionPropertyIdToType(kind->PropertyId()), &action);
    if (hr != S_OK) return hr;
    // Other value types are ignored, so a kind item without text gives an action with its initial
    // text.
    if (kind->Value().vt() == VT_BSTR) action->SetProperty(kind->PropertyId(), kind->Value());
    // Taken before the move, since the unique_ptr is empty afterwards. It is used once AddAction
    // has succeeded and the list owns the action.
    CQ8Action* added = action.get();
    hr = list->AddAction(std::move(action), &itemId, useGiven);
    if (hr != S_OK) return hr;
    // The target enters the panel's maps with a later set of "Dummy Value".
    return RecordActionUndo(command, added, itemId, nullptr);
}

// The children of the event item choose the form: none clears the whole event, a value item takes
// the item id from the command's own field, and an action item carries the id itself.
HRESULT CQ8ActionContainer::ExecuteDestroy(CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    if (!item || !IsEventPropertyId(item->PropertyId())) return E_INVALIDARG;
    const std::int32_t eventIndex = EventPropertyIdToIndex(item->PropertyId());
    if (item->ChildCount() == 0) return ExecuteClearEvent(command, eventIndex);

    // Not null, because an event item without children has already left for ExecuteClearEvent.
    const CQ7DataModelItem* child = item->ChildAt(0);
    std::int32_t itemId = 0;
    if (IsValueItemId(child->PropertyId())) {
        command->GetEventActionIndex(&itemId);
    } else if (!ItemIdOf(child, &itemId)) {
        return E_INVALIDARG;
    }
    CQ8ActionList* list = nullptr;
    if (GetActionList(eventIndex, &list) != S_OK) return E_INVALIDARG;
    CQ8Action* action = nullptr;
    if (list->GetAction(itemId, &action) != S_OK) return S_OK;  // nothing to delete

    // Comes before the removal: the record needs the action while it still exists, and
    // RemoveAction below ends its life.
    if (command->IsUndoable()) RecordActionUndo(command, action, itemId, nullptr);
    // The code maps refer to the action itself: its entry goes first. A
    // launch or page flip leaves its event-map entry, which would name an
    // action that is gone.
    const std::int32_t type = action->GetActionType();
    if (IQ8ActionPanel* panel = GetPanel()) {
        std::int32_t pageId = 0;
        std::int32_t buttonId = 0;
        // These ids serve the code maps. For a launch or page flip the call to GetOwnerIds
        // overwrites both, as its entry was filed under the owner's ids.
        CommandTargetIds(command, &pageId, &buttonId);
        if (type == kActionTypeCommand || type == kActionTypeString)
            panel->RemoveCodeMapEntry(pageId, buttonId,
                                      type == kActionTypeCommand ? kCodeMapCommandString : kCodeMapStringOutput,
                                      eventIndex, action);
        else if ((type == kActionTypeLaunch || type == kActionTypePageFlip) &&
                 GetOwnerIds(&pageId, &buttonId) == S_OK)
            panel->RemoveActionTargetEntry(type, pageId, buttonId, eventIndex, itemId);
    }
    // Last, after the undo record and the map entries, since both of those steps use the action.
    return list->RemoveAction(itemId);
}

HRESULT CQ8ActionContainer::ExecuteClearEvent(CQ8Command* command, std::int32_t eventIndex)
{
    NameIfUndoable(command, "Modify Event");
    CQ8ActionList* list = nullptr;
    if (GetActionList(eventIndex, &list) != S_OK) return E_INVALIDARG;
    // A null action with item id 0 marks a record about the whole event. It is made while the list
    // still holds its actions, because after Clear there would be nothing to record.
    RecordActionUndo(command, nullptr, 0, nullptr);
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    CommandTargetIds(command, &pageId, &buttonId);
    // The map entries refer to the actions: they go before the actions do.
    if (list->GetCount() > 0) RemoveEventEntries(pageId, buttonId, eventIndex);
    // Empties the list but keeps the object and the event's mark, so pointers to the list and
    // later adds go on working.
    list->Clear();
    return S_OK;
}

// An event item without children pastes a whole event; with a child it pastes one action, whose
// content comes from the command's text. Undoing a deletion and redoing an add both arrive here.
HRESULT CQ8ActionContainer::ExecutePaste(CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    if (!item || !IsEventPropertyId(item->PropertyId())) return S_OK;
    const std::int32_t eventIndex = EventPropertyIdToIndex(item->PropertyId());
    if (item->ChildCount() == 0) return ExecutePasteEvent(command, eventIndex);

    const CQ7DataModelItem* kind = item->ChildAt(0);
    // The undo record of a deleted action names it by its item id; the
    // kind then comes from the pasted action item.
    const bool kindFromText = kind->PropertyId() == kPropActionItem;
    if (!kindFromText && !IsValueItemId(kind->PropertyId())) return Q7_E_INVALID_ACTION;
    if (command->Text().empty()) return S_OK;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseCommandText(GetTransport(), command, &tree);
    if (hr != S_OK) return hr;
    // A parse can succeed without delivering a tree, and the tree is read without further tests
    // below.
    if (!tree) return E_FAIL;

    CQ8ActionList* list = nullptr;
    hr = GetActionList(eventIndex, &list);
    if (hr != S_OK) return hr;
    // The redo record of an added action holds the action under its event.
    const CQ7DataModelItem* actionItem = tree.get();
    // Accepts both shapes of text. A tree of event then action steps down to the action; a tree
    // whose root is the action is used as it is.
    if (actionItem->PropertyId() == item->PropertyId() && actionItem->ChildCount() > 0)
        actionItem = actionItem->ChildAt(0);
    // With an action item in the command the pasted root decides the type, otherwise the command's
    // kind does. A property id that maps to no type is refused before anything is created.
    const std::int32_t type = ActionPropertyIdToType(kindFromText ? actionItem->PropertyId() : kind->PropertyId());
    if (type == kActionTypeNone) return Q7_E_INVALID_ACTION;

    std::unique_ptr<CQ8Action> action;
    hr = CreateActionOfType(type, &action);
    if (hr != S_OK) return hr;
    hr = action->ReadData(actionItem);
    if (hr < 0) return hr;
    // Read from the pasted data: -1 means that the text held no id and AddAction picks one, any
    // other value is asked for as it is, so an undone deletion gets its old id back.
    std::int32_t itemId = action->GetItemID();
    CQ8Action* added = action.get();
    hr = list->AddAction(std::move(action), &itemId, itemId != -1);
    if (hr != S_OK) return hr;
    hr = RecordActionUndo(command, added, itemId, nullptr);
    VARIANT port;
    added->GetProperty(kPropActionPort, &port);
    // Called for each type without a test: a port that is not VT_I4 ends in UpdateCodeMapPort, and
    // RegisterCodeMapEntry refuses types other than command and string. The result is ignored
    // because the action is already in the list.
    UpdateCodeMapPort(command, type, port, eventIndex, itemId);
    // A pasted launch or page flip names its target again (the undo of a
    // deletion pastes the action back).
    RegisterActionTarget(added, eventIndex);
    // Still the result of the undo record, not of the two map updates.
    return hr;
}

// Replaces an event's actions with those in the command's text. Parsing, finding the list and
// finding the event come first, so text that fails any of them leaves the present actions and map
// entries as they were.
HRESULT CQ8ActionContainer::ExecutePasteEvent(CQ8Command* command, std::int32_t eventIndex)
{
    IQ8ActionPanel* panel = GetPanel();
    if (command->Text().empty() || !panel || !panel->GetDocManager()) return S_OK;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseCommandText(GetTransport(), command, &tree);
    if (hr != S_OK) return hr;

    CQ8ActionList* list = nullptr;
    hr = GetActionList(eventIndex, &list);
    if (hr != S_OK) return hr;
    // root, page, button, event: down the first children to the event.
    const std::int32_t eventId = EventIndexToPropertyId(eventIndex);
    // The walk ends at the event or at the first item without children. For root, page, button,
    // event it takes three steps; if another event comes first under the button, the result is
    // E_FAIL.
    const CQ7DataModelItem* event = tree.get();
    while (event && event->PropertyId() != eventId) event = event->ChildAt(0);
    if (!event) return E_FAIL;

    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    CommandTargetIds(command, &pageId, &buttonId);
    // The entries go while the actions they refer to still exist; Clear comes after.
    RemoveEventEntries(pageId, buttonId, eventIndex);
    list->Clear();
    // Page flips and launches of the event stay, whatever the paste option.
    if (list->ReadData(event, false) == S_OK) ResolveActionTargets();
    return RecordActionUndo(command, nullptr, 0, nullptr);
}

// Here the nesting is reversed: the action item is the root, its value is the item id, and the
// event is its first child.
HRESULT CQ8ActionContainer::ExecuteMove(CQ8Command* command, std::int32_t action)
{
    const CQ7DataModelItem* item = command->DataItem();
    if (!item || item->PropertyId() != kPropActionItem) return S_OK;
    if (item->Value().vt() != VT_I4) return E_INVALIDARG;
    const std::int32_t itemId = item->Value().lVal();
    NameIfUndoable(command, "Action Item Move Up");
    const CQ7DataModelItem* event = item->ChildAt(0);
    if (!event || !IsEventPropertyId(event->PropertyId())) return S_OK;
    CQ8ActionList* list = nullptr;
    if (GetActionList(EventPropertyIdToIndex(event->PropertyId()), &list) != S_OK) return E_INVALIDARG;

    const VARIANT old = VARIANT::I4(itemId);
    RecordActionUndo(command, nullptr, itemId, &old);
    // Files keep the actions in item-id order, so a move changes neither the
    // order nor the ids; it only checks that there is room to move.
    const std::int32_t count = list->GetCount();
    // With three actions, ids 2 and 3 can move up and ids 1 and 2 can move down. Any other id
    // gives E_NOTIMPL.
    const bool inRange = action == CA_MoveUp ? itemId >= 2 && itemId <= count : itemId >= 1 && itemId <= count - 1;
    if (!inRange) return E_NOTIMPL;
    CQ8Action* found = nullptr;
    // An id within the range may still fall in a gap: with ids 1, 3 and 4 the count is 3, so id 2
    // passes the range test and is refused here.
    return list->GetAction(itemId, &found) == S_OK ? S_OK : E_INVALIDARG;
}

HRESULT CQ8ActionContainer::ClearEventActions(std::int32_t eventId, CQ8Command* ownerCommand)
{
    if (!ownerCommand) return E_INVALIDARG;
    CQ8ActionList* list = nullptr;
    // An unknown event id, an event without a list and an empty list all end in S_FALSE, before a
    // command is made or the panel is asked for.
    if (GetActionList(EventPropertyIdToIndex(eventId), &list) != S_OK || list->GetCount() == 0) return S_FALSE;
    IQ8ActionPanel* panel = GetPanel();
    if (!panel) return E_FAIL;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    GetOwnerIds(&pageId, &buttonId);

    std::unique_ptr<CQ8Command> clear(new (std::nothrow) CQ8Command(
        CA_Destroy, CT_EventAction, VARIANT::I4(eventId), VARIANT(), panel->GetPanelID(), pageId, buttonId, 0, 0, 0,
        0, 0, 0, 0, 0, 0));
    if (!clear) return E_OUTOFMEMORY;
    // Taken from the owner command, so the clear records undo when the owner does and not
    // otherwise.
    clear->SetUndoable(ownerCommand->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    // The local unique_ptr still owns the command at this point, so leaving here destroys it; the
    // owner command's undo record is not touched.
    if (ExecuteCommand(clear.get(), CA_Destroy) != S_OK) return S_OK;
    // The clear belongs to the owner's undo step.
    if (ownerCommand->Memento())
        MergeMementos(ownerCommand, clear.get());
    else if (clear->Memento())
        ownerCommand->SetMemento(clear->TakeMemento());
    // Comes last because the call gives the command away; merging or taking its undo record needs
    // it to be alive.
    panel->QueueCommand(std::move(clear));
    return S_OK;
}

HRESULT CQ8ActionContainer::ResolveActionTargets()
{
    if (m_listsMade == 0) return S_FALSE;
    IQ8ActionPanel* panel = GetPanel();
    if (!panel) return E_FAIL;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    HRESULT hr = GetOwnerIds(&pageId, &buttonId);
    // Stops at errors alone. For a button on no page GetOwnerIds gives S_FALSE and the walk goes
    // on: a launch or page flip then yields 1 and is passed over, while a command or string action
    // fails in RegisterCodeMapEntry, which needs a page id of 1 or more.
    if (hr < 0) return hr;
    const std::uint32_t supported = SupportedEvents();
    for (std::int32_t index = 0; index < kEventCount; ++index) {
        const std::uint32_t bit = 1u << index;
        if (!(supported & bit)) continue;
        // Tested before the mark for held actions, so a supported event without a list is an error
        // even though it could not hold any.
        if (!(m_listsMade & bit)) return Q7_E_INVALID_ACTION_LIST;
        // A list that never held an action is empty (or never made): its
        // slot is not read.
        if (!(m_eventsWithActions & bit)) continue;
        const CQ8ActionList* list = m_lists[static_cast<std::size_t>(index)].get();
        if (!list) continue;
        // The item ids present: a deletion leaves a gap, and files may too.
        // Filing a target or a code leaves the list as it is, so it is
        // walked in place.
        for (const auto& [itemId, action] : list->ActionsByItemId()) {
            if (!action) return Q7_E_INVALID_ACTION_LIST;
            const std::int32_t type = action->GetActionType();
            if (type == kActionTypeCommand || type == kActionTypeString) {
                hr = RegisterCodeMapEntry(pageId, buttonId, type, action->GetPortValue(), index, itemId);
                // Stricter than the target case below: the code-map call has no result that means
                // nothing to file, so anything but S_OK ends the walk. Entries made up to then
                // stay in the maps.
                if (hr != S_OK) return hr;
            } else if (type == kActionTypeLaunch || type == kActionTypePageFlip) {
                // 1 for the codes that name no target.
                hr = RegisterActionTarget(action, index);
                if (FAILED(hr)) return hr;
            }
        }
    }
    return S_OK;
}

HRESULT CQ8ActionContainer::RegisterCodeMapEntry(std::int32_t pageId, std::int32_t buttonId,
                                                 std::int32_t actionType, std::int32_t port,
                                                 std::int32_t eventIndex, std::int32_t itemId)
{
    // Page ids start at 1, so an action owned by the panel itself, whose page id is 0, gets no
    // code-map entry.
    if (pageId < 1 || (actionType != kActionTypeCommand && actionType != kActionTypeString)) return E_INVALIDARG;
    IQ8ActionPanel* panel = GetPanel();
    if (!panel) return E_FAIL;
    CQ8Action* action = nullptr;
    // Looked up anew because the maps are given the action itself; this is the pointer
    // ExecuteDestroy later passes to have the entry removed.
    const HRESULT found = FindAction(&action, eventIndex, itemId);
    if (found != S_OK) return found;
    std::string pageName;
    std::string buttonName;
    if (IQ8ActionDocManager* dm = panel->GetDocManager()) {
        // Shared by both lookups: a value is used after its own call returned S_OK with a VT_BSTR,
        // so a failed button lookup does not pick up the page's name. A name that is not found
        // stays empty and does not stop the registration.
        VARIANT name;
        if (dm->GetProperty(kPropPageName, &name, panel->GetPanelID(), pageId, 0, 0, -1, 0) == S_OK &&
            name.vt() == VT_BSTR)
            pageName = name.bstrVal();
        if (buttonId > 0 &&
            dm->GetProperty(kPropButtonName, &name, panel->GetPanelID(), pageId, buttonId, 0, -1, 0) == S_OK &&
            name.vt() == VT_BSTR)
            buttonName = name.bstrVal();
    }
    // While the button's page is being read the lookup finds no button:
    // the button itself knows its name.
    std::int32_t ownerId = 0;
    // The ids must agree, since buttonId may come from a command; a different button's name is
    // never filed under it.
    if (buttonName.empty() && m_owner && m_owner->GetActionOwnerKind() == Q8ActionOwnerKind::Button &&
        m_owner->GetID(&ownerId) == S_OK && ownerId == buttonId)
        buttonName = m_owner->GetOwnerName();
    return actionType == kActionTypeCommand
               ? panel->AddCommandCodeMap(port, pageId, buttonId, pageName, buttonName, eventIndex, action)
               : panel->AddStringCodeMap(port, pageId, buttonId, pageName, buttonName, eventIndex, action);
}

HRESULT CQ8ActionContainer::UpdateCodeMapPort(const CQ8Command* command, std::int32_t actionType,
                                              const VARIANT& port, std::int32_t eventIndex, std::int32_t itemId)
{
    // An action without a port delivers a value that is not VT_I4, so S_FALSE here is the normal
    // way out for it and not an error.
    if (!command || port.vt() != VT_I4) return S_FALSE;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    CommandTargetIds(command, &pageId, &buttonId);
    return RegisterCodeMapEntry(pageId, buttonId, actionType, port.lVal(), eventIndex, itemId);
}

}  // namespace Q8DataModel
