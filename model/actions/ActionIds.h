// Property ids and result codes of event actions and their lists.
#pragma once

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

// Action properties.
constexpr std::int32_t kPropActionType = 0x740;
constexpr std::int32_t kPropActionString = 0x741;
constexpr std::int32_t kPropActionCommand = 0x742;
constexpr std::int32_t kPropActionPageFlip = 0x743;
constexpr std::int32_t kPropActionCustom = 0x744;
constexpr std::int32_t kPropActionLaunch = 0x745;
constexpr std::int32_t kPropActionItem = 0x746;
constexpr std::int32_t kPropActionPort = 0x747;
constexpr std::int32_t kPropPgFlipAction = 0x748;
constexpr std::int32_t kPropPgFlipAnimation = 0x749;
constexpr std::int32_t kPropPgFlipOrigin = 0x74A;
constexpr std::int32_t kPropPgFlipDuration = 0x74B;
constexpr std::int32_t kPropPgFlipPassword = 0x74C;
constexpr std::int32_t kPropLaunchAction = 0x74D;
constexpr std::int32_t kPropLaunchAppWindowId = 0x74E;
constexpr std::int32_t kPropCustomKey = 0x74F;
constexpr std::int32_t kPropCustomName = 0x750;
constexpr std::int32_t kPropCustomId = 0x751;
constexpr std::int32_t kPropCustomType = 0x752;
constexpr std::int32_t kPropCustomFlag = 0x753;
constexpr std::int32_t kPropCustomValue1 = 0x754;
constexpr std::int32_t kPropCustomValue2 = 0x755;
constexpr std::int32_t kPropCustomValue3 = 0x756;
constexpr std::int32_t kPropCustomText = 0x757;
constexpr std::int32_t kPropCustomEncode = 0x758;
constexpr std::int32_t kPropDummyValue = 0x759;

// Events.
constexpr std::int32_t kFirstEventId = 0x710;
constexpr std::int32_t kLastEventId = 0x725;
constexpr std::int32_t kEventCount = 22;

// Owner path items of an event written with its owner.
constexpr std::int32_t kPropRootItem = 0x101;
constexpr std::int32_t kPropPageItem = 0x201;
constexpr std::int32_t kPropButtonItem = 0x301;

// Other properties asked of the panel.
constexpr std::int32_t kPropPageName = 0x205;
constexpr std::int32_t kPropButtonType = 0x304;
constexpr std::int32_t kPropButtonName = 0x307;

// "Invalid or corrupt action list."
constexpr HRESULT Q7_E_INVALID_ACTION_LIST = MakeHResult(0xF000086Fu);
// "Invalid action."
constexpr HRESULT Q7_E_INVALID_ACTION = MakeHResult(0xF0000870u);

}  // namespace Q8DataModel
