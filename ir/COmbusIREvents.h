// What the legacy-bus IR front end reports: errors, progress (a send: bytes
// done and bytes in all; a receive: bytes received and the function number
// or -1), completion and a device's free memory.
#pragma once

#include <cstdint>

namespace IR {

class COmbusIREvents {
public:
    virtual ~COmbusIREvents() = default;
    virtual void OnIRError(const char* /*text*/) {}
    virtual void OnIRProgress(const char* /*text*/, std::int32_t /*first*/, std::int32_t /*second*/) {}
    virtual void OnIRComplete() {}
    virtual void OnIRAvailableMemory(std::uint16_t /*device*/, std::uint16_t /*freeBytes*/) {}
};

}  // namespace IR
