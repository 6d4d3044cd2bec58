// The padded standard Base64 form (RFC 4648) of bytes, written into a
// caller's buffer with a terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CommLink {

class CBase64 {
public:
    // The characters Encode writes for length bytes (without the zero).
    static constexpr std::size_t EncodedLength(std::size_t length, bool padded = true)
    {
        return padded ? (length + 2) / 3 * 4 : (length * 4 + 2) / 3;
    }
    // Encodes length bytes; the characters written, or 0 (output empty when
    // there is room for the zero) when the output of outputSize bytes cannot
    // hold them with the zero.
    static std::size_t Encode(const std::uint8_t* bytes, std::size_t length, char* output, std::size_t outputSize,
                              bool padded = true);
    // Decodes padded text; stops at the first character outside the
    // alphabet (or '='). The bytes written (zero-terminated when there is
    // room), at most outputSize - 1.
    static std::size_t Decode(const char* text, std::uint8_t* output, std::size_t outputSize);
};

}  // namespace CommLink
