// The panel's event maps and the upkeep of the actions that name pages,
// popup pages, application windows and popup groups: when one of them is
// deleted or renamed, the actions that name it are deleted or take the new
// name through ordinary event-action commands, so that one undo step of the
// triggering command takes everything back. Holders that are not in memory
// are read first.
#include "model/panel/CQ7Panel.h"

#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7PopupPage.h"

#include <new>
#include <set>

namespace {

constexpr std::int32_t kCommandCodes = 1;
constexpr std::int32_t kStringCodes = 2;

// A holder id alone tells a page from a popup page. An id of 0 or less, which GetActionContainer
// takes as the panel itself, fails the page test.
bool IsPageId(std::int32_t id) { return id >= 1 && id <= CQ7Panel::kMaxPages; }
bool IsPopupId(std::int32_t id) { return id >= CQ7Panel::kFirstPopupPageID && id <= CQ7Panel::kLastPopupPageID; }
bool ValidKind(std::int32_t kind) { return kind == CQ8EventMap::kLaunch || kind == CQ8EventMap::kPageFlip; }

// A hide-popup-group entry of that group name (letter case ignored).
bool NamesGroup(const CQ8EventMap& entry, const std::string& group)
{
    return entry.ActionCode() == kPageFlipHidePopupGroup && TextCompare::EqualsNoCase(entry.Target(), group);
}

// A child item with a value, appended to parent.
HRESULT AddValueChild(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value, CQ7DataModelItem** out)
{
    VARIANT v(value);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
    if (!child) return E_OUTOFMEMORY;
    // Until AddChild succeeds the child belongs to the unique_ptr and is deleted on failure.
    // Afterwards the parent owns it, and release gives up the claim so that it is not deleted
    // twice.
    if (parent->AddChild(child.get()) != S_OK) return E_FAIL;
    CQ7DataModelItem* raw = child.release();
    if (out) *out = raw;
    return S_OK;
}

}  // namespace

// ---- The maps --------------------------------------------------------------

HRESULT CQ7Panel::GetEventMap(std::int32_t kind, CQ7PanelEventMaps::Map** out, VARIANT_BOOL create)
{
    // Only VARIANT_TRUE asks for the map to be made; another nonzero value, such as 1, does not.
    return m_eventMaps.GetEventMap(kind, out, create == VARIANT_TRUE);
}

HRESULT CQ7Panel::AddEventMapEntry(std::int32_t kind, std::unique_ptr<CQ8EventMap> entry)
{
    return m_eventMaps.AddEventMapEntry(kind, std::move(entry));
}

HRESULT CQ7Panel::AddLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                     std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId)
{
    return m_eventMaps.AddLaunchActionMap(code, target, holderId, buttonId, eventIndex, itemId);
}

HRESULT CQ7Panel::AddPageFlipActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                       std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId)
{
    return m_eventMaps.AddPageFlipActionMap(code, target, holderId, buttonId, eventIndex, itemId);
}

// The action type chooses the index: 1 and 2 lead to the code maps for commands and strings, the
// rest to the event maps, which answer E_INVALIDARG for a type that is neither launch (3) nor page
// flip (5).
HRESULT CQ7Panel::RemoveEventMapEntries(std::int32_t actionType, std::int32_t holderId, std::int32_t buttonId,
                                        std::int32_t eventIndex)
{
    if (actionType == kCommandCodes) return RemoveEventCodeMaps(holderId, buttonId, CodeMapCommandString, eventIndex);
    if (actionType == kStringCodes) return RemoveEventCodeMaps(holderId, buttonId, CodeMapStringOutput, eventIndex);
    return m_eventMaps.RemoveEventEntries(actionType, holderId, buttonId, eventIndex);
}

HRESULT CQ7Panel::RemoveButtonEventMaps(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId)
{
    return m_eventMaps.RemoveButtonEventMaps(kind, holderId, buttonId);
}

HRESULT CQ7Panel::RemoveHolderEventMaps(std::int32_t kind, std::int32_t holderId)
{
    return m_eventMaps.RemoveHolderEventMaps(kind, holderId);
}

HRESULT CQ7Panel::EventMapEntryTargets(std::int32_t kind, const CQ8EventMap* entry, const std::string* name) const
{
    return CQ7PanelEventMaps::EventMapEntryTargets(kind, entry, name);
}

