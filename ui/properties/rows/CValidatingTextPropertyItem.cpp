#include "ui/properties/rows/CValidatingTextPropertyItem.h"

namespace Ravlin5 {

CValidatingTextPropertyItem::CValidatingTextPropertyItem(const std::string& name, const VARIANT& value, int mode,
                                                         VARTYPE type, std::uint32_t propertyId)
    : CTextPropertyItem(name, value, mode, type, propertyId)
{
}

CValidatingTextPropertyItem::~CValidatingTextPropertyItem() = default;

bool CValidatingTextPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    if (m_validate || m_validateWithContext) {
        // The function sees the value as the row would take it: typed text
        // arrives as text and is asked about in the row's own type.
        VARIANT asked(value);
        if (!asked.IsEmpty() && asked.vt() != m_valueType && m_valueType != VT_USERDEFINED &&
            VariantChangeType(&asked, &asked, 0, m_valueType) != S_OK)
            asked = value;
        int verdict = 1;
        if (m_context.IsEmpty()) verdict = m_validate ? m_validate(asked) : 1;
        else verdict = m_validateWithContext ? m_validateWithContext(asked, m_context) : 1;
        if (verdict == 0) return false;
    }
    return CTextPropertyItem::SetValue(value, notify, redraw);
}

}  // namespace Ravlin5
