#include "platform/DesCipher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using Block = std::array<unsigned char, 8>;

Block FromHex(const char* hex)
{
    Block b{};
    for (int i = 0; i < 8; ++i) {
        unsigned v = 0;
        std::sscanf(hex + 2 * i, "%2x", &v);
        b[i] = static_cast<unsigned char>(v);
    }
    return b;
}

unsigned char Reverse(unsigned char b)
{
    unsigned char r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= static_cast<unsigned char>(0x80 >> i);
    return r;
}

// Known answers of standard DES (openssl des-ecb). The cipher reads key bits
// least significant first, so the standard key is given with every byte
// bit-reversed.
struct KnownAnswer {
    const char* standardKey;
    const char* plain;
    const char* cipher;
};

const KnownAnswer kAnswers[] = {
    {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},  // "Now is t"
    {"2a8eecea5ea632d6", "70617373776f7264", "b480ef690cf73e75"},  // "password"
    {"00ff8118e7c33c66", "0123456789abcdef", "d6aff8080e854f69"},  // bit-palindrome key bytes
};

}  // namespace

TEST(DesCipher, AgreesWithStandardDesOnBitReversedKeys)
{
    for (const auto& row : kAnswers) {
        SCOPED_TRACE(row.standardKey);
        Block key = FromHex(row.standardKey);
        for (auto& b : key) b = Reverse(b);
        const Block plain = FromHex(row.plain);
        const Block expected = FromHex(row.cipher);

        DesKeySchedule schedule;
        DesSetKey(&schedule, key.data(), kDesEncipher);
        Block out{};
        DesProcessBlock(schedule, plain.data(), out.data());
        EXPECT_EQ(out, expected);

        DesSetKey(&schedule, key.data(), kDesDecipher);
        Block back{};
        DesProcessBlock(schedule, out.data(), back.data());
        EXPECT_EQ(back, plain);
    }
}

TEST(DesCipher, PalindromeKeyBytesNeedNoReversal)
{
    const Block key = FromHex("00ff8118e7c33c66");
    const Block plain = FromHex("0123456789abcdef");
    Block out = plain;
    DesSetKey(key.data(), kDesEncipher);
    DesProcessBlock(out.data(), out.data());  // in place
    EXPECT_EQ(out, FromHex("d6aff8080e854f69"));
}

TEST(DesCipher, SettingADecipherKeyReplacesTheSchedule)
{
    const unsigned char key[8] = {'T', 'q', '7', 'W', 'z', 'e', 'L', 'k'};
    const Block plain = FromHex("70617373776f7264");
    Block cipher{};
    DesSetKey(key, kDesEncipher);
    DesProcessBlock(plain.data(), cipher.data());
    EXPECT_EQ(cipher, FromHex("b480ef690cf73e75"));
    DesSetKey(key, kDesDecipher);
    Block back{};
    DesProcessBlock(cipher.data(), back.data());
    EXPECT_EQ(back, plain);
    // Any direction value other than 1 enciphers.
    DesSetKey(key, 7);
    DesProcessBlock(plain.data(), back.data());
    EXPECT_EQ(back, cipher);
}
