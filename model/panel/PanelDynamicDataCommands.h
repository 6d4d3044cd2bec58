// The panel's handlers of the dynamic-data commands: property sets, fetches
// and dropping the fetched copy (type 11) and the mapping commands (type 12)
// go to the source; create, remove and the paste that restores removed
// sources (from an undo record) change the panel's list and record their
// undo on the panel. A removal or rename reaches the buttons that show the
// source in the same undo step.
#pragma once

#include "platform/ResultCodes.h"

class CQ7Panel;
class CQ8Command;

namespace PanelDynamicDataCommands {

HRESULT ForwardToSource(CQ7Panel& panel, CQ8Command* command);
HRESULT Create(CQ7Panel& panel, CQ8Command* command);
HRESULT Remove(CQ7Panel& panel, CQ8Command* command);
HRESULT Paste(CQ7Panel& panel, CQ8Command* command);

}  // namespace PanelDynamicDataCommands
