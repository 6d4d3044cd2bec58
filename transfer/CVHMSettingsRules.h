// The rules of the virtual-controller settings (dialog 446): the system
// number's range, the adapter row the present address selects, and the name
// a local connection gets for its address.
#pragma once

#include "comm/CNetworkAdapterInfo.h"

#include <cstdint>
#include <string>

namespace VHMSettingsRules {

// What the settings edit of a local connection: its name, the controller's
// system number and the address it serves panels on.
struct SVHMConnection {
    std::string name;
    std::uint16_t systemNumber = 1;
    std::string hostText;
};

constexpr int kMinSystem = 1;
constexpr int kMaxSystem = 65535;
constexpr int kSystemEditLimit = 5;

// "The VHM system number must be between 1 and 65535."
std::string SystemNumberRangeMessage();
inline const char* NoSelectionMessage() { return "Please select an IP address for the connection."; }

// A whole decimal number from 1 to 65535; anything else is refused.
bool ParseSystemNumber(const std::string& text, std::uint16_t* number);
// "<Virtual Halden Master> [address]".
std::string ConnectionName(const std::string& address);
// The position (in key order) of the first adapter whose address equals the
// present address without case; -1 for an empty address or none.
int RowForAddress(const VHM::AdapterMap& adapters, const std::string& presentAddress);

}  // namespace VHMSettingsRules
