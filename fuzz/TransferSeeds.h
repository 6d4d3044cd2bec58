// Seeds of the transfer fuzz targets: manifests, version files and device
// listings (records of kind, 16-bit length and bytes; see TransferFuzz.cpp),
// laid out from the formats' rules.
#pragma once

#include "comm/SHCLPMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace TransferSeeds {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The "crlf" names must come back without their '\r', which RunManifestInput rejects at a name's
// end. The "odd" lines have too few fields, only separators, a size above 32 bits, a '|' inside
// the name and an empty name.
inline std::vector<Seed> ManifestSeeds()
{
    return {{"plain", Text("12|0|0|a.xml\n5000|30000000|123456|logo.png\n3|1|2|Arial.ttf\n")},
            {"crlf", Text("1|2|3|x.bin\r\n4|5|6|y.xma\r\n")},
            {"odd", Text("1|2|x\n|||\n99999999999|0|0|big\n5|1|2|odd|name.png\n7|0|0|\n")}};
}

// Beyond the plain form: white space around the number, a different root element, and a number
// that appears only once an internal entity is expanded.
inline std::vector<Seed> VersionSeeds()
{
    return {{"plain", Text("<?xml version=\"1.0\"?><version>17</version>")},
            {"spaced", Text("<version>\n  3\n</version>")},
            {"other", Text("<other>5</other>")},
            {"entity", Text("<!DOCTYPE v [<!ENTITY e \"4\">]><version>&e;</version>")}};
}

// One listing record: kind 0 a header, 1 an entry.
inline void Record(Bytes& out, std::uint8_t kind, const Bytes& data)
{
    out.push_back(kind);
    // High byte first, as RunListingInput reads it: 276 bytes give 0x01, 0x14. Data above 65535
    // bytes would not fit the length.
    out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

inline Bytes HeaderData(std::uint32_t blockSize, std::uint32_t freeBlocks)
{
    // 276 is the size RunListingInput gives an even-kind message, so nothing is padded or cut; an
    // entry's 279 likewise.
    Bytes d(276, 0);
    CommLink::WriteHost32(d.data() + 4, blockSize);
    CommLink::WriteHost32(d.data() + 12, freeBlocks);
    return d;
}

inline Bytes EntryData(const std::string& name, bool directory, std::uint16_t number, std::uint16_t count,
                       std::uint32_t size)
{
    Bytes d(279, 0);
    CommLink::WriteHost32(d.data(), directory ? 1 : 0);
    CommLink::WriteHost16(d.data() + 4, count);
    CommLink::WriteHost16(d.data() + 6, number);
    CommLink::WriteHost32(d.data() + 8, size);
    // The name fills the tail exactly, 19 + 260 = 279; the cap keeps a longer one inside the
    // buffer, though 260 bytes or more leave no closing zero.
    std::memcpy(d.data() + 19, name.data(), std::min<std::size_t>(name.size(), 260));
    return d;
}

inline std::vector<Seed> ListingSeeds()
{
    Bytes tree;
    Record(tree, 0, HeaderData(1024, 5000));
    Record(tree, 1, EntryData("ORVPanel/images", true, 1, 3, 0));
    Record(tree, 1, EntryData("ORVPanel/page.xml", false, 2, 3, 4000));
    Record(tree, 1, EntryData("ORVPanel/__system", true, 3, 3, 0));
    // The first three entries are numbers 1 to 3 of 3 in the listed folder; this one is 1 of 1 in
    // the images folder, one level down.
    Record(tree, 1, EntryData("ORVPanel/images/a.png", false, 1, 1, 100));
    Bytes empty;
    Record(empty, 0, HeaderData(512, 1));
    Record(empty, 1, EntryData("", false, 0, 0, 0));
    Bytes outside;
    Record(outside, 0, HeaderData(512, 1));
    // A name with a ".." component, which Below does not accept in the finished tree; the next
    // entry repeats number 1 of 2.
    Record(outside, 1, EntryData("ORVPanel/../x", false, 1, 2, 1));
    Record(outside, 1, EntryData("ORVPanel/y", false, 1, 2, 1));
    return {{"tree", tree}, {"empty", empty}, {"outside", outside}};
}

}  // namespace TransferSeeds
