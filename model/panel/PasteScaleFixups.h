// Finding the scale factors a paste from a panel of another size filed for
// an object: the readers record one scaled-object fix-up per pasted page,
// popup page and button on the running command, and the rescaling steps of
// the panel look them up for a button or for a state by its holder.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>

class CQ7DMBase;
class CQ8Command;
class CScaledDynSetupObjectFixup;

// The key of the object's scaled-object fix-up: kind 1 with the page id for
// a page's own state, kind 2 with the popup page id for a popup page's own
// state, kind 3 with the button id for a button and its states. False for
// any other object.
bool GetObjectScaleKey(const CQ7DMBase* object, std::int32_t* kind, std::int32_t* id);

// The scaled-object fix-up the command carries for the object; null when
// there is none.
const CScaledDynSetupObjectFixup* FindObjectScaleFixup(const CQ8Command& command, const CQ7DMBase* object);
