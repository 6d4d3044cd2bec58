// The channel, level, string and command messages and the counts a device
// reports: built ones against the packet layout, received ones through
// their accessors, refused packets, and the device data handler's rows.
#include "CommTestSupport.h"
#include "comm/CHCLPChannelStatusMsg.h"
#include "comm/CHCLPCustomEventMsg.h"
#include "comm/CHCLPDeviceCountMsg.h"
#include "comm/CHCLPDeviceDataHandler.h"
#include "comm/CHCLPLevelValueMsg.h"
#include "comm/CHCLPStatusResponseMsg.h"
#include "comm/CHCLPStringMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace CommLink;
using CommTest::Bytes;
using CommTest::LayPacket;

Bytes PacketBytes(const CHCLPMsgBase& message)
{
    return Bytes(message.GetPacket(), message.GetPacket() + message.GetPacketLength());
}

Bytes DataOf(const CHCLPMsgBase& message)
{
    const Bytes packet = PacketBytes(message);
    return Bytes(packet.begin() + 22, packet.end() - 1);
}

std::uint16_t Word(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]); }

// The address block 7/1/3 (device, port, system) in network order.
const Bytes kAddress = {0x00, 0x07, 0x00, 0x01, 0x00, 0x03};

Bytes WithAddress(const Bytes& rest)
{
    Bytes data = kAddress;
    data.insert(data.end(), rest.begin(), rest.end());
    return data;
}

TEST(ChannelMessages, IdFollowsTheOnSwitchAndTheToAddressIsWrittenTwice)
{
    struct Row {
        const char* name;
        Bytes packet;
        std::uint16_t id;
    };
    const std::vector<Row> rows = {
        {"to device on", PacketBytes(CHCLPOutputChannelStatusMsgToDevice(7, 1, 3, 9, 2, 4, 5, true)), 0x0006},
        {"to device off", PacketBytes(CHCLPOutputChannelStatusMsgToDevice(7, 1, 3, 9, 2, 4, 5, false)), 0x0007},
        {"to master on", PacketBytes(CHCLPOutputChannelStatusMsgToMaster(7, 1, 3, 9, 2, 4, 5, true)), 0x0086},
        {"to master off", PacketBytes(CHCLPOutputChannelStatusMsgToMaster(7, 1, 3, 9, 2, 4, 5, false)), 0x0087},
        {"input on", PacketBytes(CHCLPInputChannelStatusMsg(7, 1, 3, 9, 2, 4, 5, true)), 0x0084},
        {"input off", PacketBytes(CHCLPInputChannelStatusMsg(7, 1, 3, 9, 2, 4, 5, false)), 0x0085},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes& p = row.packet;
        ASSERT_EQ(p.size(), 23u + 8u);
        EXPECT_EQ(Word(p, 20), row.id);
        // Destination system 3, device 7, port 1; source system 4, device 9, port 2.
        EXPECT_EQ(Word(p, 5), 3);
        EXPECT_EQ(Word(p, 7), 7);
        EXPECT_EQ(Word(p, 9), 1);
        EXPECT_EQ(Word(p, 11), 4);
        EXPECT_EQ(Word(p, 13), 9);
        EXPECT_EQ(Word(p, 15), 2);
        EXPECT_EQ(Bytes(p.begin() + 22, p.begin() + 30), WithAddress({0x00, 0x05}));
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i + 1 < p.size(); ++i) sum = static_cast<std::uint8_t>(sum + p[i]);
        EXPECT_EQ(p.back(), sum);
    }
}

TEST(ChannelMessages, AReceivedOneReportsWhichOfItsTwoIdsArrived)
{
    const CHCLPFeedbackChannelMsg off(LayPacket(0x0019, WithAddress({0x01, 0x2C})).data(), 31);
    EXPECT_FALSE(off.IsOn());
    EXPECT_EQ(off.GetChannel(), 300);
    EXPECT_EQ(off.GetDevice(), 7);
    EXPECT_EQ(off.GetPort(), 1);
    EXPECT_EQ(off.GetSystem(), 3);
    const Bytes on = LayPacket(0x0018, WithAddress({0x00, 0x01}));
    EXPECT_TRUE(CHCLPFeedbackChannelMsg(on.data(), static_cast<std::uint32_t>(on.size())).IsOn());
    const Bytes shortOne = LayPacket(0x0018, kAddress);
    EXPECT_THROW(CHCLPFeedbackChannelMsg(shortOne.data(), static_cast<std::uint32_t>(shortOne.size())),
                 CommLinkException);
}

