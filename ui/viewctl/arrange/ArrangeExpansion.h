// Executed arrange and power-assign commands turned back into one set-value
// command per item and property, for the design views, the property panes
// and the state browser, and into plain records for the project navigator.
// Every function appends to the caller's vector.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQ7DocManager;
class CQ8Command;

using ArrangeCommands = std::vector<std::unique_ptr<CQ8Command>>;

// A port or code change of one button: panel id, page id (or external-button
// holder id), button id, property id, value.
struct PowerAssignItem {
    std::int32_t panelId;
    std::int32_t pageId;
    std::int32_t buttonId;
    std::int32_t propertyId;
    std::int32_t value;
};

// Alignment and spacing: one Left or Top per moved item. 0; E_INVALIDARG for
// a request without panel or holder or with a mode outside 1..18; lists of
// unequal length append nothing.
HRESULT BuildMoveCommands(const CQ8Command* request, ArrangeCommands* commands);
// Sizing: Width or Height, or Height then Width, per item. 0; E_INVALIDARG.
HRESULT BuildResizeCommands(const CQ8Command* request, ArrangeCommands* commands);
// Stacking order: one Z-Order per renumbered button. 0; E_INVALIDARG.
HRESULT BuildZOrderCommands(const CQ8Command* request, ArrangeCommands* commands);
// Power assign: port then code of every processed button, each followed on
// the panel-wide external buttons by its copies for the pages that follow
// them. 0; 1 for a code kind outside 1..3; E_INVALIDARG.
HRESULT BuildPowerAssignCommands(const CQ7DocManager* docManager, const CQ8Command* request,
                                 ArrangeCommands* commands);
// The same as records; the number appended.
std::int32_t BuildPowerAssignItems(const CQ7DocManager* docManager, const CQ8Command* request,
                                   std::vector<PowerAssignItem>* items);
// The copies of a command on holder 1002 for every page that follows the
// global external buttons. 0; E_INVALIDARG.
HRESULT AddExternalCommandCopies(const CQ7DocManager* docManager, const CQ8Command& command,
                                 ArrangeCommands* commands);

// The expansion the design views run for the hints of the arrange tools
// (move, order, resize, power assign).
void ExpandArrangeCommand(const CQ7DocManager* docManager, std::int32_t hint, const CQ8Command& request,
                          ArrangeCommands* commands);
