// What an IR receive (learn) over the legacy bus reports: failure with the
// result text, status (text, bytes received so far, the function number or
// -1) and completion.
#pragma once

#include <cstdint>

namespace IR {

class CReceiveOmbusIREvents {
public:
    virtual ~CReceiveOmbusIREvents() = default;
    virtual void OnReceiveFailed(const char* /*text*/) {}
    virtual void OnReceiveStatus(const char* /*text*/, std::int32_t /*bytes*/, std::int32_t /*function*/) {}
    virtual void OnReceiveComplete() {}
};

}  // namespace IR
