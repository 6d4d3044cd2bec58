// The seeds of the legacy IR learn target: the device's stream for
// generated code sets, each function framed as the device sends it (0x01,
// number, length, body, checksum) and the list ended with 0x18, with a
// first byte that chooses the delivery size.
#pragma once

#include "ir/CSendOmbusIR.h"
#include "tests/ir/IRCodeSetGenerator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace OmbusLearnSeeds {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

// The body of a function as a device holds it.
inline Bytes Body(const IR::CIRFunction& function, bool compressed)
{
    Bytes body = {static_cast<std::uint8_t>(function.GetPatternCount() - 1)};
    for (const IR::CIRPattern& pattern : function) {
        std::uint8_t flags = 0;
        const Bytes data = IR::CSendOmbusIR::PatternBytes(pattern, compressed, &flags);
        const auto length = static_cast<std::uint16_t>(data.size() + 10);
        const std::uint16_t words[] = {length, pattern.GetCarrierFrequency(), pattern.GetRepeatStart(),
                                       pattern.GetRepeatEnd()};
        for (std::uint16_t w : words) body.insert(body.end(), {static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
        body.push_back(flags);
        body.push_back(static_cast<std::uint8_t>(pattern.GetRepeatCount()));
        body.insert(body.end(), data.begin(), data.end());
    }
    return body;
}

inline Bytes Stream(const IR::CHandControl& set, bool compressed, std::uint8_t split)
{
    Bytes stream = {split};
    for (const auto& [channel, function] : set) {
        const Bytes body = Body(function, compressed);
        std::uint16_t sum = 0;
        for (std::uint8_t b : body) sum = static_cast<std::uint16_t>(sum + b);
        const auto check = static_cast<std::uint16_t>(~sum);
        const auto length = static_cast<std::uint16_t>(body.size() + 1);
        stream.insert(stream.end(), {0x01, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length)});
        stream.insert(stream.end(), body.begin(), body.end());
        stream.insert(stream.end(), {static_cast<std::uint8_t>(check >> 8), static_cast<std::uint8_t>(check)});
    }
    stream.push_back(0x18);
    return stream;
}

inline std::vector<Seed> LearnSeeds()
{
    std::vector<Seed> seeds;
    IRTest::CodeSetGenerator generator(2074);
    for (int n = 0; n < 6; ++n) {
        const IR::CHandControl set = generator.Make(1 + n * 2, 3, 30);
        seeds.emplace_back("learn-" + std::to_string(n), Stream(set, n % 2 == 0, static_cast<std::uint8_t>(n * 11)));
    }
    seeds.emplace_back("learn-end", Bytes{0, 0x18});
    return seeds;
}

}  // namespace OmbusLearnSeeds
