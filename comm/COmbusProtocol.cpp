#include "comm/COmbusProtocol.h"

#include "comm/clTrace.h"

namespace CommLink {

void COmbusProtocol::OnReceivedData(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!LockReceiveMutex()) {
        clTrace("Protocol Mutex Lock TimeOut! Possible Deadlock!\n");
        return;
    }
    const int count = GetDataHandlerCount();
    for (int i = 0; i < count; ++i)
        if (CDataHandlerBase* handler = GetDataHandler(i)) handler->OnHandleData(bytes, length, nullptr);
    UnlockReceiveMutex();
}

void COmbusProtocol::OnTransportError(std::int32_t code)
{
    if (code == 0) {
        clTrace("COmbusProtocol-Transport is closed\n");
        return;
    }
    NotifyErrorHandlers(kErrorTransport, code, "COmbusProtocol-A Transport Error has occurred\n");
}

}  // namespace CommLink
