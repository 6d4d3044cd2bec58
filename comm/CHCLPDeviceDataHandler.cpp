#include "comm/CHCLPDeviceDataHandler.h"

#include "comm/HCLPDispatch.h"

namespace CommLink {

namespace {

using H = CHCLPDeviceDataHandler;

// A row for each id of a channel pair; the message reads its id from the packet.
template <class Message, void (H::*Operation)(Message*)>
constexpr SHCLPRoute<H> OnRoute()
{
    return {Message::kOnId, &InvokeHCLPRoute<H, Message, Operation>};
}
template <class Message, void (H::*Operation)(Message*)>
constexpr SHCLPRoute<H> OffRoute()
{
    return {Message::kOffId, &InvokeHCLPRoute<H, Message, Operation>};
}

}  // namespace

void CHCLPDeviceDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    static constexpr SHCLPRoute<H> kRoutes[] = {
        HCLPRoute<H, CHCLPStringMsgToMaster, &H::OnStringToMaster>(),
        HCLPRoute<H, CHCLPStringMsgToDevice, &H::OnStringToDevice>(),
        HCLPRoute<H, CHCLPCommandMsgToMaster, &H::OnCommandToMaster>(),
        HCLPRoute<H, CHCLPCommandMsgToDevice, &H::OnCommandToDevice>(),
        OnRoute<CHCLPOutputChannelStatusMsgToMaster, &H::OnOutputChannelStatusToMaster>(),
        OffRoute<CHCLPOutputChannelStatusMsgToMaster, &H::OnOutputChannelStatusToMaster>(),
        OnRoute<CHCLPOutputChannelStatusMsgToDevice, &H::OnOutputChannelStatusToDevice>(),
        OffRoute<CHCLPOutputChannelStatusMsgToDevice, &H::OnOutputChannelStatusToDevice>(),
        HCLPRoute<H, CHCLPLevelValueMsgToMaster, &H::OnLevelValueToMaster>(),
        HCLPRoute<H, CHCLPLevelValueMsgToDevice, &H::OnLevelValueToDevice>(),
        OnRoute<CHCLPInputChannelStatusMsg, &H::OnInputChannelStatus>(),
        OffRoute<CHCLPInputChannelStatusMsg, &H::OnInputChannelStatus>(),
        HCLPRoute<H, CHCLPOutputChannelCountMsg, &H::OnOutputChannelCount>(),
        OnRoute<CHCLPFeedbackChannelMsg, &H::OnFeedbackChannel>(),
        OffRoute<CHCLPFeedbackChannelMsg, &H::OnFeedbackChannel>(),
        HCLPRoute<H, CHCLPStatusResponseMsg, &H::OnStatusResponse>(),
        HCLPRoute<H, CHCLPPortCountMsg, &H::OnPortCount>(),
        HCLPRoute<H, CHCLPLevelCountMsg, &H::OnLevelCount>(),
        HCLPRoute<H, CHCLPStringSizeResponseMsg, &H::OnStringSizeResponse>(),
        HCLPRoute<H, CHCLPCommandSizeResponseMsg, &H::OnCommandSizeResponse>(),
        HCLPRoute<H, CHCLPLevelSizeResponseMsg, &H::OnLevelSizeResponse>(),
        HCLPRoute<H, CHCLPCustomEventMsg, &H::OnCustomEvent>(),
    };
    DispatchHCLPRoutes<H>(*this, kRoutes, packet, length);
}

}  // namespace CommLink
