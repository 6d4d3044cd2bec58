// The replacement values of the dynamic resources' tokens in the settings
// store: one text value "Dynamic Resource RV<index>" per token index under
// the user-preferences key. Loading converts each text to the type of the
// value the table holds for its index; storing writes every value as text.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSettingsStore;

class CDynamicReplacementSettings {
public:
    static constexpr const char* kKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\User Preferences";
    // A stored text longer than this is not taken.
    static constexpr std::size_t kMaxValueLength = 256;

    // The setting name of a token index.
    static std::string ValueName(std::int32_t index);
    // For every index with a value in the table, a present text that
    // converts to that value's type replaces it; a missing, over-long or
    // unconvertible text leaves the value. The number of values taken.
    static std::int32_t Load(const CSettingsStore& store);
    // Writes every value of the table that converts to text; 0, or the
    // first failure of the store (the others are still written).
    static HRESULT Store(CSettingsStore& store);
};
