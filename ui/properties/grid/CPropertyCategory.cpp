/*
 * Builds a row whose VT_NULL type makes SetValue refuse values, and passes its expansion keys to
 * the grid, if it has one.
 */
#include "ui/properties/grid/CPropertyCategory.h"

#include "ui/properties/grid/CPropertyListCtrl.h"

CPropertyCategory::CPropertyCategory(const std::string& name, std::uint32_t itemData)
    : CPropertyItemBase(name, VT_NULL, itemData)
{
    m_kind = kCategoryRow;
    m_bold = true;
}

void CPropertyCategory::OnChar(const QRect&, int character)
{
    if ((character == 13 || character == 32) && m_owner) m_owner->ToggleExpand(this, true);
}
