#include "comm/CHCLPSecurityDataHandler.h"

#include "comm/HCLPDispatch.h"

namespace CommLink {

void CHCLPSecurityDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    using H = CHCLPSecurityDataHandler;
    static constexpr SHCLPRoute<H> kRoutes[] = {
        HCLPRoute<H, CHCLPAuthenticationChallengeMsg, &H::OnAuthenticationChallenge>(),
        HCLPRoute<H, CHCLPAuthenticationResultMsg, &H::OnAuthenticationResult>(),
        HCLPRoute<H, CHCLPAuthenticationChallengeJITCMsg, &H::OnAuthenticationChallengeJITC>(),
    };
    DispatchHCLPRoutes<H>(*this, kRoutes, packet, length);
}

}  // namespace CommLink
