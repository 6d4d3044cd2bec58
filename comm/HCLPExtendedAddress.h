// Extended addresses of the device messages: a type byte, a length byte and
// the address. Only type 2 (IPv4) carries a value; the others are told only
// by their lengths.
#pragma once

#include <cstdint>

namespace CommLink {

enum : std::uint8_t {
    kExtAddressNeuronId = 1,
    kExtAddressIPv4 = 2,
};

// The largest address the messages have room for.
constexpr std::uint8_t kMaxExtAddressLength = 28;

// The address length of a type: 6 for types 1, 4 and 5, 4 for type 2, 12 for
// type 6, 0 for types 3 and 19; -1 for any other type.
inline int ExtendedAddressLength(std::uint8_t type)
{
    switch (type) {
    case 1:
    case 4:
    case 5: return 6;
    case 2: return 4;
    case 6: return 12;
    case 3:
    case 19: return 0;
    default: return -1;
    }
}

}  // namespace CommLink
