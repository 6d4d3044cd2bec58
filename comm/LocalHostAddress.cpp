/*
 * Gives the host's IPv4 address from a replaceable source or, without one, from a scan of the
 * interfaces whose result all threads share for about a second. A replacement's answers bypass
 * that cache, and changing the source does not clear it.
 */
#include "comm/LocalHostAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>

namespace CommLink {

namespace {

std::mutex g_sourceLock;
LocalAddressSource g_source;

}  // namespace

bool GetInterfaceAddress(std::uint8_t address[4])
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* at = list; at && !found; at = at->ifa_next) {
        if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
        const std::uint32_t host = ntohl(in->sin_addr.s_addr);
        if ((host >> 24) == 127) continue;  // 127.0.0.0/8
        address[0] = static_cast<std::uint8_t>(host >> 24);
        address[1] = static_cast<std::uint8_t>(host >> 16);
        address[2] = static_cast<std::uint8_t>(host >> 8);
        address[3] = static_cast<std::uint8_t>(host);
        found = true;
    }
    ::freeifaddrs(list);
    return found;
}

bool GetLocalHostAddress(std::uint8_t address[4])
{
    LocalAddressSource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        source = g_source;
    }
    // Called outside g_sourceLock, so a source may itself call SetLocalAddressSource.
    if (source) return source(address);
    // Asking the system for its interfaces costs tens of microseconds, and
    // every ping answer carries the address: an answer is kept for a second.
    static std::mutex cacheLock;
    static std::chrono::steady_clock::time_point asked;
    static bool cached = false, found = false;
    static std::uint8_t kept[4];
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(cacheLock);
    // A failed scan is cached as well. A thread that waited for the lock may hold a time before
    // asked; the negative difference counts as fresh.
    if (!cached || now - asked > std::chrono::seconds(1)) {
        found = GetInterfaceAddress(kept);
        asked = now;
        cached = true;
    }
    if (found) std::memcpy(address, kept, 4);
    return found;
}

void SetLocalAddressSource(LocalAddressSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_source = std::move(source);
}

}  // namespace CommLink
