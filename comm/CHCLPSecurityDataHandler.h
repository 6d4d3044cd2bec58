// The authentication commands of the master: challenges and the verdict. The dispatcher builds the command's
// message from the packet and calls its operation; a receiver overrides the
// operations it cares about (the others do nothing). The message lives only
// for the call.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPAuthenticationChallengeMsg.h"
#include "comm/CHCLPAuthenticationResultMsg.h"
#include "comm/CHCLPAuthenticationChallengeJITCMsg.h"

namespace CommLink {

class CHCLPSecurityDataHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    virtual void OnAuthenticationChallenge(CHCLPAuthenticationChallengeMsg* /*message*/) {}
    virtual void OnAuthenticationResult(CHCLPAuthenticationResultMsg* /*message*/) {}
    virtual void OnAuthenticationChallengeJITC(CHCLPAuthenticationChallengeJITCMsg* /*message*/) {}
};

}  // namespace CommLink
