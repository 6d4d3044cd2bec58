// The panel's handlers of the dynamic-data clipboard commands (type 11):
// copy and cut of the sources whose ids the command's value list holds (a
// cut is one undo record whose undo pastes the sources back), and the
// import of definition files.
#pragma once

#include "model/panel/PanelDynamicDataCommands.h"
#include "platform/ResultCodes.h"

class CQ8Command;

namespace PanelDynamicDataClipboardCommands {

HRESULT Copy(IQ7DynamicDataCommandsHost& panel, CQ8Command* command);
HRESULT Cut(IQ7DynamicDataCommandsHost& panel, CQ8Command* command);
HRESULT Import(IQ7DynamicDataCommandsHost& panel, CQ8Command* command);

}  // namespace PanelDynamicDataClipboardCommands
