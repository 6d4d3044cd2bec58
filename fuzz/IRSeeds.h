// The seeds of the IR fuzz targets, made from generated code sets: IRL
// images, their UFF images (as stored and byte-swapped), and compressed
// patterns laid out as the pattern target reads them.
#pragma once

#include "comm/CMemWriter.h"
#include "ir/CIrlToUffConverter.h"
#include "ir/CUffWriter.h"
#include "tests/ir/IRCodeSetGenerator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace IRSeeds {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

inline Bytes IrlImage(const IR::CHandControl& set)
{
    Bytes buffer(1 << 20);
    CommLink::CMemWriter w;
    if (!w.Attach(buffer.data(), static_cast<std::uint32_t>(buffer.size())) || !set.Write(w)) return {};
    buffer.resize(w.GetPosition());
    return buffer;
}

inline Bytes UffImage(const IR::CHandControl& set)
{
    // The writer's stream is its own: lay the image out in a buffer and cut
    // it after the end mark and the bare zero behind it (found by writing
    // into a buffer filled with 0xFF).
    Bytes buffer(1 << 20, 0xFF);
    UFFTools::CUffWriter w;
    if (!w.OpenMemory(buffer.data(), static_cast<std::uint32_t>(buffer.size()))) return {};
    if (!IR::CIrlToUffConverter::WriteCodeSet(set, w)) return {};
    std::size_t end = buffer.size();
    while (end > 0 && buffer[end - 1] == 0xFF) --end;
    // The last bytes written are zeros, so nothing real is cut.
    buffer.resize(end);
    return buffer;
}

inline std::vector<IR::CHandControl> CodeSets()
{
    IRTest::CodeSetGenerator generator(5511);
    std::vector<IR::CHandControl> sets;
    for (std::uint32_t i = 0; i < 8; ++i) sets.push_back(generator.Make(1 + i, 3, 24));
    return sets;
}

inline std::vector<Seed> IrlSeeds()
{
    std::vector<Seed> seeds;
    int n = 0;
    for (const IR::CHandControl& set : CodeSets()) seeds.push_back({"irl-" + std::to_string(n++), IrlImage(set)});
    return seeds;
}

inline std::vector<Seed> UffSeeds()
{
    std::vector<Seed> seeds;
    int n = 0;
    for (const IR::CHandControl& set : CodeSets()) seeds.push_back({"uff-" + std::to_string(n++), UffImage(set)});
    return seeds;
}

// The pattern target's input: the flags byte, K, the K unique times (little-
// endian) and the index bytes.
inline std::vector<Seed> PatternSeeds()
{
    IRTest::CodeSetGenerator generator(2010);
    std::vector<Seed> seeds;
    for (int i = 0; seeds.size() < 12 && i < 100; ++i) {
        const IR::CIRPattern pattern = generator.Pattern(30);
        Bytes stream;
        std::uint8_t flags = 0;
        if (!pattern.Compress(stream, &flags)) continue;
        Bytes seed = {flags, stream[0]};
        for (std::size_t k = 0; k < stream[0]; ++k) {
            seed.push_back(stream[2 + 2 * k]);
            seed.push_back(stream[1 + 2 * k]);
        }
        seed.insert(seed.end(), stream.begin() + 1 + 2 * stream[0], stream.end());
        seeds.push_back({"pattern-" + std::to_string(seeds.size()), seed});
    }
    return seeds;
}

}  // namespace IRSeeds
