// The action lists of one object (panel, page, popup page or button), one
// per event the owner takes, made at construction.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8ActionList.h"
#include "platform/Variant.h"

#include <array>
#include <cstdint>
#include <memory>

class CQ7DataModelItem;
class CQ8Command;

namespace Q8DataModel {

class IQ8ActionOwner;
class IQ8ActionPanel;

class CQ8ActionContainer : public CQ7DMBase {
public:
    CQ8ActionContainer(IQ8ActionOwner* owner, std::uint32_t eventMask);
    CQ8ActionContainer(const CQ8ActionContainer&) = delete;
    ~CQ8ActionContainer() override;

    // E_INVALIDARG outside 0..21, 1 when the list exists.
    HRESULT CreateActionList(std::int32_t eventIndex);
    // Takes the source's mask and copies each source list into the list of
    // the same event; stops at the first event without a list here.
    CQ8ActionContainer& operator=(const CQ8ActionContainer& source);

    bool SupportsEvent(std::int32_t eventIndex) const;
    HRESULT GetActionList(std::int32_t eventIndex, CQ8ActionList** out) const;
    HRESULT FindAction(CQ8Action** out, std::int32_t eventIndex, std::int32_t itemId) const;
    HRESULT GetActionProperty(VARIANT* out, std::int32_t propertyId, std::int32_t eventIndex,
                              std::int32_t itemId) const;
    HRESULT CopyActionsOfType(std::int32_t eventIndex, std::int32_t type, CQ8ActionSequence* out) const;
    // A new tree of the event with all current values: the event item, or
    // with path a root item holding the owner path.
    HRESULT GetEventData(std::int32_t eventIndex, std::unique_ptr<CQ7DataModelItem>* out, bool path) const;
    // Appends an event item per supported event to parent.
    HRESULT WriteData(CQ7DataModelItem* parent, std::int32_t mode) const;
    HRESULT ReadEventData(const CQ7DataModelItem* eventItem, bool paste);

    IQ8ActionPanel* GetPanel() const;
    HRESULT GetOwnerIds(std::int32_t* pageId, std::int32_t* buttonId) const;
    HRESULT GetOwnerPanelProperty(std::int32_t propertyId, std::int32_t pageId, VARIANT* out) const;
    bool RetainPageFlipReferences() const;
    // Enters a page-flip or launch action with a target in the panel's
    // event maps; 1 for other actions and without owner or panel.
    HRESULT RegisterActionTarget(const CQ8Action* action, std::int32_t eventIndex) const;

    // ---- Commands ----
    // Runs an event-action command (type 20) on the lists: set a value (0),
    // add (1), delete an action or clear the event (2), paste an action or
    // a whole event (5), move up or down (19, 20). The result is stored in
    // the command for these; 1 without a stored result for other actions,
    // E_INVALIDARG for a null command.
    HRESULT ExecuteCommand(CQ8Command* command, std::int32_t action);
    // Empties one event inside the owner command (the drag/drop type setter
    // of buttons): the clear runs as a generated command whose undo record
    // joins the owner command's. 1 when the event has no actions.
    HRESULT ClearEventActions(std::int32_t eventId, CQ8Command* ownerCommand);

    // ---- The panel's maps ----
    // Enters every action of every supported event in the panel's maps;
    // 0xF000086F at a gap in the item ids.
    HRESULT ResolveActionTargets();
    // 0 when every launch and page-flip target of the container's actions
    // exists, 1 at the first that does not; E_FAIL without panel,
    // 0xF000086F for a missing list, 0xF0000870 for an action whose class
    // does not match its type. Changes nothing.
    HRESULT VerifyActionTargets() const;
    // A command or string action in the panel's code map of its kind, with
    // the page and button names.
    HRESULT RegisterCodeMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t actionType,
                                 std::int32_t port, std::int32_t eventIndex, std::int32_t itemId);
    // The same with the target ids of a command; nothing for a port that is
    // not VT_I4.
    HRESULT UpdateCodeMapPort(const CQ8Command* command, std::int32_t actionType, const VARIANT& port,
                              std::int32_t eventIndex, std::int32_t itemId);

    IQ8ActionOwner* GetOwner() const { return m_owner; }
    std::uint32_t GetEventMask() const { return m_eventMask; }
    // Bit n set once the list of event n has held an action: the lists of
    // the other events are empty, and a walk over the actions can pass them
    // by without reading them.
    std::uint32_t EventsWithActions() const { return m_eventsWithActions; }
    // Asks for the memory of the owner link and the list marks ahead of a
    // walk over many containers.
    void PrefetchForWalk() const
    {
        __builtin_prefetch(&m_owner);
        __builtin_prefetch(&m_listsMade);
    }

private:
    friend class CQ8ActionList;
    // A list notes each action it takes.
    void NoteActionAdded(std::int32_t eventIndex)
    {
        if (eventIndex >= 0 && eventIndex < kEventCount) m_eventsWithActions |= 1u << eventIndex;
    }

    HRESULT ExecuteSetValue(CQ8Command* command);
    HRESULT ExecuteCreate(CQ8Command* command);
    HRESULT ExecuteDestroy(CQ8Command* command);
    HRESULT ExecuteClearEvent(CQ8Command* command, std::int32_t eventIndex);
    HRESULT ExecutePaste(CQ8Command* command);
    HRESULT ExecutePasteEvent(CQ8Command* command, std::int32_t eventIndex);
    HRESULT ExecuteMove(CQ8Command* command, std::int32_t action);
    // RecordUndo with the action and its item id in the command's
    // event-action fields.
    HRESULT RecordActionUndo(CQ8Command* command, CQ8Action* action, std::int32_t itemId, const VARIANT* oldValue);
    // The panel's code-map and event-map entries of one event of the owner.
    void RemoveEventEntries(std::int32_t pageId, std::int32_t buttonId, std::int32_t eventIndex) const;
    // The target ids of a command: the page id, or the popup page id when
    // the page id is 0, and the button id.
    static void CommandTargetIds(const CQ8Command* command, std::int32_t* pageId, std::int32_t* buttonId);
    // Bit n set when the owner takes event n: the event mask, or for a
    // button the events its type takes (asked once per walk over the lists).
    std::uint32_t SupportedEvents() const;

    IQ8ActionOwner* m_owner = nullptr;  // not owned
    std::uint32_t m_eventMask = 0;
    // The list of an event that has one, made when it is first asked for:
    // most buttons read or made never touch most of their events, and an
    // event's list that was never made is an empty one.
    CQ8ActionList* ListAt(std::int32_t eventIndex) const;

    // One slot per event, filled when the list is first asked for.
    mutable std::array<std::unique_ptr<CQ8ActionList>, kEventCount> m_lists;
    // Bit n set when event n has a list (lists are never dropped), whether
    // or not its slot is filled yet.
    std::uint32_t m_listsMade = 0;
    std::uint32_t m_eventsWithActions = 0;
};

}  // namespace Q8DataModel
