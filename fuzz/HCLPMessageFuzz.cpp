// Fuzz target for the controller-protocol messages: the constructor from a
// received packet of every message class over the input, and over a copy
// whose length field is set to the input's size, with every accessor read.
// A packet is either refused with CommLinkException or read within its
// bytes (ASan watches the reads). The entry returns nonzero when an accepted
// message claims more bytes than it was given.
//
// HCLPMessageFuzz::RunInput is also driven by the communication tests over
// the golden packets and mutations of them, without libFuzzer;
// LLVMFuzzerTestOneInput exists only in the libFuzzer build.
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
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CHCLPGoToStandByMsg.h"
#include "comm/CHCLPIPAddressListResponseMsg.h"
#include "comm/CHCLPIPAddressResponseMsg.h"
#include "comm/CHCLPNakResponseMsg.h"
#include "comm/CHCLPPingResponseMsg.h"
#include "comm/CHCLPReqDevicesOnlineEOTMsg.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPRequestDynamicDeviceMsg.h"
#include "comm/CHCLPRequestingPingMsg.h"
#include "comm/CHCLPSetIDModeResponseMsg.h"
#include "comm/CHCLPStandByRequestMsg.h"
#include "comm/CHCLPStandByResponseMsg.h"
#include "comm/CHCLPUpdateNotificationListMsg.h"

#include "fuzz/HCLPFuzzTouch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace HCLPMessageFuzz {

using namespace CommLink;

using HCLPFuzzTouch::g_sink;
using HCLPFuzzTouch::Touch;

// Builds Message from the bytes; false when that refused them, or when the
// message claims more bytes than it was given.
template <class Message, class Read>
bool Try(const std::uint8_t* data, std::size_t size, bool* bad, Read read)
{
    // Construction and the accessor callback share one try block, so a CommLinkException from
    // either counts as a refusal. Any other exception type passes through ParseAll and RunInput to
    // the caller.
    try {
        Message m(data, static_cast<std::uint32_t>(size));
        // 23 bytes is a packet with no data: 22 of header and one checksum byte. *bad is only ever
        // set here, never cleared, so one failing class marks the whole input however the later
        // ones turn out.
        if (m.GetPacketLength() > size || m.GetPacketLength() < 23 || !m.GetPacket()) *bad = true;
        // Reads the full length the message claims, even when the check above has just found it
        // too long, so an overlong claim can also show up as a bad read under ASan.
        Touch(m.GetPacket(), m.GetPacketLength());
        read(m);
        return true;
    } catch (const CommLinkException&) {
        // A refusal is an expected outcome and leaves *bad alone; random input mostly ends here.
        return false;
    }
}

