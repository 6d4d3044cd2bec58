// The one in-place edit of the process. The row types' editors are shared
// by every grid, so only one row may edit at a time: a row that begins an
// edit ends the edit of any other row first, with commit, in whichever
// grid that row is.
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

class CInPlaceEditSession {
public:
    // Ends another row's open edit (with commit), then records this row.
    static void Begin(CPropertyItemBase* item);
    // Forgets the row when it is the one recorded.
    static void End(const CPropertyItemBase* item);
    // The row editing now, or none.
    static CPropertyItemBase* Current();
};

// Ends a row's edit through its grid when the grid shows it as its current
// row (so that the grid's guard holds), else through the row itself.
bool EndRowEdit(CPropertyItemBase* item, bool commit);
