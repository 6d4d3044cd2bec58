// The panel's handlers of the resource manager's clipboard commands on
// images (type 8) and sounds (type 9): copy, cut and paste of files. Each
// stores its result in the command.
#pragma once

#include "platform/ResultCodes.h"

class CQ7Panel;
class CQ8Command;

namespace PanelResourceClipboardCommands {

HRESULT Copy(CQ7Panel& panel, CQ8Command* command);
HRESULT Cut(CQ7Panel& panel, CQ8Command* command);
HRESULT Paste(CQ7Panel& panel, CQ8Command* command);

}  // namespace PanelResourceClipboardCommands
