// One device's information from a device-info message (0x0097).
#pragma once

#include <cstdint>
#include <string>

namespace CommLink {

struct SHCLPDeviceInfo {
    std::uint16_t device = 0;
    std::uint16_t system = 0;
    std::uint16_t flags = 0;
    std::uint8_t objectId = 0;
    std::uint8_t parentId = 0;
    std::uint16_t manufacturerId = 0;
    std::uint16_t deviceId = 0;
    std::string serialNumber;  // at most 16 characters
    std::uint16_t firmwareId = 0;
    std::string version;
    std::string deviceIdText;
    std::string manufacturer;
    std::uint8_t extAddressType = 0;
    std::uint8_t extAddressLength = 0;  // 0 when the message's length was above 28
    std::uint8_t extAddress[28] = {};
};

}  // namespace CommLink
