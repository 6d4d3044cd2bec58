/*
 * Checks and formats the values of the virtual-controller settings; the functions keep no state
 * and depend only on their arguments and the range constants.
 */
#include "transfer/CVHMSettingsRules.h"

#include <strings.h>

#include <cstdio>

namespace VHMSettingsRules {

std::string SystemNumberRangeMessage()
{
    char text[96];
    std::snprintf(text, sizeof text, "The VHM system number must be between %d and %d.", kMinSystem, kMaxSystem);
    return text;
}

bool ParseSystemNumber(const std::string& text, std::uint16_t* number)
{
    // Nine digits reach at most 999999999, which fits a 32-bit long, so the sum cannot overflow
    // before the range check. Leading zeros pass: "00042" gives 42, while "65536" is refused
    // below.
    if (text.empty() || text.size() > 9) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < kMinSystem || value > kMaxSystem) return false;
    if (number) *number = static_cast<std::uint16_t>(value);
    return true;
}

std::string ConnectionName(const std::string& address)
{
    return "<Virtual Halden Master> [" + address + "]";
}

int RowForAddress(const VHM::AdapterMap& adapters, const std::string& presentAddress)
{
    if (presentAddress.empty()) return -1;
    int row = 0;
    for (const auto& [key, info] : adapters) {
        if (strcasecmp(info.GetIPAddress().c_str(), presentAddress.c_str()) == 0) return row;
        ++row;
    }
    return -1;
}

}  // namespace VHMSettingsRules
