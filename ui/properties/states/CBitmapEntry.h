// One bitmap of a button state: the image (a name starting with the byte
// 0x04 names a dynamic image), how it is justified, and its offsets, which
// apply to "absolute" justification only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BitmapEntry {
    static constexpr std::int32_t kDefaultJustification = 5;
    static constexpr std::int32_t kAbsolute = 0;
    static constexpr char kDynamicMarker = '\x04';
    // A state holds at most this many bitmaps.
    static constexpr std::size_t kMaxEntries = 5;

    std::string fileName;
    std::int32_t justification = kDefaultJustification;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;

    bool operator==(const BitmapEntry& other) const = default;
};

using BitmapEntryList = std::vector<BitmapEntry>;
