// The controller-protocol packet, byte by byte. Every 16-bit and 32-bit
// field travels most significant byte first (network order):
//
//   offset  width  field
//    0      1      protocol byte: 2 (4 marks a secure wrapper)
//    1      2      length: data length + 19 (offset 3 up to the last data byte)
//    3      2      flags (0x0200 in every packet built here)
//    5      2      destination system
//    7      2      destination device
//    9      2      destination port
//   11      2      source system
//   13      2      source device
//   15      2      source port
//   17      1      hop count (255)
//   18      2      sequence id
//   20      2      message id
//   22      n      data
//   22 + n  1      checksum: the sum of all bytes before it, modulo 256
//
// A packet is length + 4 = n + 23 bytes long. Packets are handled as byte
// buffers; these are the offsets and the helpers that read and write the
// fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace CommLink {

struct SHCLPMessage {
    static constexpr std::size_t kProtocol = 0;
    static constexpr std::size_t kLength = 1;
    static constexpr std::size_t kFlags = 3;
    static constexpr std::size_t kDestSystem = 5;
    static constexpr std::size_t kDestDevice = 7;
    static constexpr std::size_t kDestPort = 9;
    static constexpr std::size_t kSourceSystem = 11;
    static constexpr std::size_t kSourceDevice = 13;
    static constexpr std::size_t kSourcePort = 15;
    static constexpr std::size_t kHopCount = 17;
    static constexpr std::size_t kSequenceId = 18;
    static constexpr std::size_t kMessageId = 20;
    static constexpr std::size_t kData = 22;

    static constexpr std::size_t kHeaderSize = 22;
    // A packet without data: the header and the checksum.
    static constexpr std::size_t kMinimumSize = 23;
    // Length field = data length + kLengthOverhead.
    static constexpr std::uint32_t kLengthOverhead = 19;
    // Packet size = length field + kSizeOverLength.
    static constexpr std::uint32_t kSizeOverLength = 4;

    static constexpr std::uint8_t kPlainProtocol = 2;
    static constexpr std::uint8_t kSecureProtocol = 4;
    static constexpr std::uint8_t kHopCountValue = 255;

    // Flag bits.
    static constexpr std::uint16_t kFlagBuiltHere = 0x0200;
    static constexpr std::uint16_t kFlagAckRequired = 0x0010;
    static constexpr std::uint16_t kFlagAck = 0x0008;
};

// Directions of the byte-order conversion.
constexpr int HCLP_NET_TO_HOST = 1;
constexpr int HCLP_HOST_TO_NET = 2;

// One data field for HCLPConvertMsg: its kind and its offset from the start
// of the data (packet offset 22). Kinds other than these are skipped.
struct SHCLPConvertField {
    enum Kind : std::uint8_t { UInt16 = 0, Int16 = 1, UInt32 = 2, Int32 = 3 };
    std::uint8_t kind;
    std::uint16_t offset;
};

// Big-endian and native reads and writes at a byte position.
inline std::uint16_t ReadBE16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t ReadBE32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
inline void WriteBE16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline void WriteBE32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
inline std::uint16_t ReadHost16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline std::uint32_t ReadHost32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void WriteHost16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void WriteHost32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }

// The packet size its length field gives (the field in network order).
inline std::uint32_t HCLPPacketSize(const std::uint8_t* packet)
{
    return ReadBE16(packet + SHCLPMessage::kLength) + SHCLPMessage::kSizeOverLength;
}

// The sum of bytes, modulo 256.
//
// A packet being built has just had its header fields written one by one,
// and wide reads over fresh narrow writes wait for the writes to settle: short
// runs (most packets are 23 bytes) are summed a byte at a time, kept out of
// vector code; long runs by the plain loop, which becomes vector code.
inline std::uint8_t HCLPShortByteSum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t a = 0, b = 0;
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        a += bytes[i];
        b += bytes[i + 1];
        // Keeps the loop out of vector code (and costs nothing).
        __asm__("" : "+r"(a), "+r"(b));
    }
    if (i < count) a += bytes[i];
    return static_cast<std::uint8_t>(a + b);
}

inline std::uint8_t HCLPByteSum(const std::uint8_t* bytes, std::size_t count)
{
    if (count < 64) return HCLPShortByteSum(bytes, count);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return sum;
}

}  // namespace CommLink
