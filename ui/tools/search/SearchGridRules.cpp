/*
 * Reads the checked rows of a search grid and decides whether they hold something to search for.
 */
#include "ui/tools/search/SearchGridRules.h"

#include "model/core/CQ7DataModelItem.h"
#include "ui/editors/actions/CActionSinglePropertyItem.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/tools/search/CSearchListCtrl.h"

#include <memory>

namespace SearchGridRules {

VARIANT CheckedValue(CPropertyItemBase& row)
{
    if (const auto* action = dynamic_cast<const CActionSinglePropertyItem*>(&row)) {
        // An action row counts by its action's text.
        std::unique_ptr<CQ7DataModelItem> item;
        // A row that yields no action item gives an empty value, which Counts refuses.
        if (action->WriteCriterion(&item) != S_OK || !item) return VARIANT();
        return item->Value();
    }
    VARIANT value = row.GetValue();
    if (value.IsEmpty() && row.GetValueType() == VT_BSTR) {
        // The value is read back from the row, so the result is what the row made of the empty
        // text.
        VARIANT empty = VARIANT::Bstr("");
        row.SetValue(empty, true, true);
        value = row.GetValue();
    }
    return value;
}

bool Counts(std::int32_t propertyId, const VARIANT& value)
{
    if (CSearchListCtrl::IsActionId(propertyId)) return value.vt() == VT_BSTR && !value.bstrVal().empty();
    return !value.IsEmpty();
}

bool HasCriteria(CSearchListCtrl& grid)
{
    for (const auto& [id, row] : grid.CategoryRows()) {
        if (row->GetCheck() != 1) continue;
        // Stops at the first row that counts, so checked text rows further down are not given the
        // empty text here.
        if (Counts(id, CheckedValue(*row))) return true;
    }
    return false;
}

}  // namespace SearchGridRules