// ---- Containers and lists ------------------------------------------------------

HRESULT CQ7Panel::GetActionContainer(std::int32_t holderId, std::int32_t buttonId,
                                     Q8DataModel::CQ8ActionContainer** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The panel's own container, whatever the button id.
    if (holderId <= 0) {
        *out = m_panelActions.get();
        return S_OK;
    }
    CQ7Page* holder = nullptr;
    if (holderId < kFirstPopupPageID) {
        const HRESULT hr = GetPage(holderId, &holder);
        if (hr != S_OK) return hr;
        // Without a button id the page's own container is meant, the one that carries the page's
        // events.
        if (buttonId <= 0) {
            *out = holder->GetActionContainer();
            return *out ? S_OK : S_FALSE;
        }
    } else {
        CQ7PopupPage* popup = nullptr;
        const HRESULT hr = GetPopupPage(holderId, &popup);
        if (hr != S_OK) return hr;
        // For a popup page only its buttons lead to a container, so a button id of 0 or less gives
        // S_FALSE where a page would give its own container.
        if (buttonId <= 0) return S_FALSE;
        holder = popup;
    }
    CQ7Button* button = nullptr;
    if (holder->GetButton(buttonId, &button) != S_OK || !button) return S_FALSE;
    if (!ButtonTypeHasActions(button->GetTypeValue())) return S_FALSE;
    *out = button->GetActionContainer();
    return S_OK;
}

HRESULT CQ7Panel::GetEventActionList(Q8DataModel::CQ8ActionList** out, std::int32_t eventIndex, std::int32_t holderId,
                                     std::int32_t buttonId) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    const HRESULT hr = GetActionContainer(holderId, buttonId, &container);
    if (hr != S_OK) return hr;
    // A panel without a container gives S_OK and a null list, so callers have to test the pointer
    // as well as the result.
    if (!container) return S_OK;
    if (!container->SupportsEvent(eventIndex)) return S_FALSE;
    return container->GetActionList(eventIndex, out);
}

// ---- Generated commands ----------------------------------------------------------

HRESULT CQ7Panel::FoldGeneratedCommand(std::unique_ptr<CQ8Command> generated, HRESULT ran, CQ8Command* running)
{
    if (!generated) return E_INVALIDARG;
    if (ran != S_OK) return ran;  // the command goes and leaves no trace
    // The loops below pass in the command they read before their first deletion or renaming; null
    // falls back on the current one.
    if (!running) running = GetCommand();
    if (running && running != generated.get()) {
        // The first generated command hands its memento over whole and later ones are merged into
        // it. When three actions are deleted under a command that has no memento yet, the first
        // one's is taken and the other two are merged.
        if (!running->Memento()) {
            if (generated->Memento()) running->SetMemento(generated->TakeMemento());
        } else {
            MergeMementos(running, generated.get());
        }
    }
    // Without a document manager the generated command is destroyed on return, and S_FALSE tells
    // that it was not queued.
    return m_docManager ? m_docManager->QueueCommand(std::move(generated)) : S_FALSE;
}

HRESULT CQ7Panel::LoadHolder(std::int32_t holderId)
{
    if (!IsPageId(holderId) && !IsPopupId(holderId)) return S_FALSE;
    // This command is not executed here. It only carries the page or popup page id to
    // ResolveReference and ends with this method.
    CQ8Command load;
    if (IsPageId(holderId)) {
        load.SetType(CT_Page);
        load.SetPageID(holderId);
    } else {
        load.SetType(CT_PopupPage);
        load.SetPopupPageID(holderId);
    }
    return ResolveReference(&load);
}

HRESULT CQ7Panel::LoadHoldersOf(std::int32_t kind, const std::function<bool(const CQ8EventMap&)>& accept)
{
    // Reading a holder files its own actions again and touches no other
    // holder's entries, so one walk finds every holder to read; a holder
    // that cannot be read is passed over.
    std::set<std::int32_t> holders;
    // The set holds each holder once, so entries of holders 4, 4 and 7 cause two reads at most. It
    // is complete before the first read files entries again.
    for (const CQ8EventMapKey& key : m_eventMaps.Keys(kind, accept)) holders.insert(key.holderId);
    HRESULT result = S_FALSE;
    for (const std::int32_t holderId : holders) {
        CQ7Page* page = nullptr;
        CQ7PopupPage* popup = nullptr;
        // A holder that is found is in memory already and is not read again, which leaves the
        // result as it was.
        if (IsPageId(holderId) && GetPage(holderId, &page) == S_OK) continue;
        if (IsPopupId(holderId) && GetPopupPage(holderId, &popup) == S_OK) continue;
        // The last read decides the result, and S_FALSE means that nothing had to be read. The
        // callers overwrite it as soon as they handle an entry.
        result = LoadHolder(holderId);
    }
    return result;
}

