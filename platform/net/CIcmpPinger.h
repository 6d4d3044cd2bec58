// One ICMP echo to a host: through an unprivileged ICMP datagram socket,
// else a raw socket. The result carries the echo status with the IP
// Helper's numbers (0 a reply, 11002 network unreachable, 11003 host
// unreachable, 11010 timed out), or says that the host did not resolve or
// that no ICMP socket could be opened at all.
#pragma once

#include <cstdint>
#include <string>

class CIcmpPinger {
public:
    static constexpr long kStatusSuccess = 0;
    static constexpr long kStatusNetUnreachable = 11002;
    static constexpr long kStatusHostUnreachable = 11003;
    static constexpr long kStatusTimedOut = 11010;

    enum class Outcome { Replied, Unresolved, NoSocket };
    struct SResult {
        Outcome outcome = Outcome::NoSocket;
        long status = kStatusTimedOut;
        std::string address;       // the replying (or resolved) address
        long roundTripMs = 0;
        int socketError = 0;       // errno when no socket could be opened
    };

    // payload goes into the echo as it is; IPv6 when the host is an IPv6 literal.
    static SResult Ping(const std::string& host, const std::uint8_t* payload, std::size_t payloadSize,
                        int timeoutMs);
    static bool IsIPv6Literal(const std::string& host);
};
