/*
 * Routes received link-control packets, such as blinks, pings and ACKs, to overridable operations
 * by way of a fixed table.
 */
#include "comm/CHCLPConnectDataHandler.h"

#include "comm/HCLPDispatch.h"

namespace CommLink {

void CHCLPConnectDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    using H = CHCLPConnectDataHandler;
    // Overriding an operation in a receiver needs no change here; a new message class needs its
    // own row.
    static constexpr SHCLPRoute<H> kRoutes[] = {
        HCLPRoute<H, CHCLPBlinkResponseMsg, &H::OnBlinkResponse>(),
        HCLPRoute<H, CHCLPRequestingPingMsg, &H::OnRequestingPing>(),
        HCLPRoute<H, CHCLPNakResponseMsg, &H::OnNakResponse>(),
        HCLPRoute<H, CHCLPAckResponseMsg, &H::OnAckResponse>(),
        HCLPRoute<H, CHCLPDynamicDeviceResponseMsg, &H::OnDynamicDeviceResponse>(),
        HCLPRoute<H, CHCLPStandByResponseMsg, &H::OnStandByResponse>(),
        HCLPRoute<H, CHCLPStandByRequestMsg, &H::OnStandByRequestMsg>(),
    };
    DispatchHCLPRoutes<H>(*this, kRoutes, packet, length);
}

}  // namespace CommLink
