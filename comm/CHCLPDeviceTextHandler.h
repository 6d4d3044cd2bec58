// Receives the strings a device port exchanges: a string to a device
// (0x000B, what a device behind a pass-through channel sends the program)
// and a string to the master (0x008B). The message lives only for the call;
// a packet that does not hold together is traced and dropped.
#pragma once

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPDeviceTextMsg.h"

namespace CommLink {

class CHCLPDeviceTextHandler : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    virtual void OnStringToDevice(CHCLPDeviceTextMsg* /*message*/) {}
    virtual void OnStringToMaster(CHCLPDeviceTextMsg* /*message*/) {}
};

}  // namespace CommLink
