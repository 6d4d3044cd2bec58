// Helpers the command handlers of pages and popup pages share: which command
// types name a button, which state actions a button runs itself, and which
// clipboard formats a button cut, copy or paste of the panel uses.
#pragma once

#include <cstdint>

class IQ7PagePanel;

namespace PageCommandHelpers {

// The button, list-box and addressed-button types.
bool IsButtonType(std::int32_t type);
// The state, bitmap-entry and multi-state types.
bool IsStateCommandType(std::int32_t type);
// Whether a button runs the state, bitmap-entry or multi-state command
// itself: for its states set, create, remove, cut, copy, paste, the moves,
// replace, edit and insert; for bitmap entries set, create and remove; for
// a multi-state paste remove, paste and replace.
bool ButtonTakesStateCommand(std::int32_t type, std::int32_t action);

// The setup-project flag picks the dynamic-setup formats for a cut or copy
// on a panel type with dynamic setup pages; a paste is an ordinary-target
// paste (scaled to the target) unless the panel type has them and the
// project is a setup-pages project.
struct ClipboardSettings {
    bool setupProject = false;
    bool ordinaryTarget = true;
};
// The settings for the panel; the defaults without a panel or document
// manager.
ClipboardSettings ClipboardSettingsOf(IQ7PagePanel* panel);

}  // namespace PageCommandHelpers
