// The configuration commands: device information and the master's network
// and clock answers. The dispatcher builds the command's
// message from the packet and calls its operation; a receiver overrides the
// operations it cares about (the others do nothing). The message lives only
// for the call.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPDeviceInfoEOTMsg.h"
#include "comm/CHCLPDateTimeResponseMsg.h"
#include "comm/CHCLPCompletionCodeResponseMsg.h"
#include "comm/CHCLPIPAddressListResponseMsg.h"
#include "comm/CHCLPDNSAddressResponseMsg.h"
#include "comm/CHCLPIPAddressResponseMsg.h"
#include "comm/CHCLPSetIDModeResponseMsg.h"

namespace CommLink {

class CHCLPConfigDataHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    virtual void OnRequestDeviceInfo(CHCLPRequestDeviceInfoMsg* /*message*/) {}
    virtual void OnDeviceInfo(CHCLPDeviceInfoResponseMsg* /*message*/) {}
    virtual void OnDeviceInfoEOT(CHCLPDeviceInfoEOTMsg* /*message*/) {}
    virtual void OnDateTimeResponse(CHCLPDateTimeResponseMsg* /*message*/) {}
    virtual void OnCompletionCode(CHCLPCompletionCodeResponseMsg* /*message*/) {}
    virtual void OnIPAddressListResponse(CHCLPIPAddressListResponseMsg* /*message*/) {}
    virtual void OnDNSAddressResponse(CHCLPDNSAddressResponseMsg* /*message*/) {}
    virtual void OnIPAddressResponse(CHCLPIPAddressResponseMsg* /*message*/) {}
    virtual void OnSetIDModeResponse(CHCLPSetIDModeResponseMsg* /*message*/) {}
};

}  // namespace CommLink
