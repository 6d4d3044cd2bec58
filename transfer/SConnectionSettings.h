// One connection's settings: a controller reached over TCP/IP or a serial
// line, with optional authentication. The saved connections store them.
#pragma once

#include <cstdint>
#include <string>

struct SConnectionSettings {
    static constexpr std::int32_t kTransportTcp = 0;
    static constexpr std::int32_t kTransportSerial = 1;
    static constexpr std::int32_t kTransportLocal = 2;

    std::string clientName = "ZU5 Transfer Client";
    std::string maker = "ORV Corp.";
    std::string clientVersion;
    std::int32_t transportType = kTransportTcp;
    std::string host;
    std::int32_t port = 1319;
    std::int32_t ping = 1;
    std::int32_t comPort = 1;
    std::int32_t baudRate = 4;
    std::int32_t dataBits = 3;
    std::int32_t parity = 0;
    std::int32_t stopBits = 0;
    std::int32_t flowControl = 0;
    std::int32_t virtualSystem = 1;
    std::int32_t authentication = 0;
    std::string user;
    std::string password;
    std::string networkMask = "255.255.255.0";
};
