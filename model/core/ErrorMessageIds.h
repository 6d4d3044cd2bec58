// The table that turns result codes into the string-table ids of their user
// messages. The texts themselves live with the user interface; the model and
// the user interface share the ids.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>

// The string id of a result code's message; 400 for a code without one.
std::uint32_t GetErrorMessageId(HRESULT code);

constexpr std::uint32_t kUnknownErrorMessageId = 400;
