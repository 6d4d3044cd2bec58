// The authentication exchange and the wrapping of outgoing packets, on an
// in-memory transport: the digest the connection answers with, the secure
// packets it sends once the master demands it, and their per-packet values.
#include "CommTestSupport.h"
#include "ReferenceCipher.h"

#include "comm/CHCLPConnection.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "support/CMemoryTransport.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>

using namespace CommLink;
using CommTest::Bytes;

namespace {

class CMemoryConnection : public CHCLPConnection {
public:
    CMemoryConnection() : CHCLPConnection("127.0.0.1", 1319, SHCLPDeviceDescription{}) {}
    std::unique_ptr<CTransportBase> AllocTransport(int) override
    {
        auto transport = std::make_unique<CMemoryTransport>();
        memory = transport.get();
        return transport;
    }
    CMemoryTransport* memory = nullptr;

protected:
    bool OnBeforeOpen(CTransportBase*, CProtocolBase*) override { return true; }
};

Bytes Packet(std::uint16_t message, const Bytes& data)
{
    Bytes p = {2, 0, static_cast<std::uint8_t>(data.size() + 19), 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1,
               255,  0, 9, static_cast<std::uint8_t>(message >> 8), static_cast<std::uint8_t>(message)};
    p.insert(p.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : p) sum += b;
    p.push_back(static_cast<std::uint8_t>(sum));
    return p;
}

Bytes Digest(const EVP_MD* md, const std::string& text)
{
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned size = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, md, nullptr);
    EVP_DigestUpdate(context, text.data(), text.size());
    EVP_DigestFinal_ex(context, out.data(), &size);
    EVP_MD_CTX_free(context);
    out.resize(size);
    return out;
}

struct SOpened {
    CMemoryConnection connection;
    SOpened(const std::string& user, const std::string& password)
    {
        EXPECT_TRUE(connection.SetCredentials(user, password));
        connection.SetDynamicAddressWait(0, false);
        connection.SetOnlineWait(0, false);
        EXPECT_TRUE(connection.Open());
    }
    void Feed(const Bytes& bytes) { connection.memory->Feed(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }
    Bytes LastSent() { return connection.memory->Sends().back(); }
};

const std::uint8_t kChallenge[4] = {0xDE, 0xAD, 0xBE, 0xEF};

}  // namespace

TEST(PacketEncryption, TheChallengesAreAnsweredWithTheDigestOfTheBase64Account)
{
    struct SCase {
        std::uint16_t challenge, response;
        const EVP_MD* md;
        std::string user, password, digestInput;
    };
    const std::string c(reinterpret_cast<const char*>(kChallenge), 4);
    const SCase cases[] = {
        {0x0701, 0x0702, EVP_md5(), "admin", "secret", c + "YWRtaW4=" + "c2VjcmV0"},
        {0x0704, 0x0705, EVP_sha256(), "admin", "secret", c + "YWRtaW4=" + "c2VjcmV0"},
        // An empty password adds nothing; bytes above 0x7F encode as bytes.
        {0x0701, 0x0702, EVP_md5(), "Op\xe9rateur", "", c + "T3DpcmF0ZXVy"},
    };
    for (const SCase& t : cases) {
        SCOPED_TRACE(t.digestInput);
        SOpened opened(t.user, t.password);
        opened.Feed(Packet(t.challenge, Bytes(kChallenge, kChallenge + 4)));
        const Bytes sent = opened.LastSent();
        ASSERT_EQ(ReadBE16(sent.data() + SHCLPMessage::kMessageId), t.response);
        const Bytes expected = Digest(t.md, t.digestInput);
        ASSERT_EQ(sent.size(), SHCLPMessage::kMinimumSize + 2 + expected.size());
        EXPECT_EQ(ReadBE16(sent.data() + SHCLPMessage::kData), 1);
        EXPECT_EQ(Bytes(sent.begin() + 24, sent.begin() + 24 + static_cast<long>(expected.size())), expected);
    }
}

TEST(PacketEncryption, AfterTheVerdictEveryPacketIsAWrapperThatDeciphersToThePlainPacket)
{
    SOpened opened("admin", "secret");
    opened.Feed(Packet(0x0701, Bytes(kChallenge, kChallenge + 4)));
    opened.Feed(Packet(0x0703, {0x00, 0x03}));
    ASSERT_TRUE(opened.connection.IsEncryptionRequired());
    std::uint16_t device = 0, system = 0;
    opened.connection.GetDeviceAddress(&device, &system);

    // The session key: MD5 of the challenge, the user and the password.
    const Bytes key = Digest(EVP_md5(), std::string(reinterpret_cast<const char*>(kChallenge), 4) + "admin" + "secret");
    CHCLPRequestDeviceInfoMsg message(0, 0, 0, 5, 1);
    const Bytes plain(message.GetPacket(), message.GetPacket() + message.GetPacketLength());
    ASSERT_TRUE(opened.connection.SendMsg(&message));
    ASSERT_TRUE(opened.connection.SendMsg(&message));
    const auto sends = opened.connection.memory->Sends();
    ASSERT_GE(sends.size(), 2u);
    const Bytes first = sends[sends.size() - 2], second = sends.back();
    for (const Bytes& wrapper : {first, second}) {
        ASSERT_EQ(wrapper.size(), plain.size() + 14);
        EXPECT_EQ(wrapper[0], 4);
        EXPECT_EQ(ReadBE16(wrapper.data() + 1), plain.size() + 10);
        EXPECT_EQ(ReadBE16(wrapper.data() + 3), system);
        EXPECT_EQ(ReadBE16(wrapper.data() + 5), device);
        EXPECT_EQ(wrapper[7], 1);
        EXPECT_EQ(wrapper[8], 4);
        EXPECT_EQ(HCLPByteSum(wrapper.data(), wrapper.size() - 1), wrapper.back());
        const Bytes inner(wrapper.begin() + 13, wrapper.end() - 1);
        EXPECT_EQ(CommTest::ReferenceCrypt(key, wrapper.data() + 9, inner), plain);
    }
    // The per-packet values are drawn anew for every packet.
    EXPECT_NE(Bytes(first.begin() + 9, first.begin() + 13), Bytes(second.begin() + 9, second.begin() + 13));

    // A negative verdict ends the wrapping.
    opened.Feed(Packet(0x0703, {0x00, 0x00}));
    EXPECT_FALSE(opened.connection.IsEncryptionRequired());
    ASSERT_TRUE(opened.connection.SendMsg(&message));
    EXPECT_EQ(opened.LastSent(), plain);
}
