// Property ids of the panel-type database, its records and code groups.
#pragma once

#include <cstdint>

namespace PanelTypeId {
constexpr std::int32_t kRoot = 0x1601;
constexpr std::int32_t kIncludes = 0x1602;  // also the root of an include file
constexpr std::int32_t kSystemCodeGroupInclude = 0x1603;
constexpr std::int32_t kIncludeName = 0x1604;
constexpr std::int32_t kIncludeFile = 0x1605;
constexpr std::int32_t kReservedCodeGroupInclude = 0x1606;
constexpr std::int32_t kSystemCodeGroupExInclude = 0x1607;
constexpr std::int32_t kPanelEntry = 0x1608;
constexpr std::int32_t kType = 0x1609;
constexpr std::int32_t kProduct = 0x160a;
constexpr std::int32_t kDescription = 0x160b;
constexpr std::int32_t kDeviceId = 0x160c;
constexpr std::int32_t kDeviceClass = 0x160d;
constexpr std::int32_t kSeries = 0x160e;
constexpr std::int32_t kScreenSize = 0x160f;
constexpr std::int32_t kPanelImage = 0x1610;
constexpr std::int32_t kVideoInputs = 0x1611;
constexpr std::int32_t kInput = 0x1612;
constexpr std::int32_t kNumWirelessVideo = 0x1613;
constexpr std::int32_t kUserIRCount = 0x161f;
constexpr std::int32_t kUsbType = 0x1628;
constexpr std::int32_t kDynSetupWidth = 0x162a;
constexpr std::int32_t kDynSetupHeight = 0x162b;
constexpr std::int32_t kFdType = 0x162c;
constexpr std::int32_t kFilenameLimit = 0x162e;
constexpr std::int32_t kTextType = 0x1632;
constexpr std::int32_t kResolution = 0x1634;
constexpr std::int32_t kResolutionEntry = 0x1635;
constexpr std::int32_t kSystemOnly = 0x1636;
constexpr std::int32_t kWidth = 0x1637;
constexpr std::int32_t kHeight = 0x1638;
constexpr std::int32_t kExtension = 0x1639;
constexpr std::int32_t kSetupPages = 0x163a;
constexpr std::int32_t kExternalButtons = 0x163b;
constexpr std::int32_t kExtButtonsEntry = 0x163c;
constexpr std::int32_t kExtButtonsKey = 0x163d;
constexpr std::int32_t kExtButtonsDescription = 0x163e;
constexpr std::int32_t kExtButtonsFile = 0x163f;
constexpr std::int32_t kRefreshRate = 0x1640;
constexpr std::int32_t kRate = 0x1641;
constexpr std::int32_t kSystemCodeGroup = 0x1642;
constexpr std::int32_t kSystemChannels = 0x1643;
constexpr std::int32_t kSystemAddresses = 0x1644;
constexpr std::int32_t kSystemLevels = 0x1645;
constexpr std::int32_t kCodeEntry = 0x1646;
constexpr std::int32_t kCode = 0x1647;
constexpr std::int32_t kAdvanced = 0x1648;
constexpr std::int32_t kCodeText = 0x1649;
constexpr std::int32_t kReservedCodeGroup = 0x164a;
constexpr std::int32_t kReservedChannels = 0x164b;
constexpr std::int32_t kReservedAddresses = 0x164c;
constexpr std::int32_t kReservedLevels = 0x164d;
constexpr std::int32_t kReservedEntry = 0x164e;
constexpr std::int32_t kReservedId = 0x164f;
constexpr std::int32_t kReservedPort = 0x1650;
constexpr std::int32_t kColorSelections = 0x1651;
constexpr std::int32_t kColorEntry = 0x1652;
constexpr std::int32_t kColorData = 0x1653;
constexpr std::int32_t kColorImage = 0x1654;
constexpr std::int32_t kColorBezel = 0x1655;
constexpr std::int32_t kDeviceIds = 0x1656;
constexpr std::int32_t kDeviceIdEntry = 0x1657;
}  // namespace PanelTypeId
