// The UFF file's section types and its signature.
#pragma once

#include <cstdint>

namespace UFFTools {

enum EUffSectionType : std::uint8_t {
    UffEnd = 0,
    UffAppSectionStart = 1,
    UffAppSectionEnd = 2,
    UffByte = 3,
    UffUInt16 = 4,
    UffUInt32 = 5,
    UffFloat = 6,
    UffDouble = 7,
    UffByteArray = 8,
    UffUInt16Array = 9,
    UffUInt32Array = 10,
    UffFloatArray = 11,
    UffDoubleArray = 12,
    UffString = 13,
    UffCharArray = 14,
    UffByte2 = 15,
    UffSignature = 254,
    UffVersion = 255,
};

inline constexpr std::uint8_t kUffSignature[11] = {0x07, 0x63, 0x13, 0x33, 0x78, 0x1A, 0x2C, 0xAF, 0xB0, 0x9B, 0xEB};
inline constexpr std::uint16_t kUffVersion = 1;

// Byte-order modes of the reader: as stored, or every 16- and 32-bit
// quantity reversed (both network-to-host and host-to-network).
enum EUffByteOrder : int {
    UffByteOrderAsStored = 0,
    UffByteOrderNetworkToHost = 1,
    UffByteOrderHostToNetwork = 2,
};

}  // namespace UFFTools
