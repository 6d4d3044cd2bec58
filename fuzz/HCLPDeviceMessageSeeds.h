// The seeds of the device message target: messages built by the classes
// themselves (every level value type, strings of both kinds, counts) and
// received-only ones laid out from their layout (level sizes, status,
// custom event, feedback), each a whole packet.
#pragma once

#include "comm/CHCLPChannelStatusMsg.h"
#include "comm/CHCLPDeviceCountMsg.h"
#include "comm/CHCLPLevelValueMsg.h"
#include "comm/CHCLPStringMsg.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace HCLPDeviceMessageSeeds {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

inline Bytes Of(const CommLink::CHCLPMsgBase& m) { return Bytes(m.GetPacket(), m.GetPacket() + m.GetPacketLength()); }

// A packet of the layout: header (to 1/7/1, from 1/9/2), the data, the checksum.
inline Bytes Lay(std::uint16_t id, const Bytes& data)
{
    Bytes p = {2, 0, 0, 0x02, 0x00, 0, 1, 0, 7, 0, 1, 0, 1, 0, 9, 0, 2, 0xFF, 0, 1};
    p[1] = static_cast<std::uint8_t>((data.size() + 19) >> 8);
    p[2] = static_cast<std::uint8_t>(data.size() + 19);
    p.push_back(static_cast<std::uint8_t>(id >> 8));
    p.push_back(static_cast<std::uint8_t>(id));
    p.insert(p.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (std::uint8_t b : p) sum = static_cast<std::uint8_t>(sum + b);
    p.push_back(sum);
    return p;
}

inline std::vector<Seed> Seeds()
{
    using namespace CommLink;
    std::vector<Seed> seeds;
    const std::uint8_t types[] = {0x10, 0x11, 0x20, 0x21, 0x40, 0x41, 0x4F, 0x8F};
    for (std::uint8_t type : types) {
        seeds.emplace_back("level_" + std::to_string(type), Of(CHCLPLevelValueMsgToMaster(7, 1, 1, 9, 2, 1, 3, type, "-12.5")));
    }
    const std::uint8_t bytes[] = {0x41, 0x42, 0x00, 0x43};
    seeds.emplace_back("string_to_device", Of(CHCLPStringMsgToDevice(7, 1, 1, 9, 2, 1, bytes, 4)));
    seeds.emplace_back("string_to_master", Of(CHCLPStringMsgToMaster(7, 1, 1, 9, 2, 1, "PASS 70")));
    seeds.emplace_back("command_to_device", Of(CHCLPCommandMsgToDevice(7, 1, 1, 9, 2, 1, "ON")));
    seeds.emplace_back("channel", Of(CHCLPOutputChannelStatusMsgToDevice(7, 1, 1, 9, 2, 1, 5, true)));
    seeds.emplace_back("port_count", Of(CHCLPPortCountMsg(7, 1, 3)));
    seeds.emplace_back("string_size", Of(CHCLPStringSizeResponseMsg(7, 1, 1, 2, 80)));
    const Bytes address = {0, 7, 0, 1, 0, 1};
    auto with = [&](Bytes rest) {
        Bytes d = address;
        d.insert(d.end(), rest.begin(), rest.end());
        return d;
    };
    seeds.emplace_back("wide_string", Lay(0x008B, with({2, 0, 2, 0, 'h', 0, 'i'})));
    seeds.emplace_back("feedback", Lay(0x0019, with({0, 5})));
    seeds.emplace_back("level_size", Lay(0x0095, with({0, 4, 3, 0x10, 0x4F, 0x99})));
    seeds.emplace_back("status", Lay(0x0096, with({0, 1, 0, 0, 2, 'O', 'K'})));
    seeds.emplace_back("custom_event",
                       Lay(0x008D, with({0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 3, 'e', 'v', 't'})));
    return seeds;
}

}  // namespace HCLPDeviceMessageSeeds
