// panelsim's device role: N virtual panels, each on its own TCP link to a
// controller, ask for a dynamic number, send their device information and
// answer pings until standard input closes or "quit" is read.
#pragma once

#include <string>

namespace PanelSim {

int RunDeviceRole(const std::string& hostPort, int panels);

}  // namespace PanelSim
