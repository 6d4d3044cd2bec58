// The action lists of one object (panel, page, popup page or button), one
// per event the owner takes, made at construction.
#pragma once

#include "model/CQ7DMBase.h"
#include "model/actions/CQ8ActionList.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <memory>

class CQ7DataModelItem;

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

    IQ8ActionOwner* GetOwner() const { return m_owner; }
    std::uint32_t GetEventMask() const { return m_eventMask; }

private:
    IQ8ActionOwner* m_owner = nullptr;  // not owned
    std::uint32_t m_eventMask = 0;
    std::map<std::int32_t, std::unique_ptr<CQ8ActionList>> m_lists;
};

}  // namespace Q8DataModel
