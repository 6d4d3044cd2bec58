// One shown record of the errors-and-warnings report, read from a result
// line of eight comma-separated fields: object id, button id, state number,
// name, left, top, state text and the description (the rest of the line,
// commas included).
#pragma once

#include <cstdint>
#include <string>

struct CStatusReportItem {
    std::int32_t panelId = 0;
    std::int32_t objectId = 0;
    std::int32_t buttonId = 0;
    std::int32_t stateNumber = 0;
    std::string name;
    std::string levelText;
    std::string stateText;
    std::string description;

    // Fills the item from the line for the panel; false when one of the
    // seven commas is missing (the item is then not to be shown).
    static bool ParseRecord(const std::string& record, std::int32_t panelId, CStatusReportItem* item);
};
