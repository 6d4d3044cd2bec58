// Receives the free IR memory an IR device behind the controller reports.
#pragma once

#include <cstdint>

namespace IR {

class CHaldenIREvents {
public:
    virtual ~CHaldenIREvents() = default;
    virtual void OnAvailableMemory(std::uint16_t device, std::uint16_t port, std::uint16_t system,
                                   std::uint16_t freeBytes) = 0;
};

}  // namespace IR
