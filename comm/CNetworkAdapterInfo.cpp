#include "comm/CNetworkAdapterInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace VHM {

namespace {

std::mutex g_sourceLock;
AdapterSource g_source;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The interface's driver name from sysfs, empty for a virtual interface.
std::string DriverOf(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path link = std::filesystem::path("/sys/class/net") / name / "device" / "driver";
    const std::filesystem::path target = std::filesystem::read_symlink(link, error);
    return error ? std::string() : target.filename().string();
}

std::string Describe(const std::string& name)
{
    const std::string driver = DriverOf(name);
    if (name == "lo") return "Loopback";
    if (driver.empty()) return name;
    // The host side of an RNDIS gadget (a panel on USB) is a USB device link.
    if (driver == "rndis_host") return "RNDIS Gadget (" + driver + ")";
    return driver;
}

}  // namespace

int CNetworkAdapterInfo::DetectLinkType()
{
    const std::string text = Lower(m_description);
    if (text.find("rndis gadget") != std::string::npos) m_linkType = 2;
    else if (text.find("orv usb lan link") != std::string::npos) m_linkType = 1;
    else if (text.find("orv usb device link") != std::string::npos) m_linkType = 2;
    else m_linkType = 0;
    return m_linkType;
}

std::vector<CNetworkAdapterInfo> SystemNetworkAdapters()
{
    std::vector<CNetworkAdapterInfo> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return list;
    for (ifaddrs* it = all; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !it->ifa_name) continue;
        const std::string name = it->ifa_name;
        // The first IPv4 address of each adapter only.
        if (std::any_of(list.begin(), list.end(), [&](const CNetworkAdapterInfo& a) { return a.m_adapterName == name; }))
            continue;
        CNetworkAdapterInfo info;
        info.m_adapterName = name;
        info.m_description = Describe(name);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr, text, sizeof text);
        info.m_ipAddress = text;
        if (it->ifa_netmask) {
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr, text, sizeof text);
            info.m_mask = text;
        }
        info.m_interfaceIndex = if_nametoindex(it->ifa_name);
        info.m_adapterType = (it->ifa_flags & IFF_LOOPBACK) ? 24 : 6;  // software loopback, Ethernet
        list.push_back(info);
    }
    freeifaddrs(all);
    return list;
}

void SetNetworkAdapterSource(AdapterSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_source = std::move(source);
}

int GetNetworkAdapters(AdapterMap* adapters)
{
    if (!adapters) return 0;
    AdapterSource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        source = g_source;
    }
    std::vector<CNetworkAdapterInfo> list = source ? source() : SystemNetworkAdapters();
    int count = 0;
    for (CNetworkAdapterInfo& info : list) {
        info.DetectLinkType();
        char key[16];
        std::snprintf(key, sizeof key, "%03d", ++count);
        (*adapters)[key] = info;
    }
    return count;
}

int GetAdapterLinkType(const std::string& address)
{
    AdapterMap adapters;
    GetNetworkAdapters(&adapters);
    for (const auto& [key, info] : adapters)
        if (strcasecmp(info.m_ipAddress.c_str(), address.c_str()) == 0) return info.m_linkType;
    return 0;
}

}  // namespace VHM