TEST(LevelMessages, EachTypeTakesItsTextAndGivesItBack)
{
    struct Row {
        std::uint8_t type;
        const char* text;
        bool toMaster;
        Bytes value;       // the value bytes on the wire (8 bytes after the type)
        std::uint8_t sentType;
        std::string readBack;
    };
    const std::vector<Row> rows = {
        {0x10, "255", false, {0xFF, 0, 0, 0, 0, 0, 0, 0}, 0x10, "255"},
        {0x11, "-1", false, {0xFF, 0, 0, 0, 0, 0, 0, 0}, 0x11, "-1"},
        {0x20, "65535", false, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, 0x20, "65535"},
        {0x21, "-2", false, {0xFF, 0xFE, 0, 0, 0, 0, 0, 0}, 0x21, "-2"},
        {0x41, "-100000", false, {0xFF, 0xFE, 0x79, 0x60, 0, 0, 0, 0}, 0x41, "-100000"},
        {0x40, "4000000000", true, {0xEE, 0x6B, 0x28, 0x00, 0, 0, 0, 0}, 0x40, "4000000000"},
        {0x40, "70000", false, {0x00, 0x01, 0x11, 0x70, 0, 0, 0, 0}, 0x40, "70000"},
        // 12.5 is 0x41480000 in IEEE single precision.
        {0x4F, "12.5", false, {0x41, 0x48, 0x00, 0x00, 0, 0, 0, 0}, 0x4F, "12.500000"},
        {0x4F, "0", false, {0, 0, 0, 0, 0, 0, 0, 0}, 0x4F, "0.000000e+00"},
        // 10,000,000 is 0x4B189680.
        {0x4F, "10000000", true, {0x4B, 0x18, 0x96, 0x80, 0, 0, 0, 0}, 0x4F, "1.000000e+07"},
        {0x8F, "3.25", false, {0, 0, 0, 0, 0, 0, 0, 0}, 0x8F, "No Conversion for Double Precision"},
        {0x55, "12", false, {0, 0, 0, 0, 0, 0, 0, 0}, 0x40, "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " type " + std::to_string(row.type));
        Bytes packet;
        if (row.toMaster)
            packet = PacketBytes(CHCLPLevelValueMsgToMaster(7, 1, 3, 9, 2, 4, 12, row.type, row.text));
        else
            packet = PacketBytes(CHCLPLevelValueMsgToDevice(7, 1, 3, 9, 2, 4, 12, row.type, row.text));
        ASSERT_EQ(packet.size(), 23u + 17u);
        const Bytes data(packet.begin() + 22, packet.end() - 1);
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), WithAddress({0x00, 0x0C}));
        EXPECT_EQ(data[8], row.sentType);
        EXPECT_EQ(Bytes(data.begin() + 9, data.end()), row.value);
        // Read back from the wire through the other direction's class.
        const std::uint32_t size = static_cast<std::uint32_t>(packet.size());
        if (row.toMaster)
            EXPECT_EQ(CHCLPLevelValueMsgToMaster(packet.data(), size).GetValueText(), row.readBack);
        else
            EXPECT_EQ(CHCLPLevelValueMsgToDevice(packet.data(), size).GetValueText(), row.readBack);
    }
}

