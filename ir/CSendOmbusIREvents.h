// What an IR send over the legacy bus reports: a failure's text, progress
// (bytes done and bytes in all) and completion.
#pragma once

#include <cstdint>

namespace IR {

class CSendOmbusIREvents {
public:
    virtual ~CSendOmbusIREvents() = default;
    virtual void OnSendFailed(const char* /*text*/) {}
    virtual void OnSendProgress(const char* /*text*/, std::uint16_t /*done*/, std::uint16_t /*total*/) {}
    virtual void OnSendComplete() {}
};

}  // namespace IR
