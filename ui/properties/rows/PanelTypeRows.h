// The rows whose entries or presence follow the panel's type: the "Video
// Fill" list of the type's video sources, and whether the setup-image rows
// apply. The States list, the find and replace grid and the Property
// Painter build them the same way from here.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CListPropertyItem;
class CQ7DocManager;

// "Video Fill" values beyond the type's numbered inputs.
constexpr std::int16_t kVideoFillStreaming = 100;
constexpr std::int16_t kVideoFillDvqHst = 101;

// A list row of "none" (0), the type's video input names (from 1), then
// "wireless input %d" for each wireless input, "streaming video" (100) when
// the type can stream and "DVQ-HST" (101), all VT_I2; null when the panel's
// type is unknown or has no video input, no wireless input and no streaming.
CListPropertyItem* CreateVideoFillRow(const CQ7DocManager* docManager, std::int32_t panelId, const std::string& name,
                                      VARTYPE type, std::uint32_t propertyId);

// True when the panel's type has dynamic setup pages and the panel's "Is
// Setup Pages Project" is VT_BOOL TRUE.
bool IsSetupPagesPanel(const CQ7DocManager* docManager, std::int32_t panelId);
