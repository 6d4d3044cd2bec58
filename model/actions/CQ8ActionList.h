// The actions of one event of one object, in order of addition and by item
// id. Files, the clipboard and the queries walk them by ascending item id.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;

namespace Q8DataModel {

class CQ8Action;
class CQ8ActionContainer;

using CQ8ActionSequence = std::vector<std::unique_ptr<CQ8Action>>;

class CQ8ActionList : public CQ7DMBase {
public:
    CQ8ActionList(std::int32_t eventIndex, CQ8ActionContainer* container);
    CQ8ActionList(const CQ8ActionList&) = delete;
    ~CQ8ActionList() override;

    // Takes the action. With useGiven the id in *itemId is used (E_INVALIDARG
    // when taken or negative), else the next free one is written back.
    HRESULT AddAction(std::unique_ptr<CQ8Action> action, std::int32_t* itemId, bool useGiven);
    HRESULT GetAction(std::int32_t itemId, CQ8Action** out) const;
    HRESULT RemoveAction(std::int32_t itemId);
    // 1 when the list was already empty.
    HRESULT Clear();
    HRESULT SetActionProperty(std::int32_t itemId, const CQ7DataModelItem* item);
    // Appends the action items in ascending item id; 1 for a null event item
    // or an empty list.
    HRESULT WriteActions(CQ7DataModelItem* eventItem, std::int32_t mode) const;
    // Appends one action item with all current values.
    HRESULT WriteActionData(CQ7DataModelItem* eventItem, std::int32_t itemId) const;
    // The root item (0x101) with the owner path and the event item.
    virtual HRESULT WriteEventData(CQ7DataModelItem* root, std::int32_t mode) const;
    // Adds the actions of an event item to those already in the list.
    HRESULT ReadData(const CQ7DataModelItem* eventItem, bool paste);
    // Appends copies of the source's actions with their item ids; stops at
    // the first id already present.
    CQ8ActionList& operator=(const CQ8ActionList& source);
    // Appends copies of the actions of a type in order of addition; 1 when
    // there are none.
    HRESULT CopyActionsOfType(std::int32_t type, CQ8ActionSequence* out) const;
    // The name (0x205) of a page of the owner's panel.
    HRESULT GetPageName(std::int32_t pageId, std::string* out) const;

    // The item ids present, ascending (deletions leave gaps).
    std::vector<std::int32_t> ItemIds() const;
    // The actions by item id, ascending.
    const std::map<std::int32_t, CQ8Action*>& ActionsByItemId() const { return m_byItemId; }

    std::int32_t GetEventIndex() const { return m_eventIndex; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_actions.size()); }
    CQ8ActionContainer* GetContainer() const { return m_container; }
    // The actions in order of addition.
    const CQ8ActionSequence& Actions() const { return m_actions; }

private:
    // The largest item id plus 1, 0 for an empty list; E_INVALIDARG when the
    // largest id leaves no room above it.
    HRESULT NextItemID(std::int32_t* out) const;

    CQ8ActionContainer* m_container = nullptr;  // not owned
    std::int32_t m_eventIndex = 0;
    CQ8ActionSequence m_actions;
    std::map<std::int32_t, CQ8Action*> m_byItemId;
};

}  // namespace Q8DataModel
