// The seeds of the controller-protocol fuzz targets: the golden packets of
// the communication tests, one by one for the message parsers, and streams
// of them for the protocol object: packets in a row, garbage before and
// between them, an oversize length, a bad sum, and secure wrappers plain and
// enciphered with the session key the protocol target sets.
#pragma once

#include "comm/CARC4.h"
#include "comm/CMD5.h"
#include "tests/comm/HCLPGoldenPackets.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace HCLPSeeds {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

// The credentials and challenge the protocol target keys its cipher with.
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "secret";
constexpr std::uint8_t kChallenge[4] = {1, 2, 3, 4};

inline std::vector<Seed> MessageSeeds()
{
    std::vector<Seed> seeds;
    std::uint16_t sequence = 1;
    for (const HCLPGolden::SRow& row : HCLPGolden::Rows())
        seeds.push_back({row.name, HCLPGolden::Parse(row.tokens, sequence++)});
    return seeds;
}

// A secure wrapper around a packet; enciphered with the target's session key.
inline Bytes Wrap(const Bytes& inner, bool encipher)
{
    const std::uint8_t value[4] = {0x12, 0x34, 0x56, 0x78};
    Bytes w = {4, 0,        0,        0,        1,       0x27, 0x11, static_cast<std::uint8_t>(encipher ? 1 : 0),
               4, value[0], value[1], value[2], value[3]};
    w[1] = static_cast<std::uint8_t>((inner.size() + 10) >> 8);
    w[2] = static_cast<std::uint8_t>(inner.size() + 10);
    Bytes body = inner;
    if (encipher) {
        std::uint8_t key[CommLink::CMD5::kDigestSize] = {};
        CommLink::CMD5 md5;
        if (md5.Init() && md5.Update(kChallenge, 4) && md5.Update(kUser, std::strlen(kUser)) &&
            md5.Update(kPassword, std::strlen(kPassword)) && md5.Final(key)) {
            CommLink::CARC4 cipher(key, sizeof key);
            cipher.Crypt(body.data(), body.size(), value);
        }
    }
    w.insert(w.end(), body.begin(), body.end());
    std::uint8_t sum = 0;
    for (std::uint8_t b : w) sum = static_cast<std::uint8_t>(sum + b);
    w.push_back(sum);
    return w;
}

inline std::vector<Seed> ProtocolSeeds()
{
    const std::vector<Seed> packets = MessageSeeds();
    std::vector<Seed> seeds = packets;
    auto find = [&](const char* name) {
        for (const Seed& s : packets)
            if (s.first == name) return s.second;
        return Bytes();
    };
    Bytes all;
    for (const Seed& s : packets) all.insert(all.end(), s.second.begin(), s.second.end());
    seeds.push_back({"stream_all", all});
    Bytes garbage = {0x00, 0xFF, 0x11};
    for (const char* name : {"ack", "blink_text", "ft_data_block"}) {
        const Bytes p = find(name);
        garbage.insert(garbage.end(), p.begin(), p.end());
        garbage.insert(garbage.end(), {0x99, 0x03});
    }
    seeds.push_back({"stream_garbage", garbage});
    Bytes oversize = {0x02, 0x07, 0xFC, 0x02};
    const Bytes tail = find("auth_result");
    oversize.insert(oversize.end(), tail.begin(), tail.end());
    seeds.push_back({"stream_oversize", oversize});
    Bytes badSum = find("device_info_ipv4");
    badSum.back() ^= 0x5A;
    const Bytes ack = find("ack");
    badSum.insert(badSum.end(), ack.begin(), ack.end());
    seeds.push_back({"stream_bad_sum", badSum});
    Bytes wrapped = Wrap(find("ft_dir_entry"), false);
    for (const char* name : {"auth_challenge", "device_info_ipv4", "ft_file_request_type4"}) {
        const Bytes w = Wrap(find(name), true);
        wrapped.insert(wrapped.end(), w.begin(), w.end());
    }
    seeds.push_back({"stream_wrapped", wrapped});
    return seeds;
}

}  // namespace HCLPSeeds
