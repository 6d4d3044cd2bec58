// The computer's network adapters as the virtual controller and its settings
// see them: name, description, first IPv4 address and mask, index, type and
// link type (0 an ordinary adapter, 1 a USB LAN link, 2 a USB device link).
// On Linux adapters have no description: it is made from the interface's
// driver (sysfs), and the link type is matched on it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VHM {

class CNetworkAdapterInfo {
public:
    virtual ~CNetworkAdapterInfo() = default;
    CNetworkAdapterInfo() = default;
    CNetworkAdapterInfo(const CNetworkAdapterInfo&) = default;
    CNetworkAdapterInfo& operator=(const CNetworkAdapterInfo&) = default;

    std::string GetIPAddress() const { return m_ipAddress; }
    std::string GetIPMask() const { return m_mask; }
    std::string GetDescription() const { return m_description; }
    int DetectLinkType();

    std::string m_adapterName;
    std::string m_description;
    std::string m_ipAddress;
    std::string m_mask;
    std::int32_t m_linkType = 0;
    std::uint32_t m_interfaceIndex = 0;
    std::uint32_t m_adapterType = 0;
};

using AdapterMap = std::map<std::string, CNetworkAdapterInfo>;  // "001", "002", ... in the system's order
using AdapterSource = std::function<std::vector<CNetworkAdapterInfo>()>;

// The system's adapters (getifaddrs); adapters without an IPv4 address are left out.
std::vector<CNetworkAdapterInfo> SystemNetworkAdapters();
// Replaces the system's list (tests); an empty function restores it.
void SetNetworkAdapterSource(AdapterSource source);

int GetNetworkAdapters(AdapterMap* adapters);
// The link type of the first adapter whose address equals the text (without case); 0 when none.
int GetAdapterLinkType(const std::string& address);

}  // namespace VHM
