// The packet cipher: plain RC4 against the RFC 6229 vectors, the return to
// the keyed state after each packet, and one object shared by two threads.
#include "ReferenceCipher.h"
#include "comm/CARC4.h"
#include "platform/threading/CommLinkException.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using CommLink::CARC4;
using Bytes = std::vector<std::uint8_t>;

// Checks that CARC4 works in two ways, chosen by the last argument of Crypt: null goes on with the
// running key stream, a four-byte value ciphers one packet from the keyed state. Crypt changes the
// buffer in place, so the same call with the same value also deciphers. The tests compare it with
// published vectors, with a separate reference cipher, with copies of itself and with its own
// single-threaded output. Hex turns the keys and expected streams into bytes.
Bytes Hex(const char* text)
{
    Bytes out;
    // Digits are taken in pairs and a last single one is dropped: "abc" gives the one byte AB.
    // Text that is not hexadecimal makes stoi throw.
    for (const char* p = text; p[0] && p[1]; p += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

TEST(CipherTest, WithoutAPerPacketValueItIsPlainRC4)
{
    // RFC 6229: the key stream at offsets 0, 16, 240 and 4096.
    struct Row {
        const char* key;
        std::size_t offset;
        const char* stream;
    };
    const std::vector<Row> rows = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " at " + std::to_string(row.offset));
        const Bytes key = Hex(row.key);
        CARC4 cipher(key.data(), key.size());
        // Consecutive calls continue the stream.
        Bytes skipped(row.offset, 0);
        // Using up the stream reaches the offset: 16 skipped bytes put the next block at offset
        // 16. For offset 0 this is a call with no bytes, which must not move the stream.
        cipher.Crypt(skipped.data(), skipped.size(), nullptr);
        Bytes block(16, 0);
        // The cipher is an exclusive or, so a block of zeros comes out as the key stream itself.
        cipher.Crypt(block.data(), block.size(), nullptr);
        EXPECT_EQ(block, Hex(row.stream));
    }
    EXPECT_THROW(CARC4(nullptr, 0), CommLink::CommLinkException);
}

TEST(CipherTest, EachPacketStartsAgainFromTheKeyedState)
{
    const Bytes key = Hex("e8db9104d7f08f510170512e42558339");
    CARC4 cipher(key.data(), key.size());
    // 300 bytes are more than the 256 entries of the RC4 state, so the state's index wraps within
    // one packet.
    Bytes plain(300);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i);
    const std::uint8_t value[4] = {0x12, 0x34, 0x56, 0x78};
    const std::uint8_t other[4] = {0x00, 0x00, 0x7F, 0xFF};

    Bytes first = plain;
    cipher.Crypt(first.data(), first.size(), value);
    EXPECT_EQ(first, CommTest::ReferenceCrypt(key, value, plain));
    // Whatever runs in between, with a value or an empty one...
    Bytes between = plain;
    cipher.Crypt(between.data(), between.size(), other);
    cipher.Crypt(nullptr, 0, other);
    cipher.Crypt(between.data(), 0, value);
    // ...the same value gives the same cipher text, and it deciphers itself.
    Bytes again = plain;
    cipher.Crypt(again.data(), again.size(), value);
    EXPECT_EQ(again, first);
    cipher.Crypt(again.data(), again.size(), value);
    EXPECT_EQ(again, plain);

    // A copy carries the running state as well.
    cipher.Crypt(between.data(), 7, nullptr);
    // The seven bytes ciphered just before have moved the stream on; a copy that only took over
    // the key would start at the front and differ.
    CARC4 copy(cipher);
    // It starts from a one-byte key, so the assignment has to replace the whole state to match.
    CARC4 assigned(key.data(), 1);
    assigned = cipher;
    Bytes a(50, 0), b(50, 0), c(50, 0);
    cipher.Crypt(a.data(), a.size(), nullptr);
    copy.Crypt(b.data(), b.size(), nullptr);
    assigned.Crypt(c.data(), c.size(), nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    // Any packet brings the keyed state back, also from a running one.
    Bytes d = plain;
    copy.Crypt(between.data(), 5, other);
    // This needs the keyed state in the copy too, not only the running one.
    copy.Crypt(d.data(), d.size(), value);
    EXPECT_EQ(d, first);
}

TEST(CipherTest, OneObjectSharedByTwoThreadsGivesTheBytesOfOne)
{
    const Bytes key = Hex("00112233445566778899aabbccddeeff");
    constexpr int kPackets = 2000;
    auto packetOf = [](int n) {
        // Lengths run from 64 to 263 bytes, so the two threads do not stay in step.
        Bytes p(64 + n % 200);
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(n * 31 + i);
        return p;
    };
    auto valueOf = [](int n, std::uint8_t out[4]) {
        // n stays below 4000 and fits the first two bytes, so each packet has a value of its own:
        // 300 gives 01 2C.
        out[0] = static_cast<std::uint8_t>(n >> 8), out[1] = static_cast<std::uint8_t>(n), out[2] = 0x5A, out[3] = 0xA5;
    };
    // Sized beforehand, so that each thread only assigns to its own elements, even or odd, and the
    // vector never moves under the other.
    std::vector<Bytes> alone(2 * kPackets), shared(2 * kPackets);
    {
        CARC4 cipher(key.data(), key.size());
        for (int n = 0; n < 2 * kPackets; ++n) {
            std::uint8_t v[4];
            valueOf(n, v);
            alone[n] = packetOf(n);
            cipher.Crypt(alone[n].data(), alone[n].size(), v);
        }
    }
    CARC4 cipher(key.data(), key.size());
    auto run = [&](int from) {
        for (int n = from; n < 2 * kPackets; n += 2) {
            std::uint8_t v[4];
            valueOf(n, v);
            shared[n] = packetOf(n);
            cipher.Crypt(shared[n].data(), shared[n].size(), v);
        }
    };
    std::thread even(run, 0), odd(run, 1);
    even.join();
    odd.join();
    EXPECT_EQ(shared, alone);
}

}  // namespace
