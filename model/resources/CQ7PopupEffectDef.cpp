/*
 * Gives a popup effect's three fields access through VARIANT values, leaving type handling to the
 * shared resource helpers, while SetProperty picks the setter by property id.
 */
#include "model/resources/CQ7PopupEffectDef.h"

#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"

HRESULT CQ7PopupEffectDef::GetName(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_defName); }
HRESULT CQ7PopupEffectDef::GetNumber(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_number); }
HRESULT CQ7PopupEffectDef::GetValuesUsed(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetNumber(out, mode, m_valuesUsed);
}

HRESULT CQ7PopupEffectDef::SetName(const VARIANT& value) { return ResourceSetText(&m_defName, value); }
HRESULT CQ7PopupEffectDef::SetNumber(const VARIANT& value) { return ResourceSetNumber(&m_number, value); }
HRESULT CQ7PopupEffectDef::SetValuesUsed(const VARIANT& value) { return ResourceSetNumber(&m_valuesUsed, value); }

HRESULT CQ7PopupEffectDef::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    // The chosen setter's result is returned unchanged.
    switch (propertyId) {
    case kPropPopupEffectName: return SetName(value);
    case kPropPopupEffectNumber: return SetNumber(value);
    case kPropPopupEffectValuesUsed: return SetValuesUsed(value);
    // An unknown id changes nothing and gives S_FALSE, which FAILED() does not catch; callers must
    // compare with S_OK.
    default: return S_FALSE;
    }
}
