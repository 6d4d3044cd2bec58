// The connect commands: blink, ping, NAK, ACK, dynamic device numbers and
// standby. The dispatcher builds the command's
// message from the packet and calls its operation; a receiver overrides the
// operations it cares about (the others do nothing). The message lives only
// for the call.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPBlinkResponseMsg.h"
#include "comm/CHCLPRequestingPingMsg.h"
#include "comm/CHCLPNakResponseMsg.h"
#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPDynamicDeviceResponseMsg.h"
#include "comm/CHCLPStandByResponseMsg.h"
#include "comm/CHCLPStandByRequestMsg.h"

namespace CommLink {

class CHCLPConnectDataHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    virtual void OnBlinkResponse(CHCLPBlinkResponseMsg* /*message*/) {}
    virtual void OnRequestingPing(CHCLPRequestingPingMsg* /*message*/) {}
    virtual void OnNakResponse(CHCLPNakResponseMsg* /*message*/) {}
    virtual void OnAckResponse(CHCLPAckResponseMsg* /*message*/) {}
    virtual void OnDynamicDeviceResponse(CHCLPDynamicDeviceResponseMsg* /*message*/) {}
    virtual void OnStandByResponse(CHCLPStandByResponseMsg* /*message*/) {}
    virtual void OnStandByRequestMsg(CHCLPStandByRequestMsg* /*message*/) {}
};

}  // namespace CommLink