// Turns one map entry into a destroy command for the action it indexes and runs that command
// through the action's holder. The command is handed out so that the caller can fold it into the
// running one.
HRESULT CQ7Panel::DeleteEventActionOfEntry(const CQ8EventMap* entry, std::unique_ptr<CQ8Command>* out)
{
    if (!entry || !out) return E_INVALIDARG;
    out->reset();
    Q8DataModel::CQ8ActionContainer* container = nullptr;
    HRESULT hr = GetActionContainer(entry->HolderId(), entry->ButtonId(), &container);
    if (hr != S_OK) return hr;
    Q8DataModel::CQ8ActionList* list = nullptr;
    hr = GetEventActionList(&list, entry->EventIndex(), entry->HolderId(), entry->ButtonId());
    if (hr != S_OK) return hr;
    // S_OK with no command: there is no list to delete from, and the callers skip the folding
    // because out is still null.
    if (!list) return S_OK;
    Q8DataModel::CQ8Action* action = nullptr;
    // A list that lacks the entry's item means that map and list disagree, which is reported as an
    // error and not as S_FALSE.
    if (list->GetAction(entry->ItemId(), &action) != S_OK || !action) return E_FAIL;

    const std::int32_t eventId = Q8DataModel::EventIndexToPropertyId(entry->EventIndex());
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    if (IsPageId(entry->HolderId())) GetPage(entry->HolderId(), &page);
    else GetPopupPage(entry->HolderId(), &popup);
    CQ7Page* holder = page ? page : popup;
    CQ7Button* button = nullptr;
    if (entry->ButtonId() > 0 && holder) holder->GetButton(entry->ButtonId(), &button);

    // Pointers and ids name the same objects. For page 3 and button 7 the page id is 3, the popup
    // page id 0 and the button id 7; for a popup page the holder's id moves to the second place
    // and the page id is 0.
    std::unique_ptr<CQ8Command> command(new (std::nothrow) CQ8Command(
        CA_Destroy, CT_EventAction, VARIANT::I4(eventId), VARIANT(), this, page, popup, button, m_id,
        page ? entry->HolderId() : 0, popup ? entry->HolderId() : 0, entry->ButtonId()));
    if (!command) return E_OUTOFMEMORY;
    CQ7DataModelItem* item = command->DataItem();
    CQ7DataModelItem* kindItem = nullptr;
    if (!item) return E_FAIL;
    // The data item forms a chain: the event id at the top, below it a child for the action type
    // without a value, and below that the item id.
    hr = AddValueChild(item, Q8DataModel::ActionTypeToPropertyId(action->GetActionType()), VARIANT(), &kindItem);
    if (hr == S_OK) hr = AddValueChild(kindItem, kPropActionItem, VARIANT::I4(entry->ItemId()), nullptr);
    if (hr != S_OK) return hr;
    CQ8Command* current = GetCommand();
    // The generated command can be undone only if the running one can; without a running command
    // it cannot.
    command->SetUndoable(current && current->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    command->SetEventAction(action);
    command->SetEventActionIndex(entry->ItemId());
    if (!holder) return E_FAIL;
    // Deleting the action takes its entry out of the map, so entry must not be read after this
    // call.
    hr = holder->ExecuteCommand(command.get());
    // The action was lent for the execution only. The command lives on with the caller, so it must
    // not keep a pointer to an action it has just destroyed.
    command->SetEventAction(nullptr);
    *out = std::move(command);
    // A failed command is handed out as well; FoldGeneratedCommand gets this result with it and
    // drops it.
    return hr;
}

// Writes an entry's text back to its action by way of a set-value command, with newName in place
// of oldName. popupGroup decides which page-flip codes count as naming the old object: the
// hide-popup-group code alone, or those that name a page.
HRESULT CQ7Panel::SetEventActionTarget(std::int32_t kind, const std::string& oldName, const std::string& newName,
                                       bool popupGroup, const CQ8EventMap* entry, std::unique_ptr<CQ8Command>* out,
                                       CQ7Page* hint)
{
    if (!entry || !out) return E_INVALIDARG;
    out->reset();
    if (!ValidKind(kind)) return E_INVALIDARG;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    if (IsPageId(entry->HolderId())) GetPage(entry->HolderId(), &page);
    else if (IsPopupId(entry->HolderId())) GetPopupPage(entry->HolderId(), &popup);
    // hint is the last resort for an entry whose holder is not found by its id. RenameEventTargets
    // passes the object it was given here, and the popup-group renaming passes null.
    CQ7Page* holder = page ? page : popup ? popup : hint;
    if (!holder) return E_FAIL;
    Q8DataModel::CQ8ActionList* list = nullptr;
    HRESULT hr = GetEventActionList(&list, entry->EventIndex(), entry->HolderId(), entry->ButtonId());
    if (hr != S_OK) return hr;
    if (!list) return S_OK;

    // The new text from the entry: the new name where the entry names the
    // old one.
    std::string text = entry->Target();
    const std::int32_t code = entry->ActionCode();
    const bool names = kind == CQ8EventMap::kLaunch ? code == 1 || code == 2
                       : popupGroup                 ? code == kPageFlipHidePopupGroup
                                                    : PageFlipNamesPage(code);
    // Code and text must both match: "MAIN" becomes "Start" when "Main" is renamed to "Start".
    // Otherwise the command sets the entry's present text again.
    if (names && TextCompare::EqualsNoCase(text, oldName)) text = newName;
    const std::int32_t valueId = kind == CQ8EventMap::kLaunch ? kPropActionLaunch : kPropActionPageFlip;

    CQ7Button* button = nullptr;
    if (entry->ButtonId() > 0) holder->GetButton(entry->ButtonId(), &button);
    const std::int32_t eventId = Q8DataModel::EventIndexToPropertyId(entry->EventIndex());
    // The id counts as a page's unless a popup page was found, so with hint as the holder it goes
    // out as the page id.
    std::unique_ptr<CQ8Command> command(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_EventAction, VARIANT::I4(eventId), VARIANT(), this, page, popup, button, m_id,
        popup ? 0 : entry->HolderId(), popup ? entry->HolderId() : 0, entry->ButtonId()));
    if (!command) return E_OUTOFMEMORY;
    CQ7DataModelItem* item = command->DataItem();
    if (!item) return E_FAIL;
    hr = AddValueChild(item, kPropActionItem, VARIANT::I4(entry->ItemId()), nullptr);
    // Item id and new text are siblings directly below the event, unlike in the destroy command,
    // where the item id hangs below the action type.
    if (hr == S_OK) hr = AddValueChild(item, valueId, VARIANT::Bstr(text), nullptr);
    if (hr != S_OK) return hr;
    CQ8Command* current = GetCommand();
    command->SetUndoable(current && current->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    // The holder's command executor records the old text and sets the new
    // one on the action through its list.
    hr = holder->ExecuteCommand(command.get());
    *out = std::move(command);
    return hr;
}

// ---- The upkeep ------------------------------------------------------------------

HRESULT CQ7Panel::DeleteActionsTargetingPage(std::int32_t kind, std::int32_t id)
{
    if (!ValidKind(kind) || id > kLastPopupPageID) return E_INVALIDARG;
    if (!m_eventMaps.EventMap(kind)) return S_FALSE;
    // An absent map gives S_FALSE and an empty one S_OK, whereas the renaming methods answer
    // S_FALSE to both.
    if (!m_eventMaps.HasEntries(kind)) return S_OK;
    std::string name;
    if (id < kFirstPopupPageID) {
        CQ7Page* page = nullptr;
        // The file information stands in when the page cannot be got by its id. Without a name
        // from either there is nothing to match, hence S_FALSE.
        if (GetPage(id, &page) == S_OK) name = page->Name();
        else if (GetPageFileInfo(id, &name, nullptr, nullptr) != S_OK) return S_FALSE;
    } else {
        CQ7PopupPage* popup = nullptr;
        if (GetPopupPage(id, &popup) == S_OK) name = popup->Name();
        else if (GetPopupPageFileInfo(id, &name, nullptr, nullptr) != S_OK) return S_FALSE;
    }
    auto names = [&](const CQ8EventMap& e) { return m_eventMaps.EventMapEntryTargets(kind, &e, &name) == S_OK; };
    HRESULT result = LoadHoldersOf(kind, names);
    // Read once before the loop, so that the generated commands are all folded into the same one.
    CQ8Command* running = GetCommand();
    // The keys first: deleting an action takes its entry out of the map.
    for (const CQ8EventMapKey& key : m_eventMaps.Keys(kind, names)) {
        // Looked up afresh for each key, because an earlier round may have removed the entry and a
        // stored pointer would dangle.
        const CQ8EventMap* entry = m_eventMaps.Find(kind, key);
        if (!entry) continue;
        std::unique_ptr<CQ8Command> command;
        result = DeleteEventActionOfEntry(entry, &command);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    // This speaks for the last entry handled, or for the reading of holders when no entry was left
    // to handle.
    return result;
}

HRESULT CQ7Panel::DeletePopupGroupActions(const std::string& groupName)
{
    if (!m_eventMaps.HasEntries(CQ8EventMap::kPageFlip)) return S_FALSE;
    // The test accepts a page-flip code only, so the launch map need not be walked for a group.
    auto names = [&](const CQ8EventMap& e) { return NamesGroup(e, groupName); };
    HRESULT result = LoadHoldersOf(CQ8EventMap::kPageFlip, names);
    CQ8Command* running = GetCommand();
    for (const CQ8EventMapKey& key : m_eventMaps.Keys(CQ8EventMap::kPageFlip, names)) {
        const CQ8EventMap* entry = m_eventMaps.Find(CQ8EventMap::kPageFlip, key);
        if (!entry) continue;
        std::unique_ptr<CQ8Command> command;
        result = DeleteEventActionOfEntry(entry, &command);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    return result;
}

// Names are compared exactly to decide whether there is a rename, but entries are matched with
// letter case ignored: going from "main" to "Main" finds the entries that name "main" and rewrites
// them.
HRESULT CQ7Panel::RenameEventTargets(std::int32_t kind, std::int32_t id, const std::string& oldName,
                                     const std::string& newName, CQ7Page* object)
{
    // Letter case counts: a change of case alone is a rename.
    if (oldName == newName || newName.empty() || id <= 0) return S_FALSE;
    if (!ValidKind(kind)) return E_INVALIDARG;
    if (!m_eventMaps.HasEntries(kind)) return S_FALSE;
    auto namesOld = [&](const CQ8EventMap& e) {
        return m_eventMaps.EventMapEntryTargets(kind, &e, &oldName) == S_OK;
    };
    HRESULT result = LoadHoldersOf(kind, namesOld);
    // The keys first: setting an action's text files its entry again. An
    // entry follows its action only, so that it never names what the action
    // does not (a hide-popup-group text equal to the page name stays).
    CQ8Command* running = GetCommand();
    // After a change of case alone the entries filed again still match oldName; the list of keys
    // fixed beforehand keeps each action to one turn.
    for (const CQ8EventMapKey& key : m_eventMaps.Keys(kind, namesOld)) {
        const CQ8EventMap* entry = m_eventMaps.Find(kind, key);
        if (!entry) continue;
        std::unique_ptr<CQ8Command> command;
        result = SetEventActionTarget(kind, oldName, newName, false, entry, &command, object);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    return result;
}

HRESULT CQ7Panel::RenamePopupGroupTargets(const std::string& oldName, const std::string& newName)
{
    if (!m_eventMaps.HasEntries(CQ8EventMap::kPageFlip)) return S_FALSE;
    auto names = [&](const CQ8EventMap& e) { return NamesGroup(e, oldName); };
    HRESULT result = LoadHoldersOf(CQ8EventMap::kPageFlip, names);
    CQ8Command* running = GetCommand();
    for (const CQ8EventMapKey& key : m_eventMaps.Keys(CQ8EventMap::kPageFlip, names)) {
        const CQ8EventMap* entry = m_eventMaps.Find(CQ8EventMap::kPageFlip, key);
        if (!entry) continue;
        std::unique_ptr<CQ8Command> command;
        // With no hint to fall back on, an entry whose holder is not found gives E_FAIL and no
        // command, so nothing is folded for it and the loop goes on.
        result = SetEventActionTarget(CQ8EventMap::kPageFlip, oldName, newName, true, entry, &command, nullptr);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    return result;
}
