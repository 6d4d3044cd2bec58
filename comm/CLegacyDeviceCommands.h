// What the legacy transfers of the file-transfer front end need of a legacy
// device's text commands: the memory command with its answer, and a look at
// every string that arrives while such an answer is awaited. The front end
// takes one (not owned); without one, a transfer that needs the memory
// check is refused.
#pragma once

#include <cstdint>

namespace CommLink {

class CLegacyDeviceCommands {
public:
    virtual ~CLegacyDeviceCommands() = default;
    // Sends the memory command from the own address and waits for its
    // answer; 1 when the device has the required size free.
    virtual int SendMemoryCommand(std::uint16_t ownDevice, std::uint16_t ownSystem, std::uint32_t requiredSize) = 0;
    // True when the bytes were an awaited answer (they go no further).
    virtual bool ProcessIncoming(const std::uint8_t* bytes, std::uint32_t length) = 0;
};

}  // namespace CommLink
