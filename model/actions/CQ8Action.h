// One event action: a step the panel performs when an event of a page,
// popup page or button occurs. This class is the command and the string
// action; launch, custom and page-flip actions derive from it. An action
// writes itself as an action item (the kind's value property id with the
// text as value, the details as children) and reads itself back from one.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7DataModelItem;
class CQ8Command;

namespace Q8DataModel {

class CQ8ActionList;

// The action type of a value property id 0x741..0x745; 0 for any other id.
std::int32_t ActionPropertyIdToType(std::int32_t propertyId);
// The value property id of a type 1..5; 0 for any other type.
std::int32_t ActionTypeToPropertyId(std::int32_t type);

class CQ8Action {
public:
    explicit CQ8Action(std::int32_t type);
    CQ8Action(const CQ8Action&) = default;
    CQ8Action& operator=(const CQ8Action&) = default;
    virtual ~CQ8Action();

    // Clears out first. 1 for a null out (E_INVALIDARG for the type), and
    // E_INVALIDARG for an id the kind does not have.
    virtual HRESULT GetProperty(std::int32_t propertyId, VARIANT* out);
    // 0 when taken (also when unchanged), 1 for a wrong type or a value out
    // of range, E_INVALIDARG for an id the kind does not set.
    virtual HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);
    // Compares the kind's detail children of item with the action: 0 equal,
    // 1 at the first difference, E_INVALIDARG for a null item or a malformed
    // child.
    virtual HRESULT DetailsDiffer(const CQ7DataModelItem* item) const;
    // Fills the action from an action item; 0xF0000870 for an item of
    // another kind.
    virtual HRESULT ReadData(const CQ7DataModelItem* item);
    // Appends the action item to parent; 1 for a null parent.
    virtual HRESULT WriteData(CQ7DataModelItem* parent, std::int32_t mode) const;

    // Copies every field of source into this action; E_FAIL when the
    // source is not of this action's class.
    virtual HRESULT CopyFrom(const CQ8Action& source);

    // Compares an item carrying a text of some kind (0x741..0x745) with the
    // action: 1 when the kind, the text or the details differ.
    HRESULT DiffersFrom(const CQ7DataModelItem* item) const;

    // Getters with the getter modes: the text (default empty) and the port
    // (default 1).
    HRESULT GetText(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPort(VARIANT* out, std::int32_t mode) const;

    std::int32_t GetActionType() const { return m_type; }
    std::int32_t GetItemID() const { return m_itemId; }
    void SetItemID(std::int32_t id) { m_itemId = id; }
    std::int32_t GetPortValue() const { return m_port; }
    const std::string& GetTextValue() const { return m_text; }
    CQ8ActionList* GetOwnerList() const { return m_ownerList; }
    void SetOwnerList(CQ8ActionList* list) { m_ownerList = list; }

protected:
    // The action item of the kind with the text as value and the item id as
    // first child; null when it cannot be made.
    std::unique_ptr<CQ7DataModelItem> MakeActionItem() const;
    // Appends a child with the value unless the value is empty; false when
    // the child cannot be made.
    static bool AppendChild(CQ7DataModelItem* parent, std::int32_t propertyId, VARIANT value);
    // The getter-mode pattern for numbers and texts.
    static HRESULT ModeValue(VARIANT* out, std::int32_t mode, VARIANT current, VARIANT byDefault);
    // The checks of the first step of reading: a null item, the item id.
    HRESULT CheckItemKind(const CQ7DataModelItem* item, std::int32_t id1, std::int32_t id2) const;
    // Reads the value into the text and the item id and port children;
    // returns the value's result.
    HRESULT ReadCommon(const CQ7DataModelItem* item, bool withPort);
    // The value id of the action item.
    std::int32_t ValuePropertyId() const { return ActionTypeToPropertyId(m_type); }

    CQ8ActionList* m_ownerList = nullptr;  // not owned
    std::int32_t m_type = 0;
    std::int32_t m_itemId = -1;
    std::int32_t m_port = 1;
    std::string m_text;
};

// A new action of type 1..5 in its construction state; E_INVALIDARG for a
// null out or another type, E_OUTOFMEMORY.
HRESULT CreateActionOfType(std::int32_t type, std::unique_ptr<CQ8Action>* out);
// A new action of the source's type holding a copy of every field; E_FAIL
// when the source's class does not match its type.
HRESULT CopyAction(const CQ8Action& source, std::unique_ptr<CQ8Action>* out);

// The undoable command through which the editors change one action: type
// 20 with the event id as property, an empty value, the target ids and a
// child 0x746 with the item id. Null when it cannot be made.
std::unique_ptr<CQ8Command> CreateActionCommand(std::int32_t actionCode, std::int32_t eventPropertyId,
                                                std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                                std::int32_t itemId);

}  // namespace Q8DataModel
