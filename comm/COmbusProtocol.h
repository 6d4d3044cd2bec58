// The protocol object of a legacy-bus connection: no framing. Every chunk
// the transport receives goes, unchanged, to each data handler in
// registration order, under the receive lock; transport failures go to the
// error handlers as kind 2.
#pragma once

#include "comm/CProtocolBase.h"

namespace CommLink {

class COmbusProtocol : public CProtocolBase {
public:
    void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) override;
    void OnTransportError(std::int32_t code) override;
};

}  // namespace CommLink
