/*
 * Holds the behaviour shared by event actions, turns an action into a tree of data model items and
 * back, and creates and copies actions by type. Reading goes from ReadData through CheckItemKind
 * into ReadCommon; writing builds the item in MakeActionItem, adds the port and then hands the
 * finished item to the parent. An item carries its action's type as its property id, so the two
 * mapping functions must stay inverse to each other. Items are held by unique_ptr until AddChild
 * has returned S_OK, which lets every failing path free what it built.
 */
#include "model/actions/CQ8Action.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQXCustomAction.h"
#include "model/actions/CQXLaunchAction.h"
#include "model/actions/CQXPgFlipAction.h"
#include "model/core/PropertyIds.h"

#include <new>
#include <typeinfo>

namespace Q8DataModel {

std::int32_t ActionPropertyIdToType(std::int32_t propertyId)
{
    switch (propertyId) {
    case kPropActionString: return kActionTypeString;
    case kPropActionCommand: return kActionTypeCommand;
    case kPropActionPageFlip: return kActionTypePageFlip;
    case kPropActionCustom: return kActionTypeCustom;
    case kPropActionLaunch: return kActionTypeLaunch;
    default: return kActionTypeNone;
    }
}

std::int32_t ActionTypeToPropertyId(std::int32_t type)
{
    // Ordered by type number, not by property id: type 3 reads index 2, the launch id. Reordering
    // the action types means reordering this table.
    static const std::int32_t kIds[5] = {kPropActionCommand, kPropActionString, kPropActionLaunch,
                                         kPropActionCustom, kPropActionPageFlip};
    if (type < 1 || type > 5) return 0;
    return kIds[type - 1];
}

CQ8Action::CQ8Action(std::int32_t type) : m_type(type) {}

CQ8Action::~CQ8Action() = default;

HRESULT CQ8Action::ModeValue(VARIANT* out, std::int32_t mode, VARIANT current, VARIANT byDefault)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1) {
        *out = std::move(byDefault);
    } else if (mode == 2) {
        // Mode 2 leaves out empty when the value equals its default: port 1 gives an empty
        // VARIANT, port 5 gives 5. AppendChild skips empty values, so a value fetched this way is
        // written only if it differs from the default.
        if (current != byDefault) *out = std::move(current);
    } else {
        *out = std::move(current);
    }
    return S_OK;
}

HRESULT CQ8Action::GetText(VARIANT* out, std::int32_t mode) const
{
    return ModeValue(out, mode, VARIANT::Bstr(m_text), VARIANT::Bstr(std::string()));
}

HRESULT CQ8Action::GetPort(VARIANT* out, std::int32_t mode) const
{
    return ModeValue(out, mode, VARIANT::I4(m_port), VARIANT::I4(1));
}

HRESULT CQ8Action::GetProperty(std::int32_t propertyId, VARIANT* out)
{
    if (!out) return propertyId == kPropActionType ? E_INVALIDARG : S_FALSE;
    out->Clear();
    switch (propertyId) {
    case kPropActionType: *out = VARIANT::I2(static_cast<std::int16_t>(m_type)); return S_OK;
    // The five value ids all reach the same text, whatever the action's own type is; the type has
    // to be asked for separately.
    case kPropActionString:
    case kPropActionCommand:
    case kPropActionPageFlip:
    case kPropActionCustom:
    case kPropActionLaunch: *out = VARIANT::Bstr(m_text); return S_OK;
    case kPropActionItem: *out = VARIANT::I4(m_itemId); return S_OK;
    case kPropActionPort: *out = VARIANT::I4(m_port); return S_OK;
    default: return E_INVALIDARG;
    }
}

HRESULT CQ8Action::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropActionString:
    case kPropActionCommand:
    case kPropActionPageFlip:
    case kPropActionCustom:
    case kPropActionLaunch:
        // S_FALSE is not a negative result, so ReadCommon, which stops only on negative ones,
        // carries on after it.
        if (value.vt() != VT_BSTR) return S_FALSE;
        if (value.bstrVal() != m_text) m_text = value.bstrVal();
        return S_OK;
    case kPropActionPort:
        if (value.vt() != VT_I4) return S_FALSE;
        // Both ends are allowed: 0 and 100 are stored, while 101 returns S_FALSE and leaves the
        // old port.
        if (value.lVal() < 0 || value.lVal() > 100) return S_FALSE;
        m_port = value.lVal();
        return S_OK;
    // Accepted without storing anything.
    case kPropActionDummyValue: return S_OK;
    default: return E_INVALIDARG;
    }
}

HRESULT CQ8Action::DetailsDiffer(const CQ7DataModelItem* item) const
{
    if (!item) return E_INVALIDARG;
    // The first port child decides and later ones are not looked at; an item with no port child
    // ends in E_INVALIDARG, not in a match with the default port.
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        if (child->PropertyId() != kPropActionPort) continue;
        if (child->Value().vt() != VT_I4) return E_INVALIDARG;
        return child->Value().lVal() != m_port ? S_FALSE : S_OK;
    }
    return E_INVALIDARG;
}

HRESULT CQ8Action::DiffersFrom(const CQ7DataModelItem* item) const
{
    if (!item) return E_INVALIDARG;
    const std::int32_t type = ActionPropertyIdToType(item->PropertyId());
    if (type == kActionTypeNone) return E_INVALIDARG;
    // A different kind is settled before text and details are looked at, so DetailsDiffer only
    // sees items of the action's own type. Being virtual, it runs the derived class's comparison
    // where there is one.
    if (type != m_type) return S_FALSE;
    if (item->Value().vt() != VT_BSTR) return E_INVALIDARG;
    if (item->Value().bstrVal() != m_text) return S_FALSE;
    return DetailsDiffer(item);
}

