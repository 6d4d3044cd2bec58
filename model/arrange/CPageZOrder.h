// The stacking order of one button of a holder page: to the back or front
// of its layer, or one step down or up; the other buttons of the layer are
// renumbered so that the order stays consistent, and one undo step restores
// every renumbered button.
#pragma once

#include "platform/ResultCodes.h"

class CQ7Page;
class CQ8Command;

class CPageZOrder {
public:
    // Action CA_Order: 0; 1 for an unusable request; 0xF0000833 when no
    // button changed.
    static HRESULT ShiftZOrder(CQ7Page& holder, CQ8Command* command);
};
