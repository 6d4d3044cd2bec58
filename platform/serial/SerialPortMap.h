// Which device stands for COM port n: the settings' "Serial Ports" key
// under the program's user settings names it ("COM1" = "/dev/ttyUSB0");
// without an entry COM n is /dev/ttyS<n-1>.
#pragma once

#include <string>

class CSettingsStore;

namespace SerialPortMap {

inline constexpr const char* kKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Serial Ports";

// comNumber counts from 1; empty for a number below 1.
std::string DeviceForComPort(int comNumber, const CSettingsStore& store);
std::string DeviceForComPort(int comNumber);

}  // namespace SerialPortMap