TEST(LevelMessages, ReceivedTypesOutsideTheTableAndShortValues)
{
    const Bytes odd = LayPacket(0x008A, WithAddress({0x00, 0x02, 0x33, 0x01}));
    const CHCLPLevelValueMsgToMaster message(odd.data(), static_cast<std::uint32_t>(odd.size()));
    EXPECT_EQ(message.GetValueText(), "Undefined Type for Level Value-[0x033]");
    EXPECT_EQ(message.GetLevel(), 2);
    // A LONG whose four bytes are not all there is refused.
    const Bytes cut = LayPacket(0x008A, WithAddress({0x00, 0x02, 0x41, 0x01, 0x02}));
    EXPECT_THROW(CHCLPLevelValueMsgToMaster(cut.data(), static_cast<std::uint32_t>(cut.size())), CommLinkException);
    const Bytes flt = LayPacket(0x000A, WithAddress({0x00, 0x02, 0x4F, 0xBF, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(CHCLPLevelValueMsgToDevice(flt.data(), static_cast<std::uint32_t>(flt.size())).GetValueText(),
              "-1.500000");
}

TEST(StringMessages, WidthsLengthsAndTheTrailingZeroOfTheByteForm)
{
    const std::uint8_t ab[] = {0x41, 0x42};
    struct Row {
        const char* name;
        Bytes packet;
        std::uint16_t id;
        std::uint16_t flags;
        std::size_t dataLength;
    };
    const std::vector<Row> rows = {
        {"string to device, bytes", PacketBytes(CHCLPStringMsgToDevice(7, 1, 3, 9, 1, 4, ab, 2)), 0x000B, 0x0201, 12},
        {"string to device, text", PacketBytes(CHCLPStringMsgToDevice(7, 1, 3, 9, 1, 4, "AB")), 0x000B, 0x0201, 11},
        {"command to device, bytes", PacketBytes(CHCLPCommandMsgToDevice(7, 1, 3, 9, 1, 4, ab, 2)), 0x000C, 0x0200,
         11},
        {"string to master, text", PacketBytes(CHCLPStringMsgToMaster(7, 1, 3, 9, 1, 4, "AB")), 0x008B, 0x0200, 11},
        {"command to master, bytes", PacketBytes(CHCLPCommandMsgToMaster(7, 1, 3, 9, 1, 4, ab, 2)), 0x008C, 0x0200,
         11},
        {"no text", PacketBytes(CHCLPStringMsgToMaster(7, 1, 3, 9, 1, 4, static_cast<const char*>(nullptr))), 0x008B,
         0x0200, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes& p = row.packet;
        EXPECT_EQ(Word(p, 20), row.id);
        EXPECT_EQ(Word(p, 3), row.flags);
        ASSERT_EQ(p.size(), 23 + row.dataLength);
        const Bytes data(p.begin() + 22, p.end() - 1);
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 6), kAddress);
        EXPECT_EQ(data[6], 1);
        const std::uint16_t length = Word(data, 7);
        EXPECT_EQ(length, row.dataLength == 10 ? 0 : 2);
        if (length) EXPECT_EQ(Bytes(data.begin() + 9, data.begin() + 11), Bytes({0x41, 0x42}));
        if (row.dataLength == 12) EXPECT_EQ(data[11], 0);
    }
}

TEST(StringMessages, ReceivedTextsOfBothWidthsAndLengthsPastThePacketAreRefused)
{
    const Bytes narrow = LayPacket(0x008B, WithAddress({0x01, 0x00, 0x03, 'a', 'b', 'c'}));
    const CHCLPStringMsgToMaster text(narrow.data(), static_cast<std::uint32_t>(narrow.size()));
    EXPECT_EQ(text.GetText(), "abc");
    EXPECT_EQ(text.GetBytes(), Bytes({'a', 'b', 'c'}));
    const Bytes wide = LayPacket(0x008B, WithAddress({0x02, 0x00, 0x02, 0, 'h', 0, 'i'}));
    const CHCLPStringMsgToMaster wideText(wide.data(), static_cast<std::uint32_t>(wide.size()));
    EXPECT_EQ(wideText.GetBytes(), Bytes({0, 'h', 0, 'i'}));
    EXPECT_EQ(wideText.GetText().size(), 4u);
    for (const Bytes& bad : {LayPacket(0x008B, WithAddress({0x01, 0x00, 0x04, 'a', 'b', 'c'})),
                             LayPacket(0x000B, WithAddress({0x02, 0x00, 0x02, 0, 'h', 0})),
                             LayPacket(0x000B, WithAddress({0x01, 0x00}))}) {
        EXPECT_THROW(CHCLPStringMsgToDevice(bad.data(), static_cast<std::uint32_t>(bad.size())), CommLinkException);
    }
}

TEST(DeviceReports, CountsSizesStatusAndCustomEvents)
{
    // Built counts come from the address given and go to 0/0/0.
    const Bytes ports = PacketBytes(CHCLPPortCountMsg(7, 3, 4));
    EXPECT_EQ(Word(ports, 20), 0x0090);
    EXPECT_EQ(Word(ports, 13), 7);
    EXPECT_EQ(Word(ports, 15), 1);
    EXPECT_EQ(Word(ports, 7), 0);
    EXPECT_EQ(DataOf(CHCLPPortCountMsg(7, 3, 4)), Bytes({0, 7, 0, 3, 0, 4}));
    EXPECT_EQ(DataOf(CHCLPLevelCountMsg(7, 1, 3, 8)), WithAddress({0, 8}));
    EXPECT_EQ(DataOf(CHCLPOutputChannelCountMsg(7, 1, 3, 255)), WithAddress({0, 255}));
    EXPECT_EQ(DataOf(CHCLPStringSizeResponseMsg(7, 1, 3, 2, 300)), WithAddress({2, 0x01, 0x2C}));
    const Bytes commandSize = PacketBytes(CHCLPCommandSizeResponseMsg(7, 1, 3, 1, 80));
    const CHCLPCommandSizeResponseMsg parsedSize(commandSize.data(), static_cast<std::uint32_t>(commandSize.size()));
    EXPECT_EQ(parsedSize.GetWidth(), 1);
    EXPECT_EQ(parsedSize.GetSize(), 80);

    const Bytes levelSize = LayPacket(0x0095, WithAddress({0, 4, 3, 0x10, 0x4F, 0x99}));
    const CHCLPLevelSizeResponseMsg types(levelSize.data(), static_cast<std::uint32_t>(levelSize.size()));
    EXPECT_EQ(types.GetLevel(), 4);
    EXPECT_EQ(types.GetTypesText(), "Supported Types=BYTE,FLOAT,Unknown");
    const Bytes tooMany = LayPacket(0x0095, WithAddress({0, 4, 4, 0x10}));
    EXPECT_THROW(CHCLPLevelSizeResponseMsg(tooMany.data(), static_cast<std::uint32_t>(tooMany.size())),
                 CommLinkException);

    const Bytes status = LayPacket(0x0096, WithAddress({0x01, 0x02, 0xEE, 0x00, 0x02, 'O', 'K'}));
    const CHCLPStatusResponseMsg parsedStatus(status.data(), static_cast<std::uint32_t>(status.size()));
    EXPECT_EQ(parsedStatus.GetStatusCode(), 0x0102);
    EXPECT_EQ(parsedStatus.GetText(), "OK");
    const Bytes longStatus = LayPacket(0x0096, WithAddress({0x01, 0x02, 0xEE, 0x00, 0x09, 'O', 'K'}));
    EXPECT_THROW(CHCLPStatusResponseMsg(longStatus.data(), static_cast<std::uint32_t>(longStatus.size())),
                 CommLinkException);

    Bytes event = WithAddress({0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 0, 1, 0, 0x80, 0, 0, 0, 0x55, 0, 3, 'e', 'v', 't'});
    const Bytes eventPacket = LayPacket(0x008D, event);
    const CHCLPCustomEventMsg parsedEvent(eventPacket.data(), static_cast<std::uint32_t>(eventPacket.size()));
    EXPECT_EQ(parsedEvent.GetWord(0), 1);
    EXPECT_EQ(parsedEvent.GetWord(2), 3);
    EXPECT_EQ(parsedEvent.GetValue(0), 4u);
    EXPECT_EQ(parsedEvent.GetValue(1), 256u);
    EXPECT_EQ(parsedEvent.GetValue(2), 0x80000000u);
    EXPECT_EQ(parsedEvent.GetText(), "evt");
}

// Records which operation each packet reached.
class RecordingDeviceHandler : public CHCLPDeviceDataHandler {
public:
    std::vector<std::string> calls;
    void OnStringToMaster(CHCLPStringMsgToMaster* m) override { calls.push_back("string-to-master " + m->GetText()); }
    void OnStringToDevice(CHCLPStringMsgToDevice* m) override { calls.push_back("string-to-device " + m->GetText()); }
    void OnCommandToMaster(CHCLPCommandMsgToMaster*) override { calls.push_back("command-to-master"); }
    void OnCommandToDevice(CHCLPCommandMsgToDevice*) override { calls.push_back("command-to-device"); }
    void OnOutputChannelStatusToDevice(CHCLPOutputChannelStatusMsgToDevice* m) override
    {
        calls.push_back(std::string("output-to-device ") + (m->IsOn() ? "on " : "off ") +
                        std::to_string(m->GetMessageId()));
    }
    void OnOutputChannelStatusToMaster(CHCLPOutputChannelStatusMsgToMaster* m) override
    {
        calls.push_back(std::string("output-to-master ") + (m->IsOn() ? "on" : "off"));
    }
    void OnLevelValueToMaster(CHCLPLevelValueMsgToMaster* m) override
    {
        calls.push_back("level-to-master " + m->GetValueText());
    }
    void OnLevelValueToDevice(CHCLPLevelValueMsgToDevice*) override { calls.push_back("level-to-device"); }
    void OnInputChannelStatus(CHCLPInputChannelStatusMsg* m) override
    {
        calls.push_back(std::string("input ") + (m->IsOn() ? "on" : "off"));
    }
    void OnFeedbackChannel(CHCLPFeedbackChannelMsg* m) override
    {
        calls.push_back(std::string("feedback ") + (m->IsOn() ? "on" : "off"));
    }
    void OnOutputChannelCount(CHCLPOutputChannelCountMsg*) override { calls.push_back("output-count"); }
    void OnReserved() override { calls.push_back("reserved"); }
    void OnStatusResponse(CHCLPStatusResponseMsg*) override { calls.push_back("status"); }
    void OnPortCount(CHCLPPortCountMsg*) override { calls.push_back("port-count"); }
    void OnLevelCount(CHCLPLevelCountMsg*) override { calls.push_back("level-count"); }
    void OnStringSizeResponse(CHCLPStringSizeResponseMsg*) override { calls.push_back("string-size"); }
    void OnCommandSizeResponse(CHCLPCommandSizeResponseMsg*) override { calls.push_back("command-size"); }
    void OnLevelSizeResponse(CHCLPLevelSizeResponseMsg*) override { calls.push_back("level-size"); }
    void OnCustomEvent(CHCLPCustomEventMsg*) override { calls.push_back("custom"); }
};

TEST(DeviceDataHandler, EachCommandReachesItsOperationAndOthersPassBy)
{
    CommTest::ScopedTraceFile trace;
    struct Row {
        std::uint16_t id;
        Bytes data;
        std::string call;  // empty: no call
    };
    const Bytes channel = WithAddress({0, 5});
    const std::vector<Row> rows = {
        {0x008B, WithAddress({1, 0, 2, 'h', 'i'}), "string-to-master hi"},
        {0x000B, WithAddress({1, 0, 1, 'x'}), "string-to-device x"},
        {0x008C, WithAddress({1, 0, 0}), "command-to-master"},
        {0x000C, WithAddress({1, 0, 0}), "command-to-device"},
        {0x0006, channel, "output-to-device on 6"},
        {0x0007, channel, "output-to-device off 7"},
        {0x0086, channel, "output-to-master on"},
        {0x0087, channel, "output-to-master off"},
        {0x008A, WithAddress({0, 1, 0x10, 42}), "level-to-master 42"},
        {0x000A, WithAddress({0, 1, 0x10, 42}), "level-to-device"},
        {0x0084, channel, "input on"},
        {0x0085, channel, "input off"},
        {0x0091, channel, "output-count"},
        {0x0018, channel, "feedback on"},
        {0x0019, channel, "feedback off"},
        {0x0096, WithAddress({0, 0, 0, 0, 0}), "status"},
        {0x0090, {0, 7, 0, 3, 0, 1}, "port-count"},
        {0x0092, channel, "level-count"},
        {0x0093, WithAddress({1, 0, 9}), "string-size"},
        {0x0094, WithAddress({1, 0, 9}), "command-size"},
        {0x0095, WithAddress({0, 1, 0}), "level-size"},
        {0x008D, WithAddress(Bytes(21, 0)), "custom"},
        {0x0016, channel, ""},
        {0x0089, channel, ""},
        {0x0097, channel, ""},
        // A malformed one is traced and reaches nobody.
        {0x008B, WithAddress({1, 0, 9, 'h'}), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        RecordingDeviceHandler handler;
        const Bytes packet = LayPacket(row.id, row.data);
        handler.OnHandleData(packet.data(), static_cast<std::uint32_t>(packet.size()), nullptr);
        if (row.call.empty())
            EXPECT_TRUE(handler.calls.empty());
        else
            EXPECT_EQ(handler.calls, std::vector<std::string>{row.call});
    }
    EXPECT_TRUE(trace.Holds("text runs past the packet"));
}

}  // namespace
