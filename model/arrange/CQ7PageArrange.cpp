// The arrange tools of a holder page forward to their operations.
#include "model/arrange/CPageAligner.h"
#include "model/arrange/CPageSizer.h"
#include "model/arrange/CPageZOrder.h"
#include "model/panel/CQ7Page.h"

HRESULT CQ7Page::AlignItems(CQ8Command* command) { return CPageAligner::AlignItems(*this, command); }
HRESULT CQ7Page::SpaceItems(CQ8Command* command) { return CPageAligner::SpaceItems(*this, command); }
HRESULT CQ7Page::SizeItems(CQ8Command* command) { return CPageSizer::SizeItems(*this, command); }
HRESULT CQ7Page::ShiftZOrder(CQ8Command* command) { return CPageZOrder::ShiftZOrder(*this, command); }
