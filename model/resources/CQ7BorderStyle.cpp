/*
 * Holds a border style as a set of texts: its own name and the names of the borders for off, on,
 * drag and drop, together with a list of Q6 equivalents. SetProperty routes a property id to the
 * matching setter. The family name has no property id here and comes in through SetFamilyName
 * instead.
 */
#include "model/resources/CQ7BorderStyle.h"

#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"

HRESULT CQ7BorderStyle::GetName(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_styleName); }
HRESULT CQ7BorderStyle::GetOffStyle(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_off); }
HRESULT CQ7BorderStyle::GetOnStyle(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_on); }
HRESULT CQ7BorderStyle::GetDragStyle(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_drag); }
HRESULT CQ7BorderStyle::GetDropStyle(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_drop); }

HRESULT CQ7BorderStyle::SetName(const VARIANT& value) { return ResourceSetText(&m_styleName, value); }
HRESULT CQ7BorderStyle::SetOffStyle(const VARIANT& value) { return ResourceSetText(&m_off, value); }
HRESULT CQ7BorderStyle::SetOnStyle(const VARIANT& value) { return ResourceSetText(&m_on, value); }
HRESULT CQ7BorderStyle::SetDragStyle(const VARIANT& value) { return ResourceSetText(&m_drag, value); }
HRESULT CQ7BorderStyle::SetDropStyle(const VARIANT& value) { return ResourceSetText(&m_drop, value); }

HRESULT CQ7BorderStyle::AddQ6Equivalent(const VARIANT& value)
{
    // The helper is given the list and the test for an acceptable number. The ranges include both
    // ends, so 12 and 27 pass, while 13, 19 and 28 do not.
    return ResourceAddQ6Equivalent(&m_q6Equivalents, value, [](std::int16_t n) {
        return (n >= 0 && n <= 12) || (n >= 20 && n <= 27) || n == 40 || n == 41;
    });
}

HRESULT CQ7BorderStyle::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropBorderStyleStyleName: return SetName(value);
    case kPropBorderStyleOffStyle: return SetOffStyle(value);
    case kPropBorderStyleOnStyle: return SetOnStyle(value);
    case kPropBorderStyleDragStyle: return SetDragStyle(value);
    case kPropBorderStyleDropStyle: return SetDropStyle(value);
    case kPropBorderStyleQ6EquivalentBorder: return AddQ6Equivalent(value);
    // Unknown ids are answered with S_FALSE, which is a success code, so callers that care must
    // compare with S_OK.
    default: return S_FALSE;
    }
}
