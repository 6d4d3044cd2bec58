// Receives the bytes of a legacy-bus connection exactly as the transport
// delivered them (no framing). The default OnHandleData passes them on to
// OnData, which does nothing; implementations override OnHandleData. The
// extra pointer is null when the protocol object calls.
#pragma once

#include "comm/CDataHandlerBase.h"

namespace CommLink {

class COmbusDataHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void* extra) override
    {
        OnData(bytes, length, extra);
    }
    virtual void OnData(const std::uint8_t* /*bytes*/, std::uint32_t /*length*/, void* /*extra*/) {}
};

}  // namespace CommLink
