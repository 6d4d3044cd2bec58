// One edit request of the model: a command type and an action, the target
// objects by id (and, while it executes, by pointer), a data-model item tree
// with the property and its new value, sub-commands for composite edits and
// the fix-ups of a rescaling paste. Commands are also the items of the undo
// history: undoing re-runs a stored command.
#pragma once

#include "model/command/CCmdFixupCollection.h"
#include "model/command/CommandTypes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CQXMemento;
class CQ7DataModelItem;
class CQ7Panel;
class CQ7Page;
class CQ7PopupPage;
class CQ7Button;
class CQ7State;
class CQ7Palette;
class CQ7DynamicResource;
class CQ7SubPageSet;
class CQ8DynDataMapping;
namespace Q8DataModel {
class CQ8Action;
class CQ8DropTargetGroup;
}

class CQ8Command {
public:
    CQ8Command();
    // The constructor the user interface uses. A page-or-popup id from 502 to
    // 1001 names a popup page, any other a page (or an external-button
    // holder from 1002 up). The reserved argument is ignored.
    CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
               std::int32_t panelId, std::int32_t pageOrPopupId, std::int32_t buttonId, std::int32_t stateId,
               std::int32_t paletteCode, std::int32_t reserved, std::int32_t dynamicResourceId,
               std::int32_t subPageSetId, std::int32_t itemIndex, std::int32_t eventActionIndex,
               std::int32_t dataMappingId, std::int32_t dropGroupId);
    CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
               CQ7Panel* panel, CQ7Page* page, CQ7PopupPage* popupPage, CQ7Button* button,
               std::int32_t panelId, std::int32_t pageId, std::int32_t popupPageId, std::int32_t buttonId);
    CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
               CQ7Panel* panel, CQ7Page* page, CQ7PopupPage* popupPage, CQ7Button* button, CQ7State* state,
               std::int32_t panelId, std::int32_t pageId, std::int32_t popupPageId, std::int32_t buttonId,
               std::int32_t stateId, CQ7SubPageSet* subPageSet, std::int32_t subPageSetId,
               Q8DataModel::CQ8Action* eventAction, std::int32_t eventActionIndex,
               Q8DataModel::CQ8DropTargetGroup* dropGroup, std::int32_t dropGroupId);
    CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
               CQ7Panel* panel, CQ7Page* page, CQ7PopupPage* popupPage, CQ7Button* button, CQ7State* state,
               CQ7SubPageSet* subPageSet, Q8DataModel::CQ8Action* eventAction);
    CQ8Command(const CQ8Command&) = delete;
    // Deletes the sub-commands, the data item, both value lists, the
    // fix-ups and an undo record that was never handed to a history; never a
    // resolved target.
    virtual ~CQ8Command();

    // Copies everything but the sub-commands (a copy is never composite and
    // never queued); the parent is cleared. Throws std::bad_alloc when a part
    // cannot be copied.
    CQ8Command& operator=(const CQ8Command& other);
    // operator= plus the flags, the parent and (for a composite) copies of the
    // sub-commands from the source's current position on.
    void CopyWithSubCommands(const CQ8Command* source);

    // Sub-commands. Every loop over them uses the one current position.
    HRESULT AddSubCommand(std::unique_ptr<CQ8Command> command);
    void ResetSubCommandIterator();
    CQ8Command* NextSubCommand();
    CQ8Command* CurrentSubCommand() const;
    void AdvanceSubCommand();
    CQ8Command* LastSubCommand();
    void ReverseSubCommands();
    // An undo step made by one of several changes that each move the items
    // after them (a cleared bitmap entry leaves its state): such steps only
    // restore the items' order when they run in the reverse of the order
    // they were recorded in, while the other steps of a record run as
    // recorded. ReverseReplayedBackwardsSteps reverses the marked direct
    // sub-commands among the places they hold; the others keep theirs.
    // RebuildCompositeUndo, which runs every step backwards, runs the marked
    // ones after all of the others.
    void MarkReplayedBackwards() { Extras().replayedBackwards = true; }
    bool IsReplayedBackwards() const { return m_extras && m_extras->replayedBackwards; }
    void ReverseReplayedBackwardsSteps();
    HRESULT MoveSubCommandsTo(CQ8Command* other);
    void DeleteSubCommands();
    // Hands the sub-commands (unlinked from this command) to the caller and
    // clears the composite flag.
    std::vector<std::unique_ptr<CQ8Command>> TakeSubCommands();
    void RemoveQueuedCommands();
    HRESULT DeleteCurrentSubCommand(CQ8Command** first);
    void PruneSetValuesOnDestroyed(CQ8Command* command);
    void RebuildCompositeUndo();
    void ClearObjectPointers();
    std::int32_t SubCommandCount() const { return static_cast<std::int32_t>(m_subCommands.size()); }
    // Each direct sub-command in order; the current position stays where it is.
    template <class Visit>
    void ForEachSubCommand(Visit&& visit)
    {
        for (auto& c : m_subCommands) visit(*c);
    }
    template <class Visit>
    void ForEachSubCommand(Visit&& visit) const
    {
        for (const auto& c : m_subCommands) visit(static_cast<const CQ8Command&>(*c));
    }

    // Scalar fields.
    HRESULT GetAction(std::int32_t* out) const;
    HRESULT SetAction(std::int32_t action);
    HRESULT GetType(std::int32_t* out) const;
    HRESULT SetType(std::int32_t type);
    std::int32_t Action() const { return m_action; }
    std::int32_t Type() const { return m_type; }
    HRESULT GetName(std::string* out) const;
    HRESULT SetName(const std::string& name);
    HRESULT SetNameIfEmpty(const std::string& name);
    const std::string& Name() const { return m_name; }
    HRESULT GetText(std::string* out) const;
    HRESULT SetText(const VARIANT& text);
    const std::string& Text() const;
    HRESULT GetResult(std::int32_t* out) const;
    HRESULT GetResultValue(VARIANT* out) const;
    HRESULT SetResult(HRESULT code);
    HRESULT SetResultValue(const VARIANT& value);

    HRESULT GetPageID(std::int32_t* out) const;
    HRESULT SetPageID(std::int32_t id);
    HRESULT GetPanelID(std::int32_t* out) const;
    HRESULT SetPanelID(std::int32_t id);
    HRESULT GetButtonID(std::int32_t* out) const;
    std::int32_t ButtonID() const { return m_buttonId; }
    HRESULT SetButtonID(std::int32_t id);
    HRESULT GetPopupPageID(std::int32_t* out) const;
    std::int32_t PopupPageID() const { return m_popupPageId; }
    HRESULT SetPopupPageID(std::int32_t id);
    HRESULT GetStateID(std::int32_t* out) const;
    HRESULT SetStateID(std::int32_t id);
    HRESULT GetPaletteCode(std::int32_t* out) const;
    HRESULT SetPaletteCode(std::int32_t code);
    HRESULT GetItemIndex(std::int32_t* out) const;
    std::int32_t ItemIndex() const { return m_extras ? m_extras->itemIndex : 0; }
    HRESULT SetItemIndex(std::int32_t index);
    HRESULT GetDynamicResourceID(std::int32_t* out) const;
    HRESULT SetDynamicResourceID(std::int32_t id);
    HRESULT GetSubPageSetID(std::int32_t* out) const;
    HRESULT SetSubPageSetID(std::int32_t id);
    HRESULT GetDataMappingID(std::int32_t* out) const;
    std::int32_t DataMappingID() const { return m_extras ? m_extras->dataMappingId : 0; }
    HRESULT SetDataMappingID(std::int32_t id);
    HRESULT GetDropGroupID(std::int32_t* out) const;
    HRESULT SetDropGroupID(std::int32_t id);
    HRESULT GetEventActionIndex(std::int32_t* out) const;
    HRESULT SetEventActionIndex(std::int32_t index);
    std::int32_t PageID() const { return m_pageId; }
    std::int32_t PanelID() const { return m_panelId; }
    std::int32_t StateID() const { return m_stateId; }
    std::int32_t PaletteCode() const { return m_paletteCode; }

    // Resolved targets (not owned).
    HRESULT GetPanel(CQ7Panel** out) const;
    HRESULT SetPanel(CQ7Panel* p);
    HRESULT GetPage(CQ7Page** out) const;
    HRESULT SetPage(CQ7Page* p);
    HRESULT GetPopupPage(CQ7PopupPage** out) const;
    HRESULT SetPopupPage(CQ7PopupPage* p);
    HRESULT GetButton(CQ7Button** out) const;
    HRESULT SetButton(CQ7Button* p);
    HRESULT GetState(CQ7State** out) const;
    HRESULT SetState(CQ7State* p);
    HRESULT GetPalette(CQ7Palette** out) const;
    HRESULT SetPalette(CQ7Palette* p);
    HRESULT GetDynamicResource(CQ7DynamicResource** out) const;
    HRESULT SetDynamicResource(CQ7DynamicResource* p);
    HRESULT GetSubPageSet(CQ7SubPageSet** out) const;
    HRESULT SetSubPageSet(CQ7SubPageSet* p);
    HRESULT GetEventAction(Q8DataModel::CQ8Action** out) const;
    HRESULT SetEventAction(Q8DataModel::CQ8Action* p);
    HRESULT GetDataMapping(CQ8DynDataMapping** out) const;
    HRESULT SetDataMapping(CQ8DynDataMapping* p);
    HRESULT GetDropGroup(Q8DataModel::CQ8DropTargetGroup** out) const;
    HRESULT SetDropGroup(Q8DataModel::CQ8DropTargetGroup* p);

    // The data item is owned; setting a new one deletes the one held before.
    HRESULT GetDataItem(CQ7DataModelItem** out) const;
    HRESULT SetDataItem(std::unique_ptr<CQ7DataModelItem> item);
    CQ7DataModelItem* DataItem() const { return m_dataItem.get(); }

    // The undo record made while the command ran. The command keeps it until
    // an undo history takes it over (TakeMemento) or it is folded into
    // another record; a record still held when the command dies is deleted,
    // and so is one that SetMemento replaces.
    HRESULT GetMemento(CQXMemento** out) const;
    HRESULT SetMemento(std::unique_ptr<CQXMemento> memento);
    CQXMemento* Memento() const { return m_memento.get(); }
    std::unique_ptr<CQXMemento> TakeMemento();

    // Flags.
    bool IsComposite() const { return m_composite == VARIANT_TRUE; }
    HRESULT GetComposite(VARIANT_BOOL* out) const;
    HRESULT GetHasQueuedCommands(VARIANT_BOOL* out) const;
    HRESULT SetHasQueuedCommands(VARIANT_BOOL flag);
    HRESULT GetQueuedMark(VARIANT_BOOL* out) const;
    HRESULT SetQueuedMark(VARIANT_BOOL flag);
    bool IsUndoable() const { return m_undoable == VARIANT_TRUE; }
    HRESULT GetUndoable(VARIANT_BOOL* out) const;
    HRESULT SetUndoable(VARIANT_BOOL flag);
    bool HasQueuedCommands() const { return m_hasQueued == VARIANT_TRUE; }
    bool IsQueued() const { return m_queuedMark == VARIANT_TRUE; }

    // Parent, partner, value lists.
    HRESULT GetParentCommand(CQ8Command** out) const;
    // The outermost command this one is a step of; itself when it has no parent.
    CQ8Command* RootCommand()
    {
        CQ8Command* root = this;
        while (root->m_parent) root = root->m_parent;
        return root;
    }
    HRESULT GetPartnerCommand(CQ8Command** out) const;
    HRESULT SetPartnerCommand(CQ8Command* partner);
    HRESULT GetValueList(VARIANT* out) const;
    HRESULT SetValueList(const VARIANT& list);
    HRESULT SetValueList(VARIANT&& list);
    HRESULT GetSecondValueList(VARIANT* out) const;
    HRESULT SetSecondValueList(const VARIANT& list);
    HRESULT SetSecondValueList(VARIANT&& list);
    // The first read of a packed list builds it in the command: one command
    // is read from one thread at a time.
    const VARIANT* ValueList() const
    {
        if (!m_extras) return nullptr;
        if (!m_extras->valueList && m_extras->packed) UnpackValueList();
        return m_extras->valueList.get();
    }
    const VARIANT* SecondValueList() const
    {
        if (!m_extras) return nullptr;
        if (!m_extras->secondValueList && m_extras->packed) UnpackSecondValueList();
        return m_extras->secondValueList.get();
    }
    // Both value lists as plain 32-bit integers: the value list a
    // one-dimensional VT_I4 list of the values, the second list a 2 x n
    // VT_I4 list whose element (r, i) is item i of row r (the shorter row
    // sets n), lower bounds 0. The lists are made when first read; until
    // then copies of the command share the numbers, so that an undo record
    // holds no value per number before it is run.
    struct SPackedLists {
        std::vector<std::int32_t> values;
        std::vector<std::int32_t> row0;
        std::vector<std::int32_t> row1;
    };
    // Replaces both lists.
    HRESULT SetPackedLists(std::shared_ptr<const SPackedLists> lists);
    // The numbers while neither list has been read or replaced; else null.
    const SPackedLists* PackedLists() const
    {
        return m_extras && !m_extras->valueList && !m_extras->secondValueList ? m_extras->packed.get() : nullptr;
    }

    CCmdFixupCollection& Fixups() { return Extras().fixups; }
    const CCmdFixupCollection& Fixups() const;

