// The panel's handlers of the dynamic-image commands (type 10): property
// sets, fetches and dropping the fetched copy go to the image; create,
// remove and the paste that restores removed images (from an undo record)
// change the panel's list and record their undo on the panel; copy, cut,
// paste and import go through the panel's dynamic-image clipboard.
#pragma once

#include "platform/ResultCodes.h"

class CQ7Panel;
class CQ8Command;

namespace PanelDynamicImageCommands {

HRESULT ForwardToImage(CQ7Panel& panel, CQ8Command* command);
HRESULT Create(CQ7Panel& panel, CQ8Command* command);
HRESULT Remove(CQ7Panel& panel, CQ8Command* command);
HRESULT Paste(CQ7Panel& panel, CQ8Command* command);
// Copy and cut of the images whose ids the value list holds; a cut is one
// undo record. Import of definition files.
HRESULT Copy(CQ7Panel& panel, CQ8Command* command);
HRESULT Cut(CQ7Panel& panel, CQ8Command* command);
HRESULT Import(CQ7Panel& panel, CQ8Command* command);

}  // namespace PanelDynamicImageCommands
