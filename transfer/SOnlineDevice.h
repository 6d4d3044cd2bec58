// One device that the master reports online.
#pragma once

#include <cstdint>
#include <string>

struct SOnlineDevice {
    // The state flags while the device is in standby.
    static constexpr std::uint16_t kStandByFlags = 8;

    std::uint16_t device = 0;
    std::uint16_t system = 0;
    std::uint16_t deviceId = 0;
    std::string name;
    std::uint16_t manufacturerId = 0;
    std::string manufacturer;
    std::string version;
    std::uint16_t stateFlags = 0;

    // The device map's key: system, then device.
    std::uint32_t Key() const { return (static_cast<std::uint32_t>(system) << 16) | device; }
};