HRESULT CQ8Action::CheckItemKind(const CQ7DataModelItem* item, std::int32_t id1, std::int32_t id2) const
{
    if (!item) return E_INVALIDARG;
    if (item->PropertyId() != id1 && item->PropertyId() != id2) return Q7_E_INVALID_ACTION;
    return S_OK;
}

HRESULT CQ8Action::ReadCommon(const CQ7DataModelItem* item, bool withPort)
{
    // The qualified call keeps a derived class's SetProperty out of this step. A value that is not
    // a string gives S_FALSE: the text stays as it was, the children are still read, and S_FALSE
    // is what the caller gets.
    const HRESULT hr = CQ8Action::SetProperty(item->PropertyId(), item->Value());
    if (hr < 0) return hr;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        const VARIANT& v = child->Value();
        // Children of another value type are passed over without an error, and if an id occurs
        // twice the last one wins.
        if (v.vt() != VT_I4) continue;
        if (child->PropertyId() == kPropActionItem)
            m_itemId = v.lVal();
        else if (withPort && child->PropertyId() == kPropActionPort)
            m_port = v.lVal();  // a file's port is kept as it is
    }
    return hr;
}

HRESULT CQ8Action::ReadData(const CQ7DataModelItem* item)
{
    // This also rejects a null item, which ReadCommon dereferences unchecked.
    const HRESULT check = CheckItemKind(item, kPropActionString, kPropActionCommand);
    if (check != S_OK) return check;
    return ReadCommon(item, true);
}

std::unique_ptr<CQ7DataModelItem> CQ8Action::MakeActionItem() const
{
    VARIANT text = VARIANT::Bstr(m_text);
    std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(ValuePropertyId(), &text));
    if (!item) return nullptr;
    if (!AppendChild(item.get(), kPropActionItem, VARIANT::I4(m_itemId))) return nullptr;
    return item;
}

bool CQ8Action::AppendChild(CQ7DataModelItem* parent, std::int32_t propertyId, VARIANT value)
{
    if (value.IsEmpty()) return true;
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(propertyId, &value));
    if (!child) return false;
    // The parent takes ownership only with S_OK. Until then the unique_ptr holds the child and
    // frees it on failure; without the release after success it would be deleted while still in
    // the tree.
    if (parent->AddChild(child.get()) != S_OK) return false;
    child.release();
    return true;
}

HRESULT CQ8Action::WriteData(CQ7DataModelItem* parent, std::int32_t /*mode*/) const
{
    if (!parent) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> item = MakeActionItem();
    // The port is attached before the item joins the parent, so a failure here leaves the parent
    // untouched.
    if (!item || !AppendChild(item.get(), kPropActionPort, VARIANT::I4(m_port))) return E_OUTOFMEMORY;
    if (parent->AddChild(item.get()) != S_OK) return E_OUTOFMEMORY;
    item.release();
    return S_OK;
}

HRESULT CQ8Action::CopyFrom(const CQ8Action& source)
{
    // typeid compares the exact class, so a derived source is refused instead of being copied
    // without its own fields. The assignment also takes over the item id and the owner list
    // pointer, so the copy names the source's list until SetOwnerList is called.
    if (typeid(source) != typeid(CQ8Action)) return E_FAIL;
    *this = source;
    return S_OK;
}

HRESULT CreateActionOfType(std::int32_t type, std::unique_ptr<CQ8Action>* out)
{
    if (!out) return E_INVALIDARG;
    out->reset();
    switch (type) {
    case kActionTypeCommand:
    // The nothrow new yields null when memory runs out, which the final return turns into
    // E_OUTOFMEMORY.
    case kActionTypeString: out->reset(new (std::nothrow) CQ8Action(type)); break;
    case kActionTypeLaunch: out->reset(new (std::nothrow) CQXLaunchAction()); break;
    case kActionTypeCustom: out->reset(new (std::nothrow) CQXCustomAction()); break;
    case kActionTypePageFlip: out->reset(new (std::nothrow) CQXPgFlipAction()); break;
    default: return E_INVALIDARG;
    }
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CopyAction(const CQ8Action& source, std::unique_ptr<CQ8Action>* out)
{
    if (!out) return E_INVALIDARG;
    // Built in a local, so *out keeps its earlier action if any step fails; CreateActionOfType, by
    // contrast, empties its target first.
    std::unique_ptr<CQ8Action> copy;
    HRESULT hr = CreateActionOfType(source.GetActionType(), &copy);
    // A source whose type has no class, such as type 0, is reported as E_FAIL, since E_INVALIDARG
    // here stands for a null out. Lack of memory passes through unchanged.
    if (hr != S_OK) return hr == E_INVALIDARG ? E_FAIL : hr;
    hr = copy->CopyFrom(source);
    if (hr != S_OK) return hr;
    *out = std::move(copy);
    return S_OK;
}

std::unique_ptr<CQ8Command> CreateActionCommand(std::int32_t actionCode, std::int32_t eventPropertyId,
                                                std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                                std::int32_t itemId)
{
    std::unique_ptr<CQ8Command> command(new (std::nothrow) CQ8Command(
        actionCode, CT_EventAction, VARIANT::I4(eventPropertyId), VARIANT(), panelId, pageId, buttonId, 0, 0, 0, 0,
        0, 0, 0, 0, 0));
    // The item id below is hung on the command's data item, so a command without one is given up
    // here.
    if (!command || !command->DataItem()) return nullptr;
    VARIANT id = VARIANT::I4(itemId);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(kPropActionItem, &id));
    if (!child || command->DataItem()->AddChild(child.get()) != S_OK) return nullptr;
    child.release();
    return command;
}

}  // namespace Q8DataModel
