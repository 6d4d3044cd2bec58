// The display states a selection of buttons can show, as the Button
// Display toolbar's list and the "Choose Display State" dialog offer them:
// states 1 to the smallest state count among the selected buttons (256 when
// none is selected), labelled by the kind of the buttons ("Off"/"On" for
// plain buttons, "State %ld" for multi-state ones, "Off/State %ld" and
// "On/State %ld" when both kinds are selected), and the state they all show
// (none when they differ). A selected button that its view does not draw
// counts as one state showing state 1.
#pragma once

#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <string>
#include <vector>

class CFGButton;
class CFGView;
class CQ7DocManager;

struct CDisplayStateChoices {
    static constexpr std::int32_t kMaxStates = 256;
    // The kinds of a selection.
    static constexpr int kPlain = 0;
    static constexpr int kMultiState = 1;
    static constexpr int kMixed = -1;

    std::int32_t count = kMaxStates;
    int kind = kPlain;
    // The state every selected button shows; 0 when they differ.
    std::int32_t common = 0;

    // Reads the selected buttons of the view. A bargraph shows one state;
    // a list view too when listViewsSingle is set.
    static CDisplayStateChoices Collect(CFGView& view, const std::vector<CTargID>& selection,
                                        CQ7DocManager* documents, bool listViewsSingle);
    // The label of a state for a kind.
    static std::string Label(int kind, std::int32_t state);
    // The drawn button of a target (on a popup page of the view when the
    // target lies on one); null when the view draws none.
    static CFGButton* FindShown(CFGView& view, const CTargID& target);
    // The number of the state the drawn button shows.
    static std::int32_t DisplayedState(const CFGButton& button);
};
