/*
 * Sends one ICMP echo request and waits for the answer that settles it. Ping resolves the host,
 * opens a socket, builds the packet, sends it and then reads packets until one matches or the time
 * is up. Once a socket is open the outcome is Replied in every case, also for a failed send or a
 * timeout, so the status has to be read as well. The only state kept between calls is the sequence
 * counter.
 */
#include "platform/net/CIcmpPinger.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Adds the bytes as big-endian 16-bit words, folds the carries back in and inverts the sum. 08 00
// 00 00 12 34 00 01 adds up to 0x1A35 and gives 0xE5CA. An odd last byte counts as the high half
// of a word. The checksum field itself must still be zero, as it is in a freshly filled echo.
std::uint16_t InternetChecksum(const std::uint8_t* bytes, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) sum += static_cast<std::uint32_t>((bytes[i] << 8) | bytes[i + 1]);
    if (length & 1) sum += static_cast<std::uint32_t>(bytes[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// Closes the socket on every way out of Ping, and remembers whether it is raw, because replies are
// then read differently.
struct SFd {
    int fd = -1;
    bool raw = false;
    ~SFd()
    {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

bool CIcmpPinger::IsIPv6Literal(const std::string& host)
{
    in6_addr address;
    // Accepts numeric addresses only; a host name gives false and is then looked up as IPv4 by
    // Ping.
    return inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

CIcmpPinger::SResult CIcmpPinger::Ping(const std::string& host, const std::uint8_t* payload, std::size_t payloadSize,
                                       int timeoutMs)
{
    SResult result;
    const bool v6 = IsIPv6Literal(host);
    addrinfo hints{};
    hints.ai_family = v6 ? AF_INET6 : AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        result.outcome = Outcome::Unresolved;
        return result;
    }
    sockaddr_storage target{};
    // Copied out so that the list can be freed at once. Only the first address found is used.
    std::memcpy(&target, found->ai_addr, found->ai_addrlen);
    const socklen_t targetLength = found->ai_addrlen;
    freeaddrinfo(found);
    char text[INET6_ADDRSTRLEN] = {};
    if (v6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&target)->sin6_addr, text, sizeof text);
    else
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&target)->sin_addr, text, sizeof text);
    result.address = text;

    const int family = v6 ? AF_INET6 : AF_INET;
    const int protocol = v6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
    SFd socketFd;
    socketFd.fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
    if (socketFd.fd < 0) {
        // The datagram kind depends on a system setting for the user's group, the raw kind on a
        // privilege, so either may work where the other is refused. If both fail, errno is that of
        // the raw attempt.
        socketFd.fd = socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
        socketFd.raw = true;
    }
    if (socketFd.fd < 0) {
        result.outcome = Outcome::NoSocket;
        result.socketError = errno;
        return result;
    }
    if (v6) {
        int hops = 255;
        setsockopt(socketFd.fd, IPPROTO_IPV6, IPV6_UNICAST_HOPS, &hops, sizeof hops);
    }
    static std::uint16_t sequence = 0;
    ++sequence;
    std::vector<std::uint8_t> echo(8 + payloadSize, 0);
    echo[0] = v6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
    // The low 16 bits of the process id: 70000 becomes 4464. On a datagram socket Linux puts its
    // own identifier in place of this one.
    const std::uint16_t ident = static_cast<std::uint16_t>(getpid());
    echo[4] = static_cast<std::uint8_t>(ident >> 8);
    echo[5] = static_cast<std::uint8_t>(ident);
    echo[6] = static_cast<std::uint8_t>(sequence >> 8);
    echo[7] = static_cast<std::uint8_t>(sequence);
    if (payloadSize) std::memcpy(echo.data() + 8, payload, payloadSize);
    if (!v6) {
        // The kernel fills the checksum of ICMPv6 itself.
        const std::uint16_t sum = InternetChecksum(echo.data(), echo.size());
        echo[2] = static_cast<std::uint8_t>(sum >> 8);
        echo[3] = static_cast<std::uint8_t>(sum);
    }
    const auto start = std::chrono::steady_clock::now();
    if (sendto(socketFd.fd, echo.data(), echo.size(), 0, reinterpret_cast<sockaddr*>(&target), targetLength) < 0) {
        result.outcome = Outcome::Replied;
        // A send that fails is answered at once as unreachable, without waiting; every error other
        // than ENETUNREACH counts as the host's.
        result.status = (errno == ENETUNREACH) ? kStatusNetUnreachable : kStatusHostUnreachable;
        return result;
    }
    result.outcome = Outcome::Replied;
    for (;;) {
        // Measured anew in each round, so unrelated packets do not extend the wait: after 300 of
        // 1000 ms, poll gets 700.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= timeoutMs) {
            result.status = kStatusTimedOut;
            return result;
        }
        pollfd waiting{socketFd.fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(timeoutMs - elapsed)) <= 0) continue;
        std::uint8_t reply[1500];
        const ssize_t got = recv(socketFd.fd, reply, sizeof reply, 0);
        if (got <= 0) continue;
        const std::uint8_t* icmp = reply;
        ssize_t icmpLength = got;
        if (socketFd.raw && !v6) {
            // A raw IPv4 socket delivers the IP header too. Its length is in the low four bits of
            // the first byte, in units of 4 bytes: 0x45 gives 20. The other sockets start with the
            // ICMP header.
            const std::size_t headerLength = static_cast<std::size_t>(reply[0] & 0x0F) * 4;
            if (static_cast<std::size_t>(got) < headerLength + 8) continue;
            icmp = reply + headerLength;
            icmpLength = got - static_cast<ssize_t>(headerLength);
        }
        if (icmpLength < 8) continue;
        const std::uint8_t type = icmp[0];
        const std::uint8_t replyType = v6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY;
        const std::uint8_t unreachable = v6 ? ICMP6_DST_UNREACH : ICMP_DEST_UNREACH;
        if (type == replyType) {
            // A raw socket sees every echo reply of the host: only ours counts.
            if (socketFd.raw && ((icmp[4] << 8) | icmp[5]) != ident) continue;
            result.status = kStatusSuccess;
            result.roundTripMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::steady_clock::now() - start)
                                                       .count());
            return result;
        }
        // Code 0 means no route to the network in both protocols; the remaining codes are reported
        // as host unreachable. Packets of other types, such as our own request seen by a raw
        // socket on the loopback, are passed over and the wait goes on.
        if (type == unreachable) {
            result.status = (icmp[1] == 0) ? kStatusNetUnreachable : kStatusHostUnreachable;
            return result;
        }
    }
}
