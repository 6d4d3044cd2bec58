// The local host's IPv4 address that the device messages announce: the
// first IPv4 address of the system's interfaces that is not a loopback
// address (the host name often resolves to 127.0.1.1, which no peer can
// reach). Tests put a source of their own in place.
#pragma once

#include <cstdint>
#include <functional>

namespace CommLink {

// Fills a.b.c.d as address[0..3]; false when the host has no such address.
bool GetLocalHostAddress(std::uint8_t address[4]);

using LocalAddressSource = std::function<bool(std::uint8_t address[4])>;
// Replaces the source; an empty function brings the system's back.
void SetLocalAddressSource(LocalAddressSource source);

// The system's source: the interfaces' addresses (getifaddrs).
bool GetInterfaceAddress(std::uint8_t address[4]);

}  // namespace CommLink
