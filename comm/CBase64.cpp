/*
 * Turns bytes into Base64 text and back, working through a 24-bit group that holds three bytes or
 * four characters. Encode checks the room for the whole result first, while Decode checks before
 * each byte and cuts the result short when the output is full. Both keep one place for the closing
 * zero.
 */
#include "comm/CBase64.h"

namespace CommLink {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::size_t CBase64::Encode(const std::uint8_t* bytes, std::size_t length, char* output, std::size_t outputSize,
                            bool padded)
{
    const std::size_t needed = EncodedLength(length, padded);
    // After this test the loops can write without further checks. Empty input passes it with room
    // for the zero and also returns 0.
    if (!output || outputSize < needed + 1 || (!bytes && length)) {
        if (output && outputSize) output[0] = 0;
        return 0;
    }
    std::size_t out = 0;
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        output[out++] = kAlphabet[(group >> 18) & 63];
        output[out++] = kAlphabet[(group >> 12) & 63];
        output[out++] = kAlphabet[(group >> 6) & 63];
        output[out++] = kAlphabet[group & 63];
    }
    const std::size_t rest = length - i;
    if (rest) {
        // Missing bytes count as zero. The single byte 0x4D makes 0x4D0000, whose top sextets 19
        // and 16 give "TQ", then "==" if padded.
        const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        output[out++] = kAlphabet[(group >> 18) & 63];
        output[out++] = kAlphabet[(group >> 12) & 63];
        if (rest == 2) output[out++] = kAlphabet[(group >> 6) & 63];
        if (padded) {
            output[out++] = rest == 2 ? '=' : '=';
            if (rest == 1) output[out++] = '=';
        }
    }
    output[out] = 0;
    return out;
}

std::size_t CBase64::Decode(const char* text, std::uint8_t* output, std::size_t outputSize)
{
    if (!text || !output || outputSize == 0) return 0;
    std::size_t out = 0;
    std::uint32_t group = 0;
    int count = 0;
    for (const char* c = text; *c; ++c) {
        const int value = ValueOf(*c);
        if (value < 0) break;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            for (int shift = 16; shift >= 0; shift -= 8) {
                // Leaves only the inner loop; later groups are still read but store nothing.
                if (out + 1 >= outputSize) break;
                output[out++] = static_cast<std::uint8_t>(group >> shift);
            }
            group = 0;
            count = 0;
        }
    }
    // A last group of two or three characters gives one or two bytes.
    if (count >= 2) {
        // Shifts the short group to where a full one would stand: "TQ" is 0x4D0, becomes 0x4D0000
        // and yields 0x4D. A single leftover character holds only six bits and is dropped.
        group <<= 6 * (4 - count);
        const int bytes = count - 1;
        for (int k = 0; k < bytes && out + 1 < outputSize; ++k) output[out++] = static_cast<std::uint8_t>(group >> (16 - 8 * k));
    }
    output[out] = 0;
    return out;
}

}  // namespace CommLink
