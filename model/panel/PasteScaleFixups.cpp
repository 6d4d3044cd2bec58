/*
 * Turns an object into a kind and id pair and searches a command's fix-ups for the scale entry
 * filed under it. FindObjectScaleFixup gets the pair from GetObjectScaleKey, so an object without
 * a key yields null before the fix-ups are read.
 */
#include "model/panel/PasteScaleFixups.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/command/CCmdFixupCollection.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/command/Q8Command.h"

#include <string>

// A null object fails both casts and gives false, with kind and id left untouched.
bool GetObjectScaleKey(const CQ7DMBase* object, std::int32_t* kind, std::int32_t* id)
{
    if (const auto* state = dynamic_cast<const CQ7State*>(object)) {
        std::int32_t holderId = 0, buttonId = 0;
        std::string holderName, buttonName;
        state->GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
        // Button 12 and its states share the key (3, 12). A state without a button pointer falls
        // back on the id from GetHolderIdentity.
        if (state->IsPageState()) {
            *kind = kFixupObjectPage;
            *id = holderId;
        } else if (state->IsPopupPageState()) {
            *kind = kFixupObjectPopupPage;
            *id = holderId;
        } else {
            *kind = kFixupObjectButton;
            *id = state->Button() ? state->Button()->ID() : buttonId;
        }
        return true;
    }
    if (const auto* button = dynamic_cast<const CQ7Button*>(object)) {
        *kind = kFixupObjectButton;
        *id = button->ID();
        return true;
    }
    return false;
}

const CScaledDynSetupObjectFixup* FindObjectScaleFixup(const CQ8Command& command, const CQ7DMBase* object)
{
    std::int32_t kind = 0;
    std::int32_t id = 0;
    if (!GetObjectScaleKey(object, &kind, &id)) return nullptr;
    const CCmdFixupCollection& fixups = command.Fixups();
    for (std::int32_t i = 0; i < fixups.GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        if (fixups.GetAt(i, &fixup) != S_OK) continue;
        const auto* scaled = dynamic_cast<const CScaledDynSetupObjectFixup*>(fixup);
        // Both parts must match, as page 5 and button 5 are different objects; fix-ups of other
        // types became null in the cast. The first match wins.
        if (scaled && scaled->ObjectKind() == kind && scaled->ObjectId() == id) return scaled;
    }
    return nullptr;
}
