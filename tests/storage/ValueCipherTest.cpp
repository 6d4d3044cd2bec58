#include "platform/DesCipher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

std::array<unsigned char, 8> Hex(const std::string& hex)
{
    std::array<unsigned char, 8> out{};
    for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

}  // namespace

// Expected blocks come from OpenSSL's standard DES (des-ecb) run once with
// every key byte bit-reversed; the value cipher reads key bits least
// significant first, so with the unreversed key it must give the same.
TEST(ValueCipherTest, AgreesWithStandardDesOnBitReversedKeys)
{
    struct Row {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const std::vector<Row> rows = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "cee55acd2386b23f"},
        {"133457799BBCDFF1", "0000000000000000", "943e691b6fcdf6a6"},
        {"133457799BBCDFF1", "4E6F772069732074", "06026e536c308920"},
        {"0123456789ABCDEF", "0123456789ABCDEF", "6e09a37726dd560c"},
        {"0123456789ABCDEF", "4E6F772069732074", "8f93978f0800047d"},
        {"FEDCBA9876543210", "0000000000000000", "32f619c80201090c"},
        // Bit-palindrome key bytes: the same as standard DES unchanged.
        {"00FF8100FF8100FF", "0123456789ABCDEF", "9f2c130b05f37b3b"},
        {"00FF8100FF8100FF", "4E6F772069732074", "635cd0b246bcc9be"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.plain);
        const auto key = Hex(row.key);
        const auto plain = Hex(row.plain);
        const auto cipher = Hex(row.cipher);
        std::array<unsigned char, 8> out{};
        DesSetKey(key.data(), kDesEncipher);
        DesProcessBlock(plain.data(), out.data());
        EXPECT_EQ(out, cipher);
        // Deciphering after enciphering replaces the schedule; in place works.
        DesSetKey(key.data(), kDesDecipher);
        DesProcessBlock(out.data(), out.data());
        EXPECT_EQ(out, plain);
    }
}
