// panelsim's IR devices of the controller protocol (--ir-device N): each
// answers a device-info request with a device id of 256 or more, the
// memory query of file type 1 (function 256) with a memory report (its
// total and used bytes from --ir-memory TOTAL:USED), takes a type-1 file
// sent to it and keeps it in --ir-folder as "ir<N>.uff", and sends that
// file back when the program asks for one.
#pragma once

#include "SimPacket.h"

#include <string>
#include <vector>

namespace PanelSim {

// "--ir-device", "--ir-memory", "--ir-folder": true when the option was one
// of them (its value taken from next).
bool ParseIRDeviceOption(const std::string& option, const char* (*next)(void*), void* context);
bool IsIRDevice(std::uint16_t device);
// The device-info data of an IR device.
Bytes IRDeviceInfoData(std::uint16_t device, std::uint16_t system);
// The answers to a file-transfer message (0x0204) addressed to an IR
// device; empty when the packet is not one.
std::vector<SPacket> HandleIRDevicePacket(const SPacket& packet, std::uint16_t system);

}  // namespace PanelSim
