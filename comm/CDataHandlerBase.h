// Receives every complete packet a protocol object cuts out of its byte
// stream, in the order of the protocol's handler list. The packet is the
// plain packet as it arrived (network order), length its size in bytes; the
// protocol always passes a null context. A handler decides by the message
// id whether the packet concerns it, and cannot take it away from the
// handlers after it.
#pragma once

#include <cstdint>

namespace CommLink {

class CDataHandlerBase {
public:
    virtual ~CDataHandlerBase() = default;
    virtual void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) = 0;
};

}  // namespace CommLink
