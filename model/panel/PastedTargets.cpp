/*
 * Redirects what a paste has filed on a command once the pasted holder or button has been given
 * another id. The caller takes a mark before the reading starts and later hands it to one of the
 * two move functions. Both go through ForEachFiled, which passes over what the mark already
 * counted and offers the rest to two callbacks, one for state commands and one for scaled-image
 * records.
 */
#include "model/panel/PastedTargets.h"

#include "model/command/CCmdFixupCollection.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"

namespace {

// The page or popup page a state command aims at (popup ids and page ids
// never overlap).
std::int32_t HolderOf(const CQ8Command& command)
{
    return command.PopupPageID() != 0 ? command.PopupPageID() : command.PageID();
}

// Writes to the same field that HolderOf reads, so that a command aimed at a popup page stays
// aimed at one.
void SetHolder(CQ8Command& command, std::int32_t holder)
{
    if (command.PopupPageID() != 0)
        command.SetPopupPageID(holder);
    else
        command.SetPageID(holder);
}

// Calls move for each state command and scaled-image record filed since the
// mark.
template <class MoveCommand, class MoveFixup>
void ForEachFiled(CQ8Command* command, const PastedTargetsMark& mark, MoveCommand moveCommand, MoveFixup moveFixup)
{
    if (!command) return;
    std::int32_t index = 0;
    command->ForEachSubCommand([&](CQ8Command& sub) {
        // The index is raised first in the condition so that it counts sub-commands of every type,
        // as the mark does; behind the type test it would fall out of step. With a mark of 3 and
        // five sub-commands, those at index 3 and 4 are considered.
        if (index++ >= mark.subCommands && sub.Type() == CT_State && sub.Action() == CA_SetValue) moveCommand(sub);
    });
    CCmdFixupCollection& fixups = command->Fixups();
    for (std::int32_t i = mark.fixups; i < fixups.GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        if (fixups.GetAt(i, &fixup) != S_OK) continue;
        if (auto* scaled = dynamic_cast<CScaledDynSetupImageFixup*>(fixup)) moveFixup(*scaled);
    }
}

}  // namespace

PastedTargetsMark MarkPastedTargets(const CQ8Command* command)
{
    PastedTargetsMark mark;
    if (command) {
        mark.subCommands = command->SubCommandCount();
        mark.fixups = command->Fixups().GetCount();
    }
    return mark;
}

void MovePastedButtonTargets(CQ8Command* command, const PastedTargetsMark& mark, std::int32_t holderId,
                             std::int32_t fromButton, std::int32_t toButton)
{
    if (fromButton == toButton || fromButton == 0) return;
    ForEachFiled(
        command, mark,
        [&](CQ8Command& sub) {
            if (HolderOf(sub) == holderId && sub.ButtonID() == fromButton) sub.SetButtonID(toButton);
        },
        [&](CScaledDynSetupImageFixup& scaled) {
            if (scaled.PageId() == holderId && scaled.ButtonId() == fromButton) scaled.SetTarget(holderId, toButton);
        });
}

void MovePastedHolderTargets(CQ8Command* command, const PastedTargetsMark& mark, std::int32_t fromHolder,
                             std::int32_t toHolder)
{
    if (fromHolder == toHolder) return;
    ForEachFiled(
        command, mark,
        [&](CQ8Command& sub) {
            if (HolderOf(sub) == fromHolder) SetHolder(sub, toHolder);
        },
        [&](CScaledDynSetupImageFixup& scaled) {
            // SetTarget takes both ids, so the button id is handed back unchanged.
            if (scaled.PageId() == fromHolder) scaled.SetTarget(toHolder, scaled.ButtonId());
        });
}
