// The diagnostic commands: the diagnostics answer and the end of the list of
// devices online. The dispatcher builds the command's
// message from the packet and calls its operation; a receiver overrides the
// operations it cares about (the others do nothing). The message lives only
// for the call.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPDiagsResponseMsg.h"
#include "comm/CHCLPReqDevicesOnlineEOTMsg.h"

namespace CommLink {

class CHCLPDiagnosticDataHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    virtual void OnDiagsResponse(CHCLPDiagsResponseMsg* /*message*/) {}
    virtual void OnReqDevicesOnlineEOT(CHCLPReqDevicesOnlineEOTMsg* /*message*/) {}
};

}  // namespace CommLink
