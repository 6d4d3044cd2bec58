// Receives the failures of a protocol object or of its transport: the kind
// (1 memory exhausted, 2 transport error, 3 invalid packet, 4 encrypted
// packet without a key), the code and a text.
#pragma once

#include <cstdint>

namespace CommLink {

class CErrorHandlerBase {
public:
    virtual ~CErrorHandlerBase() = default;
    virtual void OnError(int kind, std::int32_t code, const char* text) = 0;
};

}  // namespace CommLink
