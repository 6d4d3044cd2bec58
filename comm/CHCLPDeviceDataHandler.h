// The traffic of a device's daily work: channel states, level values,
// strings and commands both ways, the counts and sizes a device reports,
// status answers and custom events. The dispatcher builds the command's
// message from the packet and calls its operation; a receiver overrides the
// operations it needs (the others do nothing). The message lives only for
// the call. Both ids of a channel pair reach one operation, with a message
// that reports which of the two arrived.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPChannelStatusMsg.h"
#include "comm/CHCLPCustomEventMsg.h"
#include "comm/CHCLPDeviceCountMsg.h"
#include "comm/CHCLPLevelValueMsg.h"
#include "comm/CHCLPStatusResponseMsg.h"
#include "comm/CHCLPStringMsg.h"

namespace CommLink {

class CHCLPDeviceDataHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    virtual void OnStringToMaster(CHCLPStringMsgToMaster* /*message*/) {}
    virtual void OnStringToDevice(CHCLPStringMsgToDevice* /*message*/) {}
    virtual void OnCommandToMaster(CHCLPCommandMsgToMaster* /*message*/) {}
    virtual void OnCommandToDevice(CHCLPCommandMsgToDevice* /*message*/) {}
    virtual void OnOutputChannelStatusToMaster(CHCLPOutputChannelStatusMsgToMaster* /*message*/) {}
    virtual void OnOutputChannelStatusToDevice(CHCLPOutputChannelStatusMsgToDevice* /*message*/) {}
    virtual void OnLevelValueToMaster(CHCLPLevelValueMsgToMaster* /*message*/) {}
    virtual void OnLevelValueToDevice(CHCLPLevelValueMsgToDevice* /*message*/) {}
    virtual void OnInputChannelStatus(CHCLPInputChannelStatusMsg* /*message*/) {}
    virtual void OnOutputChannelCount(CHCLPOutputChannelCountMsg* /*message*/) {}
    virtual void OnFeedbackChannel(CHCLPFeedbackChannelMsg* /*message*/) {}
    // No command reaches it.
    virtual void OnReserved() {}
    virtual void OnStatusResponse(CHCLPStatusResponseMsg* /*message*/) {}
    virtual void OnPortCount(CHCLPPortCountMsg* /*message*/) {}
    virtual void OnLevelCount(CHCLPLevelCountMsg* /*message*/) {}
    virtual void OnStringSizeResponse(CHCLPStringSizeResponseMsg* /*message*/) {}
    virtual void OnCommandSizeResponse(CHCLPCommandSizeResponseMsg* /*message*/) {}
    virtual void OnLevelSizeResponse(CHCLPLevelSizeResponseMsg* /*message*/) {}
    virtual void OnCustomEvent(CHCLPCustomEventMsg* /*message*/) {}
};

}  // namespace CommLink
