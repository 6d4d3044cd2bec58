// The device, system and network messages: each built message against its
// golden bytes, each received one through its accessors, the extended
// address rules and the refused packets.
#include "CommTestSupport.h"
#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPAuthenticationChallengeJITCMsg.h"
#include "comm/CHCLPAuthenticationChallengeMsg.h"
#include "comm/CHCLPAuthenticationResponseJITCMsg.h"
#include "comm/CHCLPAuthenticationResponseMsg.h"
#include "comm/CHCLPAuthenticationResultMsg.h"
#include "comm/CHCLPBlinkResponseMsg.h"
#include "comm/CHCLPCompletionCodeResponseMsg.h"
#include "comm/CHCLPDNSAddressResponseMsg.h"
#include "comm/CHCLPDateTimeResponseMsg.h"
#include "comm/CHCLPDeviceInfoEOTMsg.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPDiagsResponseMsg.h"
#include "comm/CHCLPDynamicDeviceResponseMsg.h"
#include "comm/CHCLPGoToStandByMsg.h"
#include "comm/CHCLPIPAddressListResponseMsg.h"
#include "comm/CHCLPIPAddressResponseMsg.h"
#include "comm/CHCLPNakResponseMsg.h"
#include "comm/CHCLPPassThruMsg.h"
#include "comm/CHCLPPingResponseMsg.h"
#include "comm/CHCLPReqDevicesOnlineEOTMsg.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPRequestDynamicDeviceMsg.h"
#include "comm/CHCLPRequestingPingMsg.h"
#include "comm/CHCLPRestartMasterMsg.h"
#include "comm/CHCLPSetIDModeResponseMsg.h"
#include "comm/CHCLPStandByRequestMsg.h"
#include "comm/CHCLPStandByResponseMsg.h"
#include "comm/CHCLPUpdateNotificationListMsg.h"
#include "comm/LocalHostAddress.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CommLink;
using CommTest::Bytes;
using CommTest::Golden;
using CommTest::PacketOf;
using CommTest::WireSequence;

// Builds a message through its receiving constructor, which gets a raw pointer and a 32-bit size.
// A packet that constructor refuses surfaces here as a CommLinkException, so the refusal rows
// below need only this call. The result is returned as a temporary and needs no copy.
template <class M>
M From(const Bytes& b)
{
    return M(b.data(), static_cast<std::uint32_t>(b.size()));
}

// The local address the device messages announce: 192.168.1.20, or none.
class ScopedLocalAddress {
public:
    // The flag is captured by value because the installed function is called long after this
    // constructor has returned. With false the function leaves the four bytes untouched and
    // reports failure, which is how the messages see a host without an address.
    explicit ScopedLocalAddress(bool present)
    {
        SetLocalAddressSource([present](std::uint8_t a[4]) {
            if (!present) return false;
            a[0] = 192, a[1] = 168, a[2] = 1, a[3] = 20;
            return true;
        });
    }
    // Clears the source, so the messages fall back to the system's address. It does not bring back
    // a source that was set earlier, so two of these objects should not overlap. Without it the
    // fixed address would leak into later tests.
    ~ScopedLocalAddress() { SetLocalAddressSource({}); }
};

