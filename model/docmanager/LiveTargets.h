// The checks that a page or popup page pointer a command carries is still
// the object its panel holds under the command's id; shared by the target
// resolution and the target rules.
#pragma once

#include "model/panel/CQ7Panel.h"

#include <cstdint>

// The page (popup page) pointer is kept only when the panel holds that very
// object under the id the command carries.
inline CQ7Page* LivePage(CQ7Panel* panel, CQ7Page* page, std::int32_t id)
{
    CQ7Page* found = nullptr;
    if (!panel || !page || panel->GetPage(id, &found) != S_OK) return nullptr;
    return found == page ? page : nullptr;
}

inline CQ7PopupPage* LivePopupPage(CQ7Panel* panel, CQ7PopupPage* popup, std::int32_t id)
{
    CQ7PopupPage* found = nullptr;
    if (!panel || !popup || panel->GetPopupPage(id, &found) != S_OK) return nullptr;
    return found == popup ? popup : nullptr;
}
