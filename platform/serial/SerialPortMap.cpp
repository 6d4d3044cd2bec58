/*
 * Turns a COM port number into a device path, taking a stored non-empty text first and the
 * built-in numbering otherwise, so COM3 without an entry gives /dev/ttyS2.
 */
#include "platform/serial/SerialPortMap.h"

#include "platform/settings/CSettingsStore.h"

namespace SerialPortMap {

std::string DeviceForComPort(int comNumber, const CSettingsStore& store)
{
    if (comNumber < 1) return {};
    std::string device;
    if (SUCCEEDED(store.GetText(SettingsHive::CurrentUser, kKey, "COM" + std::to_string(comNumber), &device)) &&
        !device.empty())
        return device;
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

std::string DeviceForComPort(int comNumber) { return DeviceForComPort(comNumber, CSettingsStore::Instance()); }

}  // namespace SerialPortMap
