// The packet cipher written out plainly from its rules, for the tests: RC4's
// key schedule, then per packet the 4-byte value over the state's first
// bytes and the generator from i = j = 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace CommTest {

inline std::vector<std::uint8_t> ReferenceCrypt(const std::vector<std::uint8_t>& key, const std::uint8_t* value,
                                                std::vector<std::uint8_t> bytes)
{
    std::uint8_t s[256];
    for (int k = 0; k < 256; ++k) s[k] = static_cast<std::uint8_t>(k);
    int j = 0;
    for (int k = 0; k < 256; ++k) {
        j = (j + s[k] + key[k % key.size()]) % 256;
        std::swap(s[k], s[j]);
    }
    if (value)
        for (int k = 0; k < 4; ++k) s[k] = value[k];
    int i = 0;
    j = 0;
    for (std::uint8_t& b : bytes) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        b ^= s[(s[i] + s[j]) % 256];
    }
    return bytes;
}

}  // namespace CommTest
