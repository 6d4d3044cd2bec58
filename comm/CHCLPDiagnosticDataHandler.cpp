/*
 * Binds two diagnostic message types to their virtual operations in a constant table; the object's
 * dynamic type decides which override runs, and the context pointer is ignored.
 */
#include "comm/CHCLPDiagnosticDataHandler.h"

#include "comm/HCLPDispatch.h"

namespace CommLink {

void CHCLPDiagnosticDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    using H = CHCLPDiagnosticDataHandler;
    static constexpr SHCLPRoute<H> kRoutes[] = {
        HCLPRoute<H, CHCLPDiagsResponseMsg, &H::OnDiagsResponse>(),
        HCLPRoute<H, CHCLPReqDevicesOnlineEOTMsg, &H::OnReqDevicesOnlineEOT>(),
    };
    DispatchHCLPRoutes<H>(*this, kRoutes, packet, length);
}

}  // namespace CommLink
