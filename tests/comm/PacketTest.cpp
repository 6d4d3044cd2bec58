// The packet and the message base: building, the sequence counter, the
// byte-order conversion, the checksum and packets taken from the wire.
#include "CommTestSupport.h"
#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPMsgBase.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace CommLink;
using CommTest::Bytes;
using CommTest::Golden;
using CommTest::PacketOf;
using CommTest::WireSequence;

// The message base's building steps, open to the test.
class CTestMsg : public CHCLPMsgBase {
public:
    CTestMsg() : CHCLPMsgBase(0x7777) {}
    using CHCLPMsgBase::CreateNewMessage;
    using CHCLPMsgBase::HCLPCreateMessage;
    using CHCLPMsgBase::PrepMessageToTransmit;
};

TEST(PacketTest, TheFirstPacketOfAProcessIsTheWorkedExample)
{
    // The threadsafe style runs the test binary again for the death test, so the statement starts
    // with an untouched sequence counter. A plain fork would inherit the ids that earlier tests in
    // this process had already taken, and the golden bytes would not match.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process: nothing has taken a sequence id before.
    EXPECT_EXIT(
        {
            CHCLPReqDevicesOnlineMsg m(10001, 1, 1, 1);
            std::exit(PacketOf(m) == Golden("req_devices_online") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PacketTest, TheSequenceCounterWrapsAfter65535)
{
    // The counter is shared by the whole process, so the test first reads where it stands. If this
    // id is already 65535, the loop is skipped and the next two ids still have to be 0 and 1.
    std::uint16_t last = WireSequence(CHCLPReqDevicesOnlineMsg(1, 0, 1, 0));
    // On to 65535, then 0 and 1.
    while (last != 65535) {
        const std::uint16_t next = WireSequence(CHCLPReqDevicesOnlineMsg(1, 0, 1, 0));
        // last + 1 is computed as int, so the cast brings it back to the type of next. The wrap
        // itself is checked after the loop, because last is below 65535 in here.
        ASSERT_EQ(next, static_cast<std::uint16_t>(last + 1));
        last = next;
    }
    EXPECT_EQ(WireSequence(CHCLPReqDevicesOnlineMsg(1, 0, 1, 0)), 0);
    EXPECT_EQ(WireSequence(CHCLPReqDevicesOnlineMsg(1, 0, 1, 0)), 1);
}

TEST(PacketTest, PacketsBuiltByManyThreadsNeverShareAnId)
{
    // 6 * 5000 gives 30000 ids, fewer than the 65536 values of the counter, so they must all
    // differ even if the counter wraps on the way. With more than 65536 packets, repeats could not
    // be avoided and the test would fail.
    constexpr int kThreads = 6, kEach = 5000;
    std::vector<std::vector<std::uint16_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // A thread appends to its own inner list, and the outer vector keeps its size, so the
            // lists need no lock. t is captured by value because the loop goes on changing it
            // while the threads run.
            for (int i = 0; i < kEach; ++i) ids[t].push_back(WireSequence(CHCLPReqDevicesOnlineMsg(1, 0, 1, 0)));
        });
    for (std::thread& t : threads) t.join();
    std::set<std::uint16_t> all;
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    // A set drops duplicates, so its size reaches 30000 only if no two packets got the same id.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(PacketTest, AMessageWithoutDataAndAnAck)
{
    CHCLPReqDevicesOnlineMsg request(10001, 1, 1, 1);
    // 22 header bytes, no data and one checksum byte.
    ASSERT_EQ(request.GetPacketLength(), 23u);
    EXPECT_EQ(PacketOf(request), Golden("req_devices_online_any", WireSequence(request)));
    // The length field counts four bytes fewer than the whole packet: 23 - 4 = 19.
    EXPECT_EQ(ReadBE16(request.GetPacket() + 1), 19);
    EXPECT_EQ(request.GetMessageId(), 0x0103);

    // An ACK: 23 bytes, flags 0x0208, to 0/0/0, the acknowledged sequence id.
    CHCLPAckResponseMsg ack(10001, 1, 1, 0x1234);
    // No sequence id is handed to Golden here: an ACK carries the id it acknowledges, so its bytes
    // do not depend on the counter.
    EXPECT_EQ(PacketOf(ack), Golden("ack"));
    EXPECT_EQ(ack.GetMsgSequenceId(), 0x1234);
}

TEST(PacketTest, BuildingFailuresCarryTheirTexts)
{
    CTestMsg m;
    try {
        m.HCLPCreateMessage(1, 0x7777, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ADD_FAILURE();
    } catch (const CommLinkException& e) {
        EXPECT_EQ(e.GetMessage(), "Bad ptr argument passed to HCLPCreateMessage!");
    }
    // Starts as a non-null dummy that is not read through, so the null found after the refused
    // call shows that CreateNewMessage itself cleared it.
    std::uint8_t* packet = reinterpret_cast<std::uint8_t*>(&m);
    // The data of a packet has room for 65516 bytes at most.
    EXPECT_THROW(m.CreateNewMessage(0x7777, 0, 0, 0, 0, 0, 0, 0, 65517, &packet), CommLinkException);
    EXPECT_EQ(packet, nullptr);
    try {
        m.PrepMessageToTransmit(nullptr, nullptr);
        ADD_FAILURE();
    } catch (const CommLinkException& e) {
        EXPECT_EQ(e.GetMessage(), "Bad ptr arg passed to PrepMessageToTransmit!");
    }
    // Header in host order, zeroed data, one spare byte.
    m.CreateNewMessage(0x7777, 0x0010, 1, 2, 3, 4, 5, 6, 5, &packet);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet, m.GetPacket());
    EXPECT_EQ(packet[0], 2);
    EXPECT_EQ(ReadHost16(packet + 1), 24);
    EXPECT_EQ(m.GetFlags(), 0x0210);
    // The six words from offset 5 to 16 do not follow the argument order: the third argument comes
    // first, and the sixth stands before the fourth and fifth.
    const std::uint16_t fields[] = {3, 1, 2, 6, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ReadHost16(packet + 5 + 2 * i), fields[i]);
    EXPECT_EQ(packet[17], 0xFF);
    EXPECT_EQ(ReadHost16(packet + 20), 0x7777);
    // Covers offsets 22 to 28: five data bytes, the checksum byte at 27, still unset, and the
    // spare byte at 28, just past the packet.
    EXPECT_TRUE(std::all_of(packet + 22, packet + 29, [](std::uint8_t b) { return b == 0; }));
}

TEST(PacketTest, ConversionTurnsTheHeaderAndTheListedFieldsOnly)
{
    Bytes original(22 + 20 + 1);
    // Neighbouring bytes must differ or a swap would go unnoticed. Byte 1 is 48 and byte 2 is 85,
    // so after the conversion byte 1 has to be 85.
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Offsets count from the start of the data, 22 bytes into the packet: the field at 4 lies at
    // packet offset 26, the one at 8 at offset 30.
    const SHCLPConvertField fields[] = {{SHCLPConvertField::UInt16, 0},
                                        {SHCLPConvertField::Int16, 2},
                                        {SHCLPConvertField::UInt32, 4},
                                        {SHCLPConvertField::Int32, 8},
                                        {7, 12}};  // an unknown kind is skipped
    for (int direction : {HCLP_NET_TO_HOST, HCLP_HOST_TO_NET}) {
        SCOPED_TRACE(direction);
        Bytes p = original;
        CHCLPMsgBase::HCLPConvertMsg(p.data(), direction, fields);
        // The ten header words and the listed fields are turned round...
        for (std::size_t at : {1, 3, 5, 7, 9, 11, 13, 15, 18, 20, 22, 24}) {
            EXPECT_EQ(p[at], original[at + 1]);
            EXPECT_EQ(p[at + 1], original[at]);
        }
        for (std::size_t at : {26, 30})
            for (int k = 0; k < 4; ++k) EXPECT_EQ(p[at + k], original[at + 3 - k]);
        // ...bytes 0 and 17 and the unlisted data stay.
        EXPECT_EQ(p[0], original[0]);
        EXPECT_EQ(p[17], original[17]);
        for (std::size_t at = 34; at < p.size(); ++at) EXPECT_EQ(p[at], original[at]);
        // And back.
        CHCLPMsgBase::HCLPConvertMsg(p.data(), direction == 1 ? 2 : 1, fields);
        // Turning bytes round twice restores them, so the opposite direction must give back the
        // original exactly.
        EXPECT_EQ(p, original);
    }
    Bytes p = original;
    // The values next to the two valid directions, 1 and 2.
    for (int direction : {0, 3}) {
        try {
            CHCLPMsgBase::HCLPConvertMsg(p.data(), direction);
            ADD_FAILURE();
        } catch (const CommLinkException& e) {
            EXPECT_EQ(e.GetMessage(), "Unknown conversion type!");
        }
    }
    EXPECT_EQ(p, original);  // refused before anything turned
    try {
        CHCLPMsgBase::HCLPConvertMsg(nullptr, HCLP_NET_TO_HOST);
        ADD_FAILURE();
    } catch (const CommLinkException& e) {
        EXPECT_EQ(e.GetMessage(), "Bad ptr arg passed to HCLPConvertMsg!");
    }
}

TEST(PacketTest, AReceivedPacketIsCopiedAtItsExactSize)
{
    Bytes wire = Golden("ack");
    Bytes longer = wire;
    longer.insert(longer.end(), {0xAA, 0xBB});  // bytes of the next packet
    CHCLPAckResponseMsg ack(longer.data(), static_cast<std::uint32_t>(longer.size()));
    // 25 bytes were offered, but the length field says 19 + 4 = 23, so the two trailing bytes stay
    // out of the copy.
    EXPECT_EQ(ack.GetPacketLength(), 23u);
    EXPECT_EQ(ack.GetMsgSequenceId(), 0x1234);
    EXPECT_EQ(ack.GetSequenceId(), 0x1234);  // host order after the conversion
    EXPECT_EQ(ack.GetFlags(), 0x0208);
    // A length field claiming more than arrived, or less than a packet, is refused.
    for (std::uint16_t length : {20, 18, 0}) {
        SCOPED_TRACE(length);
        Bytes bad = wire;
        bad[1] = static_cast<std::uint8_t>(length >> 8);
        bad[2] = static_cast<std::uint8_t>(length);
        EXPECT_THROW(CHCLPAckResponseMsg(bad.data(), static_cast<std::uint32_t>(bad.size())), CommLinkException);
    }
    EXPECT_THROW(CHCLPAckResponseMsg(wire.data(), 22), CommLinkException);
    EXPECT_THROW(CHCLPAckResponseMsg(nullptr, 23), CommLinkException);
}

TEST(PacketTest, FlagAndSequenceAccessorsOnAPacketOnTheWire)
{
    CHCLPReqDevicesOnlineMsg m(10001, 1, 1, 1);
    // Without data the checksum follows the header directly, at offset 22.
    const std::uint8_t sum = m.GetPacket()[22];
    EXPECT_FALSE(m.IsAckRequired());
    m.SetAckRequired();
    EXPECT_TRUE(m.IsAckRequired());
    EXPECT_EQ(m.GetPacket()[4], 0x10);
    EXPECT_EQ(m.GetPacket()[22], sum);  // the checksum is not written again
    m.ClearAckRequired();
    EXPECT_FALSE(m.IsAckRequired());
    // Clearing the flag restores the old bytes, so the checksum left alone above matches the
    // packet again.
    EXPECT_EQ(PacketOf(m), Golden("req_devices_online_any", WireSequence(m)));
    // The sequence id as stored; with the flag the checksum follows it.
    m.SetSequenceId(0x0201, true);
    EXPECT_EQ(m.GetSequenceId(), 0x0201);
    // The id is read back from the packet in wire order, since SetSequenceId stores its value
    // unconverted and the two bytes depend on the host. The match also covers the checksum written
    // anew.
    EXPECT_EQ(PacketOf(m), Golden("req_devices_online_any", ReadBE16(m.GetPacket() + 18)));
    // After the release the accessors must answer with zero or false instead of reading through
    // the null packet pointer.
    m.FreePacket();
    EXPECT_EQ(m.GetPacket(), nullptr);
    EXPECT_EQ(m.GetPacketLength(), 0u);
    EXPECT_EQ(m.GetSequenceId(), 0);
    EXPECT_EQ(m.GetFlags(), 0);
    EXPECT_FALSE(m.IsAckRequired());
}

}  // namespace
