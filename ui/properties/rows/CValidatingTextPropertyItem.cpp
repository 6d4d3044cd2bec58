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
        int verdict = 1;
        if (m_context.IsEmpty()) verdict = m_validate ? m_validate(value) : 1;
        else verdict = m_validateWithContext ? m_validateWithContext(value, m_context) : 1;
        if (verdict == 0) return false;
    }
    return CTextPropertyItem::SetValue(value, notify, redraw);
}

}  // namespace Ravlin5
