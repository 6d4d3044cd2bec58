// Fuzz entry of the channel, level, string and command messages and the
// counts, sizes, status and custom events a device reports: the
// constructor from a received packet of every class over the input (and
// over a copy whose length field fits the input), with every accessor read.
// A packet is refused with CommLinkException or read within its bytes; the
// entry returns nonzero when an accepted message's texts or characters claim
// more bytes than its data holds.
//
// The communication tests drive the entry over its seeds and mutations;
// LLVMFuzzerTestOneInput exists only in the libFuzzer build.
#include "comm/CHCLPChannelStatusMsg.h"
#include "comm/CHCLPCustomEventMsg.h"
#include "comm/CHCLPDeviceCountMsg.h"
#include "comm/CHCLPLevelValueMsg.h"
#include "comm/CHCLPStatusResponseMsg.h"
#include "comm/CHCLPStringMsg.h"
#include "fuzz/HCLPFuzzTouch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace HCLPDeviceMessageFuzz {

using namespace CommLink;
using HCLPFuzzTouch::g_sink;
using HCLPFuzzTouch::Touch;

template <class Message, class Read>
void Try(const std::uint8_t* data, std::size_t size, bool* bad, Read read)
{
    try {
        Message m(data, static_cast<std::uint32_t>(size));
        if (m.GetPacketLength() > size || !m.GetPacket()) *bad = true;
        g_sink = g_sink + m.GetDevice() + m.GetSystem();
        read(m);
    } catch (const CommLinkException&) {
    }
}

template <class Message>
void TryString(const std::uint8_t* data, std::size_t size, bool* bad)
{
    Try<Message>(data, size, bad, [bad](auto& m) {
        const std::string text = m.GetText();
        if (9 + text.size() > m.GetMsgDataLength()) *bad = true;
        Touch(text);
        const std::vector<std::uint8_t> bytes = m.GetBytes();
        Touch(bytes.data(), bytes.size());
    });
}

inline void ParseAll(const std::uint8_t* data, std::size_t size, bool* bad)
{
    auto channel = [](auto& m) { g_sink = g_sink + m.GetChannel() + m.IsOn() + m.GetPort(); };
    Try<CHCLPOutputChannelStatusMsgToDevice>(data, size, bad, channel);
    Try<CHCLPOutputChannelStatusMsgToMaster>(data, size, bad, channel);
    Try<CHCLPInputChannelStatusMsg>(data, size, bad, channel);
    Try<CHCLPFeedbackChannelMsg>(data, size, bad, channel);
    auto level = [](auto& m) {
        Touch(m.GetValueText());
        g_sink = g_sink + m.GetLevel() + m.GetValueType();
    };
    Try<CHCLPLevelValueMsgToDevice>(data, size, bad, level);
    Try<CHCLPLevelValueMsgToMaster>(data, size, bad, level);
    TryString<CHCLPStringMsgToDevice>(data, size, bad);
    TryString<CHCLPCommandMsgToDevice>(data, size, bad);
    TryString<CHCLPStringMsgToMaster>(data, size, bad);
    TryString<CHCLPCommandMsgToMaster>(data, size, bad);
    Try<CHCLPPortCountMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetCount(); });
    Try<CHCLPOutputChannelCountMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetCount(); });
    Try<CHCLPLevelCountMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetCount(); });
    Try<CHCLPStringSizeResponseMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetWidth() + m.GetSize(); });
    Try<CHCLPCommandSizeResponseMsg>(data, size, bad, [](auto& m) { g_sink = g_sink + m.GetWidth() + m.GetSize(); });
    Try<CHCLPLevelSizeResponseMsg>(data, size, bad, [bad](auto& m) {
        const std::vector<std::uint8_t> types = m.GetTypes();
        if (9 + types.size() > m.GetMsgDataLength()) *bad = true;
        Touch(m.GetTypesText());
    });
    Try<CHCLPStatusResponseMsg>(data, size, bad, [bad](auto& m) {
        if (11 + m.GetText().size() > m.GetMsgDataLength()) *bad = true;
        Touch(m.GetText());
        g_sink = g_sink + m.GetStatusCode();
    });
    Try<CHCLPCustomEventMsg>(data, size, bad, [bad](auto& m) {
        if (27 + m.GetText().size() > m.GetMsgDataLength()) *bad = true;
        Touch(m.GetText());
        for (int i = 0; i < 3; ++i) g_sink = g_sink + m.GetWord(i) + m.GetValue(i);
    });
}

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    bool bad = false;
    ParseAll(data, size, &bad);
    if (size >= 23 && size <= 0xFFFF + 4) {
        std::vector<std::uint8_t> fitted(data, data + size);
        fitted[1] = static_cast<std::uint8_t>((size - 4) >> 8);
        fitted[2] = static_cast<std::uint8_t>(size - 4);
        ParseAll(fitted.data(), fitted.size(), &bad);
    }
    return bad ? 1 : 0;
}

}  // namespace HCLPDeviceMessageFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (HCLPDeviceMessageFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif
