/*
 * Reduces a selection of buttons to one state count, one kind and one shared state, and makes the
 * labels for them. Collect finds each button in the view, reads its type and state count from the
 * document manager and its displayed state from the drawn button, then merges these into the
 * running result. Label uses the resulting kind to word each state.
 */
#include "ui/common/dialogs/CDisplayStateChoices.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGView.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t kBargraph = 2;
constexpr std::int32_t kListView = 9;

// Multi-state general and multi-state bargraph buttons.
bool IsMultiStateType(std::int32_t type) { return type == 1 || type == 3; }

// An item number of 1 or more takes the place of the page number, by the same test that FindShown
// uses.
std::int32_t OwnerPage(const CTargID& t) { return t.ItemID() >= 1 ? t.ItemID() : t.PageID(); }

// Accepts 16-bit and 32-bit integers only. A missing manager, a failed read or another value type
// gives the fallback.
std::int32_t ReadNumber(CQ7DocManager* dm, std::int32_t property, const CTargID& t, std::int32_t fallback)
{
    VARIANT v;
    if (dm == nullptr || dm->GetProperty(property, &v, t.PanelID(), OwnerPage(t), t.ButtonID(), 0, -1, 0) != S_OK)
        return fallback;
    if (v.vt() == VT_I2) return v.iVal();
    if (v.vt() == VT_I4) return v.lVal();
    return fallback;
}

}  // namespace

CFGButton* CDisplayStateChoices::FindShown(CFGView& view, const CTargID& target)
{
    return target.ItemID() >= 1 ? view.FindButtonAnywhere(target.ItemID(), target.ButtonID())
                                : view.FindButton(target.ButtonID());
}

std::int32_t CDisplayStateChoices::DisplayedState(const CFGButton& button)
{
    const CFGButtonState* state = button.GetCurrentState();
    return state != nullptr ? state->GetNumber() : button.DisplayedState();
}

CDisplayStateChoices CDisplayStateChoices::Collect(CFGView& view, const std::vector<CTargID>& selection,
                                                   CQ7DocManager* documents, bool listViewsSingle)
{
    CDisplayStateChoices choices;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const CTargID& t = selection[i];
        std::int32_t states = 1, displayed = 1, type = 0;
        // A button that is not drawn keeps type 0 and so counts as plain; next to a multi-state
        // one it makes the kind mixed.
        if (const CFGButton* button = FindShown(view, t)) {
            type = ReadNumber(documents, kPropButtonType, t, 0);
            const bool single = type == kBargraph || (listViewsSingle && type == kListView);
            states = single ? 1 : ReadNumber(documents, kPropButtonStateCount, t, 1);
            displayed = DisplayedState(*button);
        }
        // State counts of 4 and 2 leave 2. A count below 1 is raised to 1, so the result stays
        // from 1 to 256.
        choices.count = std::min(choices.count, std::max<std::int32_t>(states, 1));
        const int own = IsMultiStateType(type) ? kMultiState : kPlain;
        if (i == 0) {
            choices.kind = own;
            choices.common = displayed;
        } else {
            // Both results are final once reached: own is never kMixed, and a common of 0 stays 0
            // whatever the later buttons show.
            if (own != choices.kind) choices.kind = kMixed;
            if (displayed != choices.common) choices.common = 0;
        }
    }
    return choices;
}

std::string CDisplayStateChoices::Label(int kind, std::int32_t state)
{
    char number[32];
    std::snprintf(number, sizeof number, "State %ld", static_cast<long>(state));
    // From state 3 on, each kind gets the plain number. State 1 reads "State 1" for multi-state,
    // "Off" for plain and "Off/State 1" for mixed.
    if (kind == kMultiState || state >= 3) return number;
    if (kind == kPlain) return state == 1 ? "Off" : "On";
    return std::string(state == 1 ? "Off/" : "On/") + number;
}