private:
    using SubList = std::list<std::unique_ptr<CQ8Command>>;

    void BuildDataItem(const VARIANT& propertyId, const VARIANT& value);

    // The fields that resolving and running a stored command reads come
    // first, so that a long undo history is walked with few cache misses.
    std::int32_t m_action = CA_Create;
    std::int32_t m_type = CT_Panel;
    VARIANT_BOOL m_composite = VARIANT_FALSE;
    VARIANT_BOOL m_hasQueued = VARIANT_FALSE;
    VARIANT_BOOL m_queuedMark = VARIANT_FALSE;
    VARIANT_BOOL m_undoable = VARIANT_TRUE;
    std::int32_t m_pageId = 0;
    std::int32_t m_panelId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_popupPageId = 0;
    std::int32_t m_stateId = 0;
    std::int32_t m_paletteCode = 0;
    std::unique_ptr<CQXMemento> m_memento;  // see GetMemento
    std::unique_ptr<CQ7DataModelItem> m_dataItem;
    CQ7Panel* m_panel = nullptr;
    CQ7Page* m_page = nullptr;
    CQ7PopupPage* m_popupPage = nullptr;
    CQ7Button* m_button = nullptr;
    SubList m_subCommands;
    SubList::iterator m_position = m_subCommands.end();
    std::string m_name;
    CQ8Command* m_parent = nullptr;
    CQ8Command* m_partner = nullptr;
    CQ7State* m_state = nullptr;
    // The result of the last step: a code, or a value of another type.
    HRESULT m_resultCode = S_OK;
    std::unique_ptr<VARIANT> m_resultValue;
    // The targets, arguments and fix-ups that most commands do not use, made
    // on first use: a command in the undo history stays small.
    struct SExtras {
        CQ7Palette* palette = nullptr;
        CQ7DynamicResource* dynamicResource = nullptr;
        CQ7SubPageSet* subPageSet = nullptr;
        Q8DataModel::CQ8Action* eventAction = nullptr;
        CQ8DynDataMapping* dataMapping = nullptr;
        Q8DataModel::CQ8DropTargetGroup* dropGroup = nullptr;
        std::int32_t itemIndex = 0;
        std::int32_t dynamicResourceId = 0;
        std::int32_t subPageSetId = 0;
        std::int32_t dataMappingId = 0;
        std::int32_t dropGroupId = 0;
        std::int32_t eventActionIndex = 0;
        bool replayedBackwards = false;  // see MarkReplayedBackwards
        std::string text;
        std::unique_ptr<VARIANT> valueList;
        std::unique_ptr<VARIANT> secondValueList;
        // The numbers of the lists not yet made (see SetPackedLists); let
        // go once both lists are made or replaced.
        std::shared_ptr<const SPackedLists> packed;
        CCmdFixupCollection fixups;
    };
    SExtras& Extras();
    // Make a list from the numbers on its first read.
    void UnpackValueList() const;
    void UnpackSecondValueList() const;
    static void DropPackedOnceMade(SExtras& x);
    std::unique_ptr<SExtras> m_extras;
};
