/*
 * Routes a received packet to the operation for its command through a fixed table that ties
 * message classes to member functions. A new command needs a row here besides its virtual
 * operation, or this handler does not route it.
 */
#include "comm/CHCLPConfigDataHandler.h"

#include "comm/HCLPDispatch.h"

namespace CommLink {

void CHCLPConfigDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    using H = CHCLPConfigDataHandler;
    // The table holds no object, so one copy serves all handlers; *this goes in with the call.
    static constexpr SHCLPRoute<H> kRoutes[] = {
        HCLPRoute<H, CHCLPRequestDeviceInfoMsg, &H::OnRequestDeviceInfo>(),
        HCLPRoute<H, CHCLPDeviceInfoResponseMsg, &H::OnDeviceInfo>(),
        HCLPRoute<H, CHCLPDeviceInfoEOTMsg, &H::OnDeviceInfoEOT>(),
        HCLPRoute<H, CHCLPDateTimeResponseMsg, &H::OnDateTimeResponse>(),
        HCLPRoute<H, CHCLPCompletionCodeResponseMsg, &H::OnCompletionCode>(),
        HCLPRoute<H, CHCLPIPAddressListResponseMsg, &H::OnIPAddressListResponse>(),
        HCLPRoute<H, CHCLPDNSAddressResponseMsg, &H::OnDNSAddressResponse>(),
        HCLPRoute<H, CHCLPIPAddressResponseMsg, &H::OnIPAddressResponse>(),
        HCLPRoute<H, CHCLPSetIDModeResponseMsg, &H::OnSetIDModeResponse>(),
    };
    DispatchHCLPRoutes<H>(*this, kRoutes, packet, length);
}

}  // namespace CommLink