// Hands the same bytes to each class in turn, whatever message id they carry, so a parser also
// meets packets meant for another one. The results of Try are ignored: the verdict travels through
// bad alone. Accessor values are added to the volatile g_sink, which keeps the compiler from
// dropping the reads as unused. A new message class needs its own Try call here, with a callback
// that reads all its accessors.
inline void ParseAll(const std::uint8_t* data, std::size_t size, bool* bad)
{
    Try<CHCLPAckResponseMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetMsgSequenceId(); });
    Try<CHCLPNakResponseMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetMsgSequenceId(); });
    Try<CHCLPRequestDeviceInfoMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetDevice() + m.GetSystem(); });
    Try<CHCLPDeviceInfoResponseMsg>(data, size, bad, [](auto& m) {
        SHCLPDeviceInfo info;
        m.GetDeviceInfo(&info);
        Touch(info.serialNumber);
        Touch(info.version);
        Touch(info.deviceIdText);
        Touch(info.manufacturer);
        // The length comes from the message and is used as reported, with no bound applied here.
        Touch(info.extAddress, info.extAddressLength);
    });
    Try<CHCLPDeviceInfoEOTMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetDevice() + m.GetSystem(); });
    Try<CHCLPReqDevicesOnlineMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetSystem(); });
    Try<CHCLPReqDevicesOnlineEOTMsg>(data, size, bad, [](auto& m) {
        // Starts at zero so that the sum below is defined even if the call stores nothing.
        std::uint16_t system = 0;
        m.GetSystem(&system);
        g_sink = g_sink + system;
    });
    Try<CHCLPUpdateNotificationListMsg>(data, size, bad, [](auto& m) {
        g_sink = g_sink + m.GetDevice() + m.GetPort() + m.GetSystem() + m.GetNotification();
    });
    Try<CHCLPRequestingPingMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetDevice() + m.GetSystem(); });
    Try<CHCLPPingResponseMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetDevice() + m.GetSystem(); });
    Try<CHCLPRequestDynamicDeviceMsg>(data, size, bad, [](auto& m) {
        std::uint8_t request[CHCLPRequestDynamicDeviceMsg::kDataSize];
        // The buffer has no initial value, so it is read only when the getter reports that it
        // filled it. The challenge, digest and stand-by callbacks below follow the same rule.
        if (m.GetRequest(request)) Touch(request, sizeof request);
    });
    Try<CHCLPDynamicDeviceResponseMsg>(data, size, bad,
                                       [](auto& m) { g_sink = g_sink + m.GetDevice() + m.GetSystem(); });
    Try<CHCLPBlinkResponseMsg>(data, size, bad, [](auto& m) {
        std::uint8_t a, b, c, d;
        // GetDate has to store the year for every accepted message, because it is added to the
        // sink below without a test.
        std::uint16_t year;
        m.GetDate(&a, &b, &year, &c);
        m.GetTime(&a, &b, &d);
        Touch(m.GetDateText());
        std::uint8_t six[6];
        std::string first, second;
        if (m.GetExtended(six, &first, &second)) Touch(first + second);
        g_sink = g_sink + m.GetInterval() + m.GetSystem() + static_cast<std::uint16_t>(m.GetSpare()) + year;
    });
    Try<CHCLPStandByRequestMsg>(data, size, bad, [](auto& m) {
        std::uint8_t info[CHCLPStandByRequestMsg::kDataSize];
        if (m.GetStandByInfo(info)) Touch(info, sizeof info);
        g_sink = g_sink + m.GetMode();
    });
    Try<CHCLPStandByResponseMsg>(data, size, bad, [](auto& m) {
        std::uint16_t device, system;
        std::uint8_t mode;
        m.GetStandBy(&device, &system, &mode);
        g_sink = g_sink + device + system + mode;
    });
    Try<CHCLPGoToStandByMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetDevice() + m.GetMode(); });
    Try<CHCLPCompletionCodeResponseMsg>(data, size, bad, [](auto& m) {
        g_sink = g_sink + m.GetMessageIdAnswered() + m.GetCode() + m.GetDevice() + m.GetSystem();
    });
    Try<CHCLPAuthenticationChallengeMsg>(data, size, bad, [](auto& m) {
        std::uint8_t challenge[4];
        if (m.GetChallenge(challenge)) Touch(challenge, 4);
    });
    Try<CHCLPAuthenticationChallengeJITCMsg>(data, size, bad, [](auto& m) {
        std::uint8_t challenge[4];
        if (m.GetChallenge(challenge)) Touch(challenge, 4);
    });
    Try<CHCLPAuthenticationResponseMsg>(data, size, bad, [](auto& m) {
        std::uint8_t digest[16];
        if (m.GetDigest(digest)) Touch(digest, sizeof digest);
    });
    Try<CHCLPAuthenticationResponseJITCMsg>(data, size, bad, [](auto& m) {
        // Twice the size of the digest in the callback above; the array must be as large as what
        // this class's GetDigest copies out.
        std::uint8_t digest[32];
        if (m.GetDigest(digest)) Touch(digest, sizeof digest);
    });
    Try<CHCLPAuthenticationResultMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetResultFlags(); });
    Try<CHCLPIPAddressListResponseMsg>(data, size, bad, [](auto& m) {
        const SHCLPIPAddressListInfo info = m.GetInfo();
        g_sink = g_sink + info.value1 + info.value2 + info.status + info.value3 + m.HasMoreTexts();
        for (const std::string& t : m.GetTexts()) Touch(t);
        Touch(std::string(m.GetStatusText()));
    });
    Try<CHCLPDNSAddressResponseMsg>(data, size, bad, [](auto& m) {
        for (const std::string& t : m.GetAddresses()) Touch(t);
    });
    Try<CHCLPIPAddressResponseMsg>(data, size, bad, [](auto& m) {
        for (const std::string& t : m.GetAddresses()) Touch(t);
        g_sink = g_sink + m.GetFlag();
    });
    Try<CHCLPDateTimeResponseMsg>(data, size, bad, [](auto& m) {
        // Four date words followed by three time words. Touch covers all 14 bytes, so both getters
        // must store each of their outputs.
        std::uint16_t w[7];
        m.GetDate(&w[0], &w[1], &w[2], &w[3]);
        m.GetTime(&w[4], &w[5], &w[6]);
        Touch(w, sizeof w);
    });
    Try<CHCLPSetIDModeResponseMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetFirst() + m.GetSecond(); });
    Try<CHCLPDiagsResponseMsg>(data, size, bad, [](auto& m) {
        // AppendText adds to the list it is given; starting from an empty one means that only this
        // message's bytes are touched.
        std::vector<std::uint8_t> list;
        m.AppendText(&list);
        Touch(list.data(), list.size());
        g_sink = g_sink + m.GetFirst() + m.GetSecond();
    });
    // Captures bad because this callback makes a length check of its own. The room is an unsigned
    // difference, so it relies on the constructor refusing data shorter than kFunctionDataAt;
    // otherwise it would wrap to a huge value.
    Try<CHCLPFileTransferMsg>(data, size, bad, [bad](auto& m) {
        // The data block's bytes and every fixed part lie within the packet.
        const std::uint32_t room = m.GetMsgDataLength() - CHCLPFileTransferMsg::kFunctionDataAt;
        // In this case the data opens with a 16-bit count, followed by that many bytes. With a
        // room of 10, a count of 8 just fits (2 + 8 = 10), while 9 needs 11 and sets *bad.
        if (m.GetFunction() == 3 && m.GetFileType() != 0) {
            const std::uint32_t count = ReadHost16(m.GetData());
            if (2 + count > room) *bad = true;
            Touch(m.GetData(), 2 + count);
        } else {
            // No count is read for the other functions, so everything up to the end of the message
            // data is touched.
            Touch(m.GetData(), room);
        }
        // Tried for any function with enough room, whether or not its data holds a name: the aim
        // is the bounds of NameField, not the meaning of the text.
        if (room >= CHCLPFileTransferMsg::kNameSize) Touch(CHCLPFileTransferMsg::NameField(m.GetData()));
    });
}

// Returns 0 when every class refuses the input, and 1 only when an accepted message broke a length
// check in either pass.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    bool bad = false;
    ParseAll(data, size, &bad);
    // The same bytes with a length field that fits them, so that the
    // classes' own checks are reached.
    if (size >= 23 && size <= 0xFFFF + 4) {
        // The input is const, so the change is made in a copy. Only the two length bytes differ;
        // the checksum byte stays as it came.
        std::vector<std::uint8_t> fitted(data, data + size);
        // The length field, high byte first, leaves out four bytes of the packet. An input of 300
        // bytes gets 296, stored as 0x01 and 0x28. The size limits above keep the value within 16
        // bits and the packet at its minimum or more.
        fitted[1] = static_cast<std::uint8_t>((size - 4) >> 8);
        fitted[2] = static_cast<std::uint8_t>(size - 4);
        ParseAll(fitted.data(), fitted.size(), &bad);
    }
    return bad ? 1 : 0;
}

}  // namespace HCLPMessageFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // libFuzzer records a crash, not a nonzero return, as a finding, so the verdict is turned into
    // an abort.
    if (HCLPMessageFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif
