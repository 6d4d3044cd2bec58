// The former names of the panel-type database's property ids.
// Kept for the files not yet moved to the property list's names;
// scripts/apply-property-ids.py removes them when it converts those files.
#pragma once

#include "model/core/PropertyIds.h"

#include <cstdint>

namespace PanelTypeId {
// Each alias takes its number from the property list, so a former name and its present one compare
// equal and files using either can work on the same item tree. Because both stand for one value, a
// switch with kRoot and kPropPanelTypePpfDatabase as separate cases does not compile.
constexpr std::int32_t kRoot = kPropPanelTypePpfDatabase;
constexpr std::int32_t kIncludes = kPropPanelTypePpfIncludes;  // also the root of an include file
constexpr std::int32_t kSystemCodeGroupInclude = kPropPanelTypeSystemCodeGroupInclude;
// This name and kIncludeFile mention no group, but their targets are the name and file of a system
// code group.
constexpr std::int32_t kIncludeName = kPropPanelTypeSystemCodeGroupName;
constexpr std::int32_t kIncludeFile = kPropPanelTypeSystemCodeGroupFile;
constexpr std::int32_t kReservedCodeGroupInclude = kPropPanelTypeReservedCodeGroupInclude;
// The target carries no "Include", unlike those of the two other include aliases, so a search by
// that word misses it.
constexpr std::int32_t kSystemCodeGroupExInclude = kPropPanelTypeSystemCodeGroupEx;
constexpr std::int32_t kPanelEntry = kPropPanelTypePanelEntry;
constexpr std::int32_t kType = kPropPanelTypePanelType;
constexpr std::int32_t kProduct = kPropPanelTypePanelProductName;
// Two properties are called a description; this one and kExtButtonsDescription point at different
// constants, told apart by the suffixes 160B and 163E, and must not be swapped.
constexpr std::int32_t kDescription = kPropPanelTypeDescription160B;
constexpr std::int32_t kDeviceId = kPropPanelTypeDeviceId;
constexpr std::int32_t kDeviceClass = kPropPanelTypeDeviceClass;
constexpr std::int32_t kSeries = kPropPanelTypePanelSeries;
constexpr std::int32_t kScreenSize = kPropPanelTypeScreenSize;
constexpr std::int32_t kPanelImage = kPropPanelTypePanelImageFile;
constexpr std::int32_t kVideoInputs = kPropPanelTypeVideoInputs;
constexpr std::int32_t kInput = kPropPanelTypeVideoInput;
constexpr std::int32_t kNumWirelessVideo = kPropPanelTypeWirelessVideoInputCount;
constexpr std::int32_t kUserIRCount = kPropPanelTypeUserIrCount;
constexpr std::int32_t kUsbType = kPropPanelTypeUsbType;
constexpr std::int32_t kDynSetupWidth = kPropPanelTypeDynamicSetupPageWidth;
constexpr std::int32_t kDynSetupHeight = kPropPanelTypeDynamicSetupPageHeight;
constexpr std::int32_t kFdType = kPropPanelTypeRIdaruzType;
constexpr std::int32_t kFilenameLimit = kPropPanelTypeFilenameLimit;
constexpr std::int32_t kTextType = kPropPanelTypeTextRenderingType;
// The plural is hidden here: kResolution stands for kPropPanelTypeResolutions, while
// kPropPanelTypeResolution is kResolutionEntry. Converting a use by its spelling alone would pick
// the wrong constant.
constexpr std::int32_t kResolution = kPropPanelTypeResolutions;
constexpr std::int32_t kResolutionEntry = kPropPanelTypeResolution;
constexpr std::int32_t kSystemOnly = kPropPanelTypeSystemDesignerOnly;
constexpr std::int32_t kWidth = kPropPanelTypeWidth;
constexpr std::int32_t kHeight = kPropPanelTypeHeight;
constexpr std::int32_t kExtension = kPropPanelTypeExtension;
constexpr std::int32_t kSetupPages = kPropPanelTypeSetupPages;
constexpr std::int32_t kExternalButtons = kPropPanelTypeExternalButtons;
// Maps to the "Alt" constant, not to the one kExternalButtons uses; the two are separate names in
// the property list.
constexpr std::int32_t kExtButtonsEntry = kPropPanelTypeExternalButtonsAlt;
constexpr std::int32_t kExtButtonsKey = kPropPanelTypeKey;
constexpr std::int32_t kExtButtonsDescription = kPropPanelTypeDescription163E;
constexpr std::int32_t kExtButtonsFile = kPropPanelTypeFile;
// The same trap as with the resolutions: kRefreshRate is the plural kPropPanelTypeRefreshRates,
// and the singular kPropPanelTypeRefreshRate is kRate.
constexpr std::int32_t kRefreshRate = kPropPanelTypeRefreshRates;
constexpr std::int32_t kRate = kPropPanelTypeRefreshRate;
constexpr std::int32_t kSystemCodeGroup = kPropPanelTypeSystemCodeGroup;
constexpr std::int32_t kSystemChannels = kPropPanelTypeSystemChannels;
constexpr std::int32_t kSystemAddresses = kPropPanelTypeSystemAddresses;
constexpr std::int32_t kSystemLevels = kPropPanelTypeSystemLevels;
constexpr std::int32_t kCodeEntry = kPropPanelTypeCodeEntry;
constexpr std::int32_t kCode = kPropPanelTypeCode;
constexpr std::int32_t kAdvanced = kPropPanelTypeAdvanced;
constexpr std::int32_t kCodeText = kPropPanelTypeCodeText;
constexpr std::int32_t kReservedCodeGroup = kPropPanelTypeReservedCodeGroup;
constexpr std::int32_t kReservedChannels = kPropPanelTypeReservedChannels;
constexpr std::int32_t kReservedAddresses = kPropPanelTypeReservedAddresses;
constexpr std::int32_t kReservedLevels = kPropPanelTypeReservedLevels;
constexpr std::int32_t kReservedEntry = kPropPanelTypeReservedCodeEntry;
constexpr std::int32_t kReservedId = kPropPanelTypeReservedId;
constexpr std::int32_t kReservedPort = kPropPanelTypeReservedPort;
constexpr std::int32_t kColorSelections = kPropPanelTypeColorSelections;
constexpr std::int32_t kColorEntry = kPropPanelTypeColorEntry;
constexpr std::int32_t kColorData = kPropPanelTypeColorData;
// The target speaks of the device image, so it is a different constant from kPanelImage, which
// maps to the panel image file.
constexpr std::int32_t kColorImage = kPropPanelTypeDeviceImage;
constexpr std::int32_t kColorBezel = kPropPanelTypeBezelImage;
// The list and its entries have constants of their own, apart from the single kDeviceId above.
constexpr std::int32_t kDeviceIds = kPropPanelTypeDeviceIdList;
constexpr std::int32_t kDeviceIdEntry = kPropPanelTypeDeviceIdEntry;
}  // namespace PanelTypeId
