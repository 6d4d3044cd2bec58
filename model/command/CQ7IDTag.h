// A snapshot of the target ids of a command: panel, page, popup page, button,
// state and palette code. Two tags are equal when all six are.
#pragma once

#include <cstdint>

class CQ8Command;

class CQ7IDTag {
public:
    CQ7IDTag() = default;
    // All zero without a command.
    explicit CQ7IDTag(const CQ8Command* command);

    bool operator==(const CQ7IDTag& other) const = default;

    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    std::int32_t popupPageId = 0;
    std::int32_t buttonId = 0;
    std::int32_t stateId = 0;
    std::int32_t paletteCode = 0;
};