// Counting bytes make every position distinct, so a digest that is shifted, reversed or cut cannot
// compare equal. The golden rows auth_response and auth_response_jitc spell out the same runs, 00
// to 0F and 00 to 1F.
const std::uint8_t kDigest16[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const std::uint8_t kDigest32[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Builds one message per row and compares the whole packet, header and checksum included, with the
// row of that name in the golden table.
TEST(MessagesTest, EveryBuiltMessageHasItsGoldenBytes)
{
    // Must be in place before any row is built: device_info_ipv4, ping_response and
    // request_dynamic_device carry the bytes C0 A8 01 14, which the constructors take from the
    // local address source.
    ScopedLocalAddress address(true);
    struct Row {
        const char* golden;
        // Returns the base class so that messages of different types fit one table. The message is
        // only constructed when the loop calls this, after the row's name has been put on the
        // trace.
        std::function<std::unique_ptr<CHCLPMsgBase>()> build;
    };
    const std::vector<Row> rows = {
        {"request_device_info", [] { return std::make_unique<CHCLPRequestDeviceInfoMsg>(10001, 1, 1, 5, 1); }},
        {"device_info_type3",
         [] {
             // Type 3 has no address, so the data is 30 fixed bytes, three lone zero bytes for the
             // empty texts, the type and a zero length: 35 bytes. With the 19 header bytes that
             // the length field also counts, this gives 54, the 0x36 of the golden row.
             return std::make_unique<CHCLPDeviceInfoResponseMsg>(10001, 1, 1, 1, 0x0123, 0x0456, "", "", "", 3, 0, 0, 0,
                                                                 "", 0, 1, 0, 1, 0);
         }},
        {"device_info_ipv4",
         [] {
             // The texts take 4 + 8 + 4 bytes with their zero bytes, and type, length and address
             // 6 more, so the data is 30 + 22 = 52 bytes and the length field 71, or 0x47. The 1
             // after the serial number asks for an acknowledgement, which turns flags 0x0202 into
             // 0x0212.
             return std::make_unique<CHCLPDeviceInfoResponseMsg>(10001, 1, 1, 1, 0x0123, 0x0456, "1.0", "Ravlin5",
                                                                 "ORV", 2, 5, 2, 1, "SN-1", 1, 1, 0, 1, 0);
         }},
        {"device_info_eot", [] { return std::make_unique<CHCLPDeviceInfoEOTMsg>(10001, 1, 0, 1, 1); }},
        {"req_devices_online_eot", [] { return std::make_unique<CHCLPReqDevicesOnlineEOTMsg>(10001, 1, 1); }},
        {"update_notification_list",
         [] { return std::make_unique<CHCLPUpdateNotificationListMsg>(0, 0, 0, 10001, 0, 1, 0x4001); }},
        {"requesting_ping", [] { return std::make_unique<CHCLPRequestingPingMsg>(10001, 1); }},
        {"ping_response", [] { return std::make_unique<CHCLPPingResponseMsg>(10001, 1, 1, 1, 2, 2); }},
        {"request_dynamic_device",
         [] { return std::make_unique<CHCLPRequestDynamicDeviceMsg>(32001, 0, 0, 32001, 2); }},
        {"dynamic_device_response", [] { return std::make_unique<CHCLPDynamicDeviceResponseMsg>(32001, 1); }},
        {"blink",
         [] {
             // The second data byte is 0x40 here although the second argument is 0: the last
             // argument sets that mark. The null text adds nothing, not even a zero byte, so the
             // data ends after the 12 fixed bytes.
             return std::make_unique<CHCLPBlinkResponseMsg>(50, 0, 3, 17, 2009, 14, 5, 9, 2, 0, nullptr, 0, 1, 1, 1);
         }},
        {"blink_text",
         [] {
             // Here 0x40 is passed in directly and the last argument is 0, giving the same second
             // byte as the row above. The spare value -2 goes out as FF FE, and the text follows
             // with its zero byte.
             return std::make_unique<CHCLPBlinkResponseMsg>(50, 0x40, 3, 17, 2009, 14, 5, 9, 2, -2, "03/17/09", 0, 1, 1,
                                                            0);
         }},
        {"standby_request", [] { return std::make_unique<CHCLPStandByRequestMsg>(10001, 1, 1, 1); }},
        {"go_to_standby", [] { return std::make_unique<CHCLPGoToStandByMsg>(5, 1, 10001, 0, 1, 3); }},
        {"completion_code", [] { return std::make_unique<CHCLPCompletionCodeResponseMsg>(0x0107, 1, 10001, 1, 1); }},
        {"restart_master", [] { return std::make_unique<CHCLPRestartMasterMsg>(0, 1, 10001, 1, 1, 1); }},
        {"pass_thru", [] { return std::make_unique<CHCLPPassThruMsg>(7, 10001, 1, 1, true, 0, 1, 1); }},
        {"auth_response", [] { return std::make_unique<CHCLPAuthenticationResponseMsg>(10001, 1, 1, kDigest16); }},
        {"auth_response_jitc",
         [] { return std::make_unique<CHCLPAuthenticationResponseJITCMsg>(10001, 1, 1, kDigest32); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        const std::unique_ptr<CHCLPMsgBase> m = row.build();
        // The sequence id differs from message to message, so it is read back from the built one
        // and put into the golden row. The checksum of the row is summed after that, so it follows
        // the id as well.
        EXPECT_EQ(PacketOf(*m), Golden(row.golden, WireSequence(*m)));
    }
}

// Runs the other way: golden bytes go into the receiving constructor and the accessors must give
// back the values the row was written from.
TEST(MessagesTest, EveryReceivedMessageReadsItsFields)
{
    struct Row {
        const char* golden;
        std::function<void(const Bytes&)> check;
    };
    // The ack and nak rows hold fixed sequence bytes in place of the seq token, so the id passed
    // in the loop below does not reach them: 12 34 reads as 0x1234, and 04 D2 as decimal 1234.
    const std::vector<Row> rows = {
        {"ack", [](const Bytes& b) { EXPECT_EQ(From<CHCLPAckResponseMsg>(b).GetMsgSequenceId(), 0x1234); }},
        {"nak", [](const Bytes& b) { EXPECT_EQ(From<CHCLPNakResponseMsg>(b).GetMsgSequenceId(), 1234); }},
        {"request_device_info",
         [](const Bytes& b) {
             const auto m = From<CHCLPRequestDeviceInfoMsg>(b);
             EXPECT_EQ(m.GetDevice(), 5);
             EXPECT_EQ(m.GetSystem(), 1);
         }},
        {"device_info_eot",
         [](const Bytes& b) {
             const auto m = From<CHCLPDeviceInfoEOTMsg>(b);
             EXPECT_EQ(m.GetDevice(), 10001);
             EXPECT_EQ(m.GetSystem(), 1);
         }},
        {"req_devices_online_any", [](const Bytes& b) { EXPECT_EQ(From<CHCLPReqDevicesOnlineMsg>(b).GetSystem(), 1); }},
        {"req_devices_online_eot",
         [](const Bytes& b) {
             const auto m = From<CHCLPReqDevicesOnlineEOTMsg>(b);
             // Kept as it arrived.
             EXPECT_EQ(PacketOf(m), b);
             // This packet has no data; its length 0x13 covers just the header part. The system
             // reads as 0, the value in its source address, although the packet is addressed to
             // system 1.
             std::uint16_t system = 0;
             EXPECT_TRUE(m.GetSystem(&system));
             EXPECT_EQ(system, 0);
         }},
        {"update_notification_list",
         [](const Bytes& b) {
             const auto m = From<CHCLPUpdateNotificationListMsg>(b);
             EXPECT_EQ(m.GetNotification(), 0x4001);
             EXPECT_EQ(m.GetDevice(), 0);
         }},
        {"requesting_ping",
         [](const Bytes& b) {
             const auto m = From<CHCLPRequestingPingMsg>(b);
             EXPECT_EQ(m.GetDevice(), 10001);
             EXPECT_EQ(m.GetSystem(), 1);
         }},
        {"ping_response",
         [](const Bytes& b) {
             // The data is laid out as device, system, two 16-bit ids, the address type at offset
             // 8 and its length at 9, which puts the address at offsets 10 to 13.
             const auto m = From<CHCLPPingResponseMsg>(b);
             EXPECT_EQ(m.GetDevice(), 10001);
             EXPECT_EQ(m.GetSystem(), 1);
             // The address stays as it arrived.
             EXPECT_EQ(Bytes(m.GetMsgData() + 10, m.GetMsgData() + 14), (Bytes{0xC0, 0xA8, 0x01, 0x14}));
         }},
        {"request_dynamic_device",
         [](const Bytes& b) {
             const auto m = From<CHCLPRequestDynamicDeviceMsg>(b);
             // Must hold the whole 32-byte request: device, type, length, and an address area of
             // 28 bytes, however few of them are in use.
             std::uint8_t data[32];
             ASSERT_TRUE(m.GetRequest(data));
             EXPECT_EQ(ReadHost16(data), 32001);
             EXPECT_EQ(data[2], 2);
             // GetRequest hands out the 16-bit device and the 32-bit IPv4 address in host order,
             // hence the ReadHost calls. The single bytes between them need no conversion.
             EXPECT_EQ(ReadHost32(data + 4), 0xC0A80114u);
         }},
        {"dynamic_device_response",
         [](const Bytes& b) {
             const auto m = From<CHCLPDynamicDeviceResponseMsg>(b);
             EXPECT_EQ(m.GetDevice(), 32001);
             EXPECT_EQ(m.GetSystem(), 1);
         }},
        {"blink_text",
         [](const Bytes& b) {
             const auto m = From<CHCLPBlinkResponseMsg>(b);
             EXPECT_EQ(m.GetInterval(), 50);
             // The spare field is signed: FF FE on the wire is -2, not 65534.
             EXPECT_EQ(m.GetSpare(), -2);
             std::uint8_t month, day, dow, hour, minute, second;
             std::uint16_t year;
             m.GetDate(&month, &day, &year, &dow);
             m.GetTime(&hour, &minute, &second);
             EXPECT_EQ(std::vector<int>({month, day, year, dow, hour, minute, second}),
                       std::vector<int>({3, 17, 2009, 2, 14, 5, 9}));
             EXPECT_EQ(m.GetSystem(), 1);
             EXPECT_EQ(m.GetDateText(), "03/17/09");
             // The second byte is 0x40. The extended block is announced by 0x20, as in the blink
             // packet of NetworkAnswersReadTheirTextsByTheRules.
             EXPECT_FALSE(m.IsExtended());
         }},
        {"standby_request",
         [](const Bytes& b) {
             const auto m = From<CHCLPStandByRequestMsg>(b);
             // Five bytes: device, system and a one-byte mode. The device is read with ReadHost16
             // because it comes out in host order.
             std::uint8_t info[5];
             ASSERT_TRUE(m.GetStandByInfo(info));
             EXPECT_EQ(ReadHost16(info), 10001);
             EXPECT_EQ(m.GetMode(), 1);
         }},
        {"standby_response",
         [](const Bytes& b) {
             std::uint16_t device = 0, system = 0;
             // Starts at 9 because the packet's mode is 0; a call that wrote nothing would
             // otherwise pass.
             std::uint8_t mode = 9;
             From<CHCLPStandByResponseMsg>(b).GetStandBy(&device, &system, &mode);
             EXPECT_EQ(std::vector<int>({device, system, mode}), std::vector<int>({10001, 1, 0}));
         }},
        {"go_to_standby",
         [](const Bytes& b) {
             const auto m = From<CHCLPGoToStandByMsg>(b);
             EXPECT_EQ(std::vector<int>({m.GetDevice(), m.GetSystem(), m.GetMode()}), std::vector<int>({5, 1, 3}));
         }},
        {"completion_code",
         [](const Bytes& b) {
             const auto m = From<CHCLPCompletionCodeResponseMsg>(b);
             // The data holds just the answered message id, 01 07, and the code 01. Device and
             // system read as 0, as in the packet's source address, while 10001/1 is its
             // destination.
             EXPECT_EQ(m.GetMessageIdAnswered(), 0x0107);
             EXPECT_EQ(m.GetCode(), 1);
             EXPECT_EQ(m.GetDevice(), 0);
             EXPECT_EQ(m.GetSystem(), 0);
         }},
        {"auth_challenge",
         [](const Bytes& b) {
             std::uint8_t challenge[4];
             ASSERT_TRUE(From<CHCLPAuthenticationChallengeMsg>(b).GetChallenge(challenge));
             EXPECT_EQ(Bytes(challenge, challenge + 4), (Bytes{0xA1, 0xB2, 0xC3, 0xD4}));
         }},
        {"auth_challenge_jitc",
         [](const Bytes& b) {
             std::uint8_t challenge[4];
             ASSERT_TRUE(From<CHCLPAuthenticationChallengeJITCMsg>(b).GetChallenge(challenge));
             EXPECT_EQ(Bytes(challenge, challenge + 4), (Bytes{1, 2, 3, 4}));
         }},
        {"auth_response",
         [](const Bytes& b) {
             // The data starts with the 16-bit flag 00 01 and the digest follows at offset 2, so
             // the 16 digest bytes make 18 bytes of data.
             const auto m = From<CHCLPAuthenticationResponseMsg>(b);
             std::uint8_t digest[16];
             ASSERT_TRUE(m.GetDigest(digest));
             EXPECT_EQ(m.GetResponseFlag(), 1);
             EXPECT_EQ(Bytes(digest, digest + 16), Bytes(kDigest16, kDigest16 + 16));
         }},
        {"auth_response_jitc",
         [](const Bytes& b) {
             std::uint8_t digest[32];
             ASSERT_TRUE(From<CHCLPAuthenticationResponseJITCMsg>(b).GetDigest(digest));
             EXPECT_EQ(Bytes(digest, digest + 32), Bytes(kDigest32, kDigest32 + 32));
         }},
        {"auth_result", [](const Bytes& b) { EXPECT_EQ(From<CHCLPAuthenticationResultMsg>(b).GetResultFlags(), 3); }},
        {"ip_address_list",
         [](const Bytes& b) {
             const auto m = From<CHCLPIPAddressListResponseMsg>(b);
             const SHCLPIPAddressListInfo info = m.GetInfo();
             EXPECT_EQ(std::vector<int>({info.value1, info.value2, info.status, info.value3}),
                       std::vector<int>({1, 2, 0xC2, 3}));
             // In 0xC2 the two top bits are both set, which gives the text "Connected", and bit 1
             // is set, which says that four texts follow rather than two.
             EXPECT_TRUE(m.HasMoreTexts());
             EXPECT_EQ(m.GetTexts(), (std::vector<std::string>{"a", "b", "c", "d"}));
             EXPECT_STREQ(m.GetStatusText(), "Connected");
         }},
        {"dns_address",
         [](const Bytes& b) {
             EXPECT_EQ(From<CHCLPDNSAddressResponseMsg>(b).GetAddresses(),
                       (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
         }},
        {"ip_address",
         [](const Bytes& b) {
             const auto m = From<CHCLPIPAddressResponseMsg>(b);
             EXPECT_TRUE(m.GetFlag());
             EXPECT_EQ(m.GetAddresses(), (std::vector<std::string>{"10.0.0.9"}));
         }},
        {"date_time",
         [](const Bytes& b) {
             const auto m = From<CHCLPDateTimeResponseMsg>(b);
             // The day of the week travels last, after the seconds (00 02 at the end of the row),
             // yet GetDate returns it as its fourth value together with the date.
             std::uint16_t d[4], t[3];
             m.GetDate(&d[0], &d[1], &d[2], &d[3]);
             m.GetTime(&t[0], &t[1], &t[2]);
             EXPECT_EQ(std::vector<int>({d[0], d[1], d[2], d[3], t[0], t[1], t[2]}),
                       std::vector<int>({3, 17, 2009, 2, 14, 5, 9}));
         }},
        {"set_id_mode",
         [](const Bytes& b) {
             const auto m = From<CHCLPSetIDModeResponseMsg>(b);
             EXPECT_EQ(m.GetFirst(), 1);
             EXPECT_EQ(m.GetSecond(), 2);
         }},
        {"diags",
         [](const Bytes& b) {
             const auto m = From<CHCLPDiagsResponseMsg>(b);
             EXPECT_EQ(m.GetFirst(), 10);
             EXPECT_EQ(m.GetSecond(), 11);
             EXPECT_EQ(m.GetText(), "ok");
             // The list starts with a character in it to show that AppendText adds to what is
             // there instead of replacing it, and that the text's zero byte is not added.
             std::vector<std::uint8_t> list = {'>'};
             m.AppendText(&list);
             EXPECT_EQ(list, (std::vector<std::uint8_t>{'>', 'o', 'k'}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        // The two bytes of this sequence id differ, so swapped bytes would not go unnoticed where
        // a check compares the whole packet.
        const Bytes b = Golden(row.golden, 0x0102);
        // Ends the test if a row gave no bytes, so that no check ever parses an empty buffer.
        ASSERT_FALSE(b.empty());
        // A refused packet becomes a failure of its own row and the loop goes on. An ASSERT inside
        // a check leaves just that lambda, so it does not stop the loop either.
        EXPECT_NO_THROW(row.check(b));
    }
}

// Fills the same record twice, so the second half also shows that values from the first packet do
// not survive.
TEST(MessagesTest, ReceivedDeviceInfoFillsItsRecord)
{
    SHCLPDeviceInfo info;
    From<CHCLPDeviceInfoResponseMsg>(Golden("device_info_ipv4")).GetDeviceInfo(&info);
    EXPECT_EQ(info.device, 10001);
    EXPECT_EQ(info.system, 1);
    EXPECT_EQ(info.flags, 5);
    EXPECT_EQ(info.objectId, 2);
    EXPECT_EQ(info.parentId, 1);
    EXPECT_EQ(info.manufacturerId, 1);
    EXPECT_EQ(info.deviceId, 0x0123);
    EXPECT_EQ(info.serialNumber, "SN-1");
    EXPECT_EQ(info.firmwareId, 0x0456);
    EXPECT_EQ(info.version, "1.0");
    EXPECT_EQ(info.deviceIdText, "Ravlin5");
    EXPECT_EQ(info.manufacturer, "ORV");
    EXPECT_EQ(info.extAddressType, 2);
    EXPECT_EQ(info.extAddressLength, 4);
    // An IPv4 address is one 32-bit value, in host order after the conversion.
    EXPECT_EQ(ReadHost32(info.extAddress), 0xC0A80114u);

    // A serial number of 16 characters has no zero byte; an address length
    // above 28 gives none.
    Bytes data = {0x27, 0x11, 0, 1, 0, 0, 0, 0, 0, 1, 0, 2};
    const std::string serial = "0123456789ABCDEF";
    // The 16 characters fill offsets 12 to 27 completely. The reader has to stop at the field's
    // width, or it would run on into the firmware id behind it.
    data.insert(data.end(), serial.begin(), serial.end());
    // Firmware id 3, the texts "v", "d" and "m", then address type 6 with a length of 29, one
    // above the limit.
    data.insert(data.end(), {0, 3, 'v', 0, 'd', 0, 'm', 0, 6, 29});
    // The 29 bytes are really present, so the packet is not refused for being short; the limit of
    // 28 alone is what drops the address.
    data.resize(data.size() + 29, 0xEE);
    From<CHCLPDeviceInfoResponseMsg>(CommTest::LayPacket(0x0097, data)).GetDeviceInfo(&info);
    EXPECT_EQ(info.serialNumber, serial);
    EXPECT_EQ(info.manufacturer, "m");
    EXPECT_EQ(info.extAddressType, 6);
    EXPECT_EQ(info.extAddressLength, 0);
    // The first packet left a non-zero byte here, so this holds only if the address is cleared and
    // not merely given length 0.
    EXPECT_EQ(info.extAddress[0], 0);
}

// Checks the address length that goes with each type, then what each message does when the local
// address is missing. The first part leaves out type 2, so it needs no local address.
TEST(MessagesTest, ExtendedAddressRules)
{
    struct Row {
        std::uint8_t type;
        std::size_t length;
        bool traced;
    };
    // Types 3 and 19 are known and carry no address. Types 7 and 0 also get length 0, but as
    // unknown types, which a device info reports in the trace.
    const std::vector<Row> rows = {{1, 6, false}, {4, 6, false},  {5, 6, false}, {6, 12, false},
                                   {3, 0, false}, {19, 0, false}, {7, 0, true},  {0, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        // A new trace file for each row keeps the text written for one type from counting for the
        // next.
        CommTest::ScopedTraceFile trace;
        CHCLPDeviceInfoResponseMsg info(1, 1, 1, 0, 0, 0, "", "", "", row.type, 0, 0, 0, "", 0, 1, 0, 0, 0);
        // 23 is the packet without data: 1 protocol byte, 2 length bytes, 19 header bytes and the
        // checksum. 35 is the data with empty texts and no address. Type 6 thus gives 23 + 35 + 12
        // = 70.
        ASSERT_EQ(info.GetPacketLength(), 23u + 35u + row.length);
        const std::uint8_t* data = info.GetMsgData();
        // Offset 33 follows from 30 fixed bytes and three empty texts of one zero byte each;
        // longer texts would move it.
        EXPECT_EQ(data[33], row.type);
        EXPECT_EQ(data[34], row.length);
        EXPECT_EQ(trace.Holds("CHCLPDeviceInfoResponseMsg()-Unknown Extended Address Type!\n\r\n"), row.traced);
        // A ping response takes the same lengths, an unknown type silently.
        if (row.type == 1) continue;
        // Type 1 is left out above because this constructor throws for it, as checked further
        // down.
        CHCLPPingResponseMsg ping(1, 1, 1, 0, 0, row.type);
        EXPECT_EQ(ping.GetMsgData()[9], row.length);
        // Unlike a device info, a ping response has a fixed size: 10 bytes of fields and a 28-byte
        // address area, whatever length offset 9 states.
        EXPECT_EQ(ping.GetPacketLength(), 23u + 38u);
    }
    // A device info without a local address: a trace and four zero bytes.
    ScopedLocalAddress none(false);
    {
        CommTest::ScopedTraceFile trace;
        CHCLPDeviceInfoResponseMsg info(1, 1, 1, 0, 0, 0, "", "", "", 2, 0, 0, 0, "", 0, 1, 0, 0, 0);
        // Type 2 and length 4 are still written without an address, so the packet keeps its layout
        // and just the address itself is zero.
        EXPECT_EQ(Bytes(info.GetMsgData() + 33, info.GetMsgData() + 39), (Bytes{2, 4, 0, 0, 0, 0}));
        EXPECT_TRUE(trace.Holds("CHCLPDeviceInfoResponseMsg()-gethostbyname failed!\n"));
    }
    // A ping response cannot be built without it, nor for a Neuron id; a
    // dynamic-device request leaves it zero.
    try {
        CHCLPPingResponseMsg ping(1, 1, 1, 0, 0, 2);
        // Reached only if the constructor did not throw; without it a message that was wrongly
        // built would pass unnoticed.
        ADD_FAILURE();
    } catch (const CommLinkException& e) {
        EXPECT_EQ(e.GetMessage(), "CHCLPPingResponseMsg - gethostbyname failed!");
    }
    // The local address is still missing here, yet the text names the address type: type 1 is
    // refused for what it is.
    try {
        CHCLPPingResponseMsg ping(1, 1, 1, 0, 0, 1);
        ADD_FAILURE();
    } catch (const CommLinkException& e) {
        EXPECT_EQ(e.GetMessage(), "CHCLPPingResponseMsg - NeuronID extended address type is not support yet!");
    }
    // The data starts with the device, so the type is at offset 2, the length at 3 and the address
    // at 4 to 7.
    CHCLPRequestDynamicDeviceMsg request(32001, 0, 0, 32001, 2);
    EXPECT_EQ(Bytes(request.GetMsgData() + 2, request.GetMsgData() + 8), (Bytes{2, 4, 0, 0, 0, 0}));
    // A received Neuron-id ping response is taken.
    Bytes data(38, 0);
    // Type 1 with its 6 address bytes, inside the full 38 bytes. Only building such a message is
    // refused, not receiving it.
    data[8] = 1, data[9] = 6;
    EXPECT_NO_THROW(From<CHCLPPingResponseMsg>(CommTest::LayPacket(0x0581, data)));
}

TEST(MessagesTest, NetworkAnswersReadTheirTextsByTheRules)
{
    // The status text from bits 7-6.
    const std::vector<std::pair<std::uint8_t, const char*>> statuses = {{0x00, "Looking Up URL..."},
                                                                        {0x41, "Attempting Connection..."},
                                                                        {0x80, "Waiting for Valid Connection..."},
                                                                        {0xC0, "Connected"}};
    for (const auto& [status, text] : statuses) {
        SCOPED_TRACE(text);
        // The data is two 16-bit values, the status byte, one more 16-bit value and then the
        // texts. Status 0x41 shifted right by six is 1, so its lowest bit has no influence on the
        // status text.
        const auto m =
            From<CHCLPIPAddressListResponseMsg>(CommTest::LayPacket(0x0206, {0, 0, 0, 0, status, 0, 0, 'x', 0, 0}));
        EXPECT_STREQ(m.GetStatusText(), text);
        // Bit 1 is clear in all four statuses, so exactly two texts are read, and an empty one is
        // kept as a text.
        EXPECT_EQ(m.GetTexts(), (std::vector<std::string>{"x", ""}));
    }
    // The DNS answer: each further text only while the one before it was
    // followed by a non-empty one.
    struct Row {
        Bytes data;
        std::vector<std::string> texts;
    };
    // Five texts stop at the fourth. In a, empty, c the empty text ends the list and c is not
    // read. The first text is taken even when empty, so empty, b gives both. No data at all gives
    // one empty text and is not refused.
    const std::vector<Row> rows = {
        {{'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0}, {"a", "b", "c", "d"}},
        {{'a', 0, 0, 'c', 0}, {"a"}},
        {{0, 'b', 0}, {"", "b"}},
        {{'a', 0}, {"a"}},
        {{}, {""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.texts.size());
        EXPECT_EQ(From<CHCLPDNSAddressResponseMsg>(CommTest::LayPacket(0x020B, row.data)).GetAddresses(), row.texts);
        // The IP answer has the same text rules behind a leading flag byte, so each row is used
        // again with a zero in front. For the row without data the packet consists of the flag
        // alone.
        Bytes withFlag = {0};
        withFlag.insert(withFlag.end(), row.data.begin(), row.data.end());
        const auto ip = From<CHCLPIPAddressResponseMsg>(CommTest::LayPacket(0x020E, withFlag));
        EXPECT_FALSE(ip.GetFlag());
        EXPECT_EQ(ip.GetAddresses(), row.texts);
    }
    // A blink's extended block.
    Bytes blink = {50, 0x20, 3, 17, 0x07, 0xD9, 14, 5, 9, 2, 0, 0, 'd', 0, 9, 9, 1, 2, 3, 4, 5, 6, 'x', 0, 'y', 'z', 0};
    const auto m = From<CHCLPBlinkResponseMsg>(CommTest::LayPacket(0x0502, blink));
    std::uint8_t six[6];
    std::string first, second;
    // The date text "d" ends at offset 13. The two bytes of value 9 behind it are passed over, the
    // six bytes are at 16 to 21, and the two texts follow.
    ASSERT_TRUE(m.GetExtended(six, &first, &second));
    EXPECT_EQ(Bytes(six, six + 6), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(first, "x");
    EXPECT_EQ(second, "yz");
}

// Each packet must be refused while it is being constructed, before an accessor could read past
// its data.
TEST(MessagesTest, PacketsTooShortForTheirFieldsAreRefused)
{
    struct Row {
        const char* what;
        std::uint16_t id;
        Bytes data;
        std::function<void(const Bytes&)> parse;
    };
    // A type cannot be passed as an argument, so std::type_identity carries it. The lambda that
    // comes back constructs the message and drops it, since only the exception matters.
    const auto parser = [](auto tag) {
        using M = typename decltype(tag)::type;
        return [](const Bytes& b) { From<M>(b); };
    };
    // Most fixed-size rows are one byte short of what the fields need, such as 29 of 30 bytes or
    // 17 of 18. The others break a variable part: a last text without its zero byte, or an
    // extended block with 3 of its bytes. In the address list, status 2 asks for four texts and
    // the fourth has no end.
    const std::vector<Row> rows = {
        {"request device info", 0x0017, {0, 1, 0}, parser(std::type_identity<CHCLPRequestDeviceInfoMsg>())},
        {"device info fixed part", 0x0097, Bytes(29, 0), parser(std::type_identity<CHCLPDeviceInfoResponseMsg>())},
        {"device info text without end", 0x0097,
         [] {
             // The lambda is called on the spot to make the row's data: the fixed part, two
             // complete texts and a third that runs into the end of the packet.
             Bytes d(30, 0);
             d.insert(d.end(), {'v', 0, 'd', 0, 'm'});
             return d;
         }(),
         parser(std::type_identity<CHCLPDeviceInfoResponseMsg>())},
        {"device info address past the end", 0x0097,
         [] {
             // Three empty texts, then type 6 announcing 12 address bytes of which 3 are there.
             Bytes d(30, 0);
             d.insert(d.end(), {0, 0, 0, 6, 12, 1, 2, 3});
             return d;
         }(),
         parser(std::type_identity<CHCLPDeviceInfoResponseMsg>())},
        {"device info IPv4 of 2 bytes", 0x0097,
         [] {
             // Both announced bytes are present here. The packet is refused because an IPv4
             // address has four bytes, while an overlong address of type 6 is merely dropped in
             // ReceivedDeviceInfoFillsItsRecord.
             Bytes d(30, 0);
             d.insert(d.end(), {0, 0, 0, 2, 2, 1, 2});
             return d;
         }(),
         parser(std::type_identity<CHCLPDeviceInfoResponseMsg>())},
        {"update notification list", 0x0107, Bytes(7, 0), parser(std::type_identity<CHCLPUpdateNotificationListMsg>())},
        {"ping response", 0x0581, Bytes(7, 0), parser(std::type_identity<CHCLPPingResponseMsg>())},
        {"request dynamic device", 0x0583, Bytes(31, 0), parser(std::type_identity<CHCLPRequestDynamicDeviceMsg>())},
        {"blink", 0x0502, Bytes(11, 0), parser(std::type_identity<CHCLPBlinkResponseMsg>())},
        {"blink date text without end",
         0x0502,
         {50, 0, 3, 17, 7, 0xD9, 1, 2, 3, 4, 0, 0, 'a', 'b'},
         parser(std::type_identity<CHCLPBlinkResponseMsg>())},
        {"blink extended block cut",
         0x0502,
         {50, 0x20, 3, 17, 7, 0xD9, 1, 2, 3, 4, 0, 0, 'a', 0, 1, 2, 3},
         parser(std::type_identity<CHCLPBlinkResponseMsg>())},
        {"standby request", 0x00A2, Bytes(4, 0), parser(std::type_identity<CHCLPStandByRequestMsg>())},
        {"standby response", 0x0022, Bytes(4, 0), parser(std::type_identity<CHCLPStandByResponseMsg>())},
        {"completion code", 0x0213, Bytes(2, 0), parser(std::type_identity<CHCLPCompletionCodeResponseMsg>())},
        {"challenge", 0x0701, Bytes(3, 0), parser(std::type_identity<CHCLPAuthenticationChallengeMsg>())},
        {"response", 0x0702, Bytes(17, 0), parser(std::type_identity<CHCLPAuthenticationResponseMsg>())},
        {"result", 0x0703, Bytes(1, 0), parser(std::type_identity<CHCLPAuthenticationResultMsg>())},
        {"address list texts",
         0x0206,
         {0, 0, 0, 0, 2, 0, 0, 'a', 0, 'b', 0, 'c', 0, 'd'},
         parser(std::type_identity<CHCLPIPAddressListResponseMsg>())},
        {"dns text without end", 0x020B, {'a', 0, 'b'}, parser(std::type_identity<CHCLPDNSAddressResponseMsg>())},
        {"date time", 0x0211, Bytes(13, 0), parser(std::type_identity<CHCLPDateTimeResponseMsg>())},
        {"set id mode", 0x0282, Bytes(3, 0), parser(std::type_identity<CHCLPSetIDModeResponseMsg>())},
        {"diags text without end", 0x0101, {0, 1, 0, 2, 'x'}, parser(std::type_identity<CHCLPDiagsResponseMsg>())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Only a CommLinkException counts; any other exception type fails the row.
        EXPECT_THROW(row.parse(CommTest::LayPacket(row.id, row.data)), CommLinkException);
    }
}

TEST(LocalHostAddressTest, TheSystemsSourceGivesNoLoopbackAddress)
{
    // Starts as the loopback address, so a call that reports success without writing an address
    // fails the check below.
    std::uint8_t address[4] = {127, 0, 0, 1};
    // A machine without a usable interface may report false, and that is accepted.
    if (GetInterfaceAddress(address)) {
        EXPECT_NE(address[0], 127);
    }
    // Without a source of its own the messages take the system's.
    SetLocalAddressSource({});
    std::uint8_t viaDefault[4] = {};
    // Both calls must agree on whether an address was found, which ties the default source to
    // GetInterfaceAddress.
    EXPECT_EQ(GetLocalHostAddress(viaDefault), GetInterfaceAddress(address));
}

}  // namespace
