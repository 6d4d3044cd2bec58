// How the program presents itself to a master: the texts and numbers of its
// device-information and ping-response messages.
#pragma once

#include <cstdint>

namespace CommLink {

struct SHCLPDeviceDescription {
    static constexpr int kTextSize = 64;
    char version[kTextSize] = {};       // zero-terminated
    char deviceName[kTextSize] = {};
    char manufacturer[kTextSize] = {};
    std::uint16_t MfgID = 0;
    std::uint16_t DeviceID = 0;
    std::uint16_t FirmwareID = 0;
};

}  // namespace CommLink
