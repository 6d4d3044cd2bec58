/*
 * Keeps a launch action's number and the id of its target window, and converts both to and from
 * VARIANT values and item trees. The window's name is not stored: it is looked up through the
 * owning list whenever it is asked for, so it depends on the action being in a list with a
 * container. Ids not handled here go to the base class.
 */
#include "model/actions/CQXLaunchAction.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8ActionList.h"
#include "model/core/PropertyIds.h"

#include <typeinfo>

namespace Q8DataModel {

CQXLaunchAction::CQXLaunchAction() : CQ8Action(kActionTypeLaunch) {}

HRESULT CQXLaunchAction::GetProperty(std::int32_t propertyId, VARIANT* out)
{
    switch (propertyId) {
    case kPropActionLaunch: {
        if (!out) return S_FALSE;
        out->Clear();
        // The window's current name, not the text stored when the action was
        // made: the window may have been renamed since.
        std::string name;
        // An action in no list, or a window that cannot be found, gives an empty string and still
        // S_OK, so callers cannot tell a failed lookup from an empty name.
        if (m_ownerList && m_ownerList->GetPageName(m_appWindowId, &name) != S_OK) name.clear();
        *out = VARIANT::Bstr(name);
        return S_OK;
    }
    case kPropActionLaunchAction:
        if (!out) return S_FALSE;
        *out = VARIANT::I2(static_cast<std::int16_t>(m_launchAction));
        return S_OK;
    case kPropActionLaunchAppWindowId:
        if (!out) return S_FALSE;
        *out = VARIANT::I4(m_appWindowId);
        return S_OK;
    default: return CQ8Action::GetProperty(propertyId, out);
    }
}

// Types are strict: VT_I2 for the launch action, VT_I4 for the window id; anything else returns 1
// and changes nothing. The window name has no case here.
HRESULT CQXLaunchAction::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropActionLaunchAction:
        if (value.vt() != VT_I2) return S_FALSE;
        m_launchAction = value.iVal();
        return S_OK;
    case kPropActionLaunchAppWindowId:
        if (value.vt() != VT_I4) return S_FALSE;
        m_appWindowId = value.lVal();
        return S_OK;
    default: return CQ8Action::SetProperty(propertyId, value);
    }
}

HRESULT CQXLaunchAction::DetailsDiffer(const CQ7DataModelItem* item) const
{
    if (!item) return E_INVALIDARG;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        // Only the launch action is compared, and the first such child decides. A different window
        // id goes unnoticed, and an item without a launch action child is E_INVALIDARG.
        if (child->PropertyId() != kPropActionLaunchAction) continue;
        if (child->Value().vt() != VT_I2) return E_INVALIDARG;
        return child->Value().iVal() != m_launchAction ? S_FALSE : S_OK;
    }
    return E_INVALIDARG;
}

HRESULT CQXLaunchAction::ReadData(const CQ7DataModelItem* item)
{
    const HRESULT check = CheckItemKind(item, kPropActionLaunch, kPropActionLaunch);
    if (check != S_OK) return check;
    const HRESULT hr = ReadCommon(item, true);
    if (hr < 0) return hr;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        const VARIANT& v = child->Value();
        if (child->PropertyId() == kPropActionLaunchAction && v.vt() == VT_I2) {
            m_launchAction = v.iVal();
        } else if (child->PropertyId() == kPropActionLaunchAppWindowId) {
            std::int64_t n = 0;
            // The window id is accepted in four 32-bit integer types, signed or unsigned, while
            // the launch action must be VT_I2. The value passes through 64 bits before it is
            // narrowed to the member.
            if (v.vt() == VT_I4 || v.vt() == VT_UI4 || v.vt() == VT_INT || v.vt() == VT_UINT) {
                if (v.GetInteger(n)) m_appWindowId = static_cast<std::int32_t>(n);
            }
        }
    }
    return hr;
}

// Both details are written whatever the mode, in the types that ReadData accepts.
HRESULT CQXLaunchAction::WriteData(CQ7DataModelItem* parent, std::int32_t /*mode*/) const
{
    if (!parent) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> item = MakeActionItem();
    // The null test comes first, and the short circuit keeps AppendChild from being called without
    // an item.
    if (!item || !AppendChild(item.get(), kPropActionLaunchAction, VARIANT::I2(static_cast<std::int16_t>(m_launchAction))) ||
        !AppendChild(item.get(), kPropActionLaunchAppWindowId, VARIANT::I4(m_appWindowId)))
        return E_OUTOFMEMORY;
    if (parent->AddChild(item.get()) != S_OK) return E_OUTOFMEMORY;
    // The parent owns the item from here on; without the release it would be freed twice.
    item.release();
    return S_OK;
}

HRESULT CQXLaunchAction::CopyFrom(const CQ8Action& source)
{
    // Only an action of exactly this class can be the source; otherwise nothing is changed.
    if (typeid(source) != typeid(CQXLaunchAction)) return E_FAIL;
    *this = static_cast<const CQXLaunchAction&>(source);
    return S_OK;
}

}  // namespace Q8DataModel
