// Alignment and spacing of the selected items of a holder page: the new Left
// or Top of every moving item is worked out and checked first, then written
// without the items' own undo records; the request's lists are rewritten to
// the moved items and their positions, and one undo step restores them.
#pragma once

#include "platform/ResultCodes.h"

class CQ7Page;
class CQ8Command;

class CPageAligner {
public:
    // Actions CA_Align and CA_Spacing: 0; 1 for an unusable request;
    // 0xF0000824 when an item would leave its bounds; 0xF0000834 / 0xF0000836
    // when no item moved.
    static HRESULT AlignItems(CQ7Page& holder, CQ8Command* command);
    static HRESULT SpaceItems(CQ7Page& holder, CQ8Command* command);
};
