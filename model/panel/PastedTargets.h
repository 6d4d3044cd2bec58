// The state commands and scaled-image records a rescaling paste files on its
// command while it reads name the pasted objects by the ids they were read
// under. A page that is given another id when it is added, or a button that
// its page renumbers because the id is taken, takes them along, so that the
// scaled copy reaches the pasted object and never an existing one.
#pragma once

#include <cstdint>

class CQ8Command;

// How much the command held before a reading started: only what was filed
// after the mark is moved.
struct PastedTargetsMark {
    std::int32_t subCommands = 0;
    std::int32_t fixups = 0;
};

PastedTargetsMark MarkPastedTargets(const CQ8Command* command);

// What was filed since the mark for button fromButton of holder holderId now
// aims at button toButton.
void MovePastedButtonTargets(CQ8Command* command, const PastedTargetsMark& mark, std::int32_t holderId,
                             std::int32_t fromButton, std::int32_t toButton);

// What was filed since the mark for holder fromHolder (its own state and its
// buttons) now aims at holder toHolder.
void MovePastedHolderTargets(CQ8Command* command, const PastedTargetsMark& mark, std::int32_t fromHolder,
                             std::int32_t toHolder);
