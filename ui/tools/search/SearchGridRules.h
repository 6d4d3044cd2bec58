// The checks the find and replace dialogs make on their grids before they
// close: a checked text row left empty becomes a search for the empty text,
// and a grid counts as holding criteria when one checked row has a value.
#pragma once

#include "platform/Variant.h"

class CPropertyItemBase;
class CSearchListCtrl;

namespace SearchGridRules {

// A checked text row without a value is given the empty text; the row's
// value afterwards.
VARIANT CheckedValue(CPropertyItemBase& row);
// Whether a checked row of the grid holds a value (an action row: an
// action text).
bool HasCriteria(CSearchListCtrl& grid);
// Whether the row's value counts (an action row needs a text).
bool Counts(std::int32_t propertyId, const VARIANT& value);

}  // namespace SearchGridRules
