// Property ids and result codes of event actions and their lists.
#pragma once

#include "model/core/PropertyIds.h"
#include "platform/ResultCodes.h"

#include <cstdint>

namespace Q8DataModel {

// Action types.
constexpr std::int32_t kActionTypeNone = 0;
constexpr std::int32_t kActionTypeCommand = 1;
constexpr std::int32_t kActionTypeString = 2;
constexpr std::int32_t kActionTypeLaunch = 3;
constexpr std::int32_t kActionTypeCustom = 4;
constexpr std::int32_t kActionTypePageFlip = 5;

// Events.
constexpr std::int32_t kFirstEventId = kPropEventShowPage;
constexpr std::int32_t kLastEventId = kPropEventDrop;
constexpr std::int32_t kEventCount = 22;

// "Invalid or corrupt action list."
constexpr HRESULT Q7_E_INVALID_ACTION_LIST = MakeHResult(0xF000086Fu);
// "Invalid action."
constexpr HRESULT Q7_E_INVALID_ACTION = MakeHResult(0xF0000870u);

}  // namespace Q8DataModel
