// The source panel's type and screen size in the element items of a copied
// button or state.
#pragma once

#include "model/clipboard/ElementItems.h"

#include <cstdint>

class IQ7ButtonPanel;

namespace ElementItems {

// Appends the source panel's type and screen size to the root: values only
// when there is a panel, the items anyway.
void AppendSourcePanel(CQ7DataModelItem* root, IQ7ButtonPanel* panel);

// The panel's screen width and height as numbers; 0 for a value that is
// none.
void ScreenSizeOf(IQ7ButtonPanel& panel, std::int64_t* width, std::int64_t* height);

}  // namespace ElementItems
