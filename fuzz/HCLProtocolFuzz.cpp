// Fuzz target for the protocol object: the input is a received byte stream,
// handed over in chunks whose sizes come from the input itself, to one
// protocol object with a keyed session cipher (so that secure wrappers are
// opened) and to one without, each with every typed handler attached, a
// plain handler and an error handler; now and then the transport closes
// midway. Every read of a handler stays within what its message holds
// (ASan watches), and the entry returns nonzero when a dispatched packet is
// not a whole packet with a right sum, when an error has an unknown kind,
// or when the receive buffer holds more than the largest packet the framing
// accepts (or anything after a close).
//
// HCLProtocolFuzz::RunInput is also driven by the communication tests over
// the seeds and mutations of them, without libFuzzer;
// LLVMFuzzerTestOneInput exists only in the libFuzzer build.
#include "comm/CHCLPConfigDataHandler.h"
#include "comm/CHCLPConnectDataHandler.h"
#include "comm/CHCLPDiagnosticDataHandler.h"
#include "comm/CHCLPFileTransferDataHandler.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CHCLPSecurityDataHandler.h"
#include "comm/CHCLProtocol.h"

#include "fuzz/HCLPFuzzTouch.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace HCLProtocolFuzz {

using namespace CommLink;

using HCLPFuzzTouch::g_sink;
using HCLPFuzzTouch::Touch;

struct CConnect : CHCLPConnectDataHandler {
    void OnBlinkResponse(CHCLPBlinkResponseMsg* m) override { Touch(m->GetDateText()); }
    void OnRequestingPing(CHCLPRequestingPingMsg* m) override { g_sink = g_sink + m->GetDevice(); }
    void OnNakResponse(CHCLPNakResponseMsg* m) override { g_sink = g_sink + m->GetMsgSequenceId(); }
    void OnAckResponse(CHCLPAckResponseMsg* m) override { g_sink = g_sink + m->GetMsgSequenceId(); }
    void OnDynamicDeviceResponse(CHCLPDynamicDeviceResponseMsg* m) override { g_sink = g_sink + m->GetSystem(); }
    void OnStandByResponse(CHCLPStandByResponseMsg* m) override
    {
        std::uint16_t a, b;
        std::uint8_t c;
        m->GetStandBy(&a, &b, &c);
        g_sink = g_sink + a + b + c;
    }
    void OnStandByRequestMsg(CHCLPStandByRequestMsg* m) override { g_sink = g_sink + m->GetMode(); }
};

struct CConfig : CHCLPConfigDataHandler {
    void OnRequestDeviceInfo(CHCLPRequestDeviceInfoMsg* m) override { g_sink = g_sink + m->GetDevice(); }
    void OnDeviceInfo(CHCLPDeviceInfoResponseMsg* m) override
    {
        SHCLPDeviceInfo info;
        m->GetDeviceInfo(&info);
        Touch(info.manufacturer + info.version + info.deviceIdText + info.serialNumber);
        Touch(info.extAddress, info.extAddressLength);
    }
    void OnDeviceInfoEOT(CHCLPDeviceInfoEOTMsg* m) override { g_sink = g_sink + m->GetSystem(); }
    void OnDateTimeResponse(CHCLPDateTimeResponseMsg* m) override
    {
        std::uint16_t a, b, c, d;
        m->GetDate(&a, &b, &c, &d);
        g_sink = g_sink + a + b + c + d;
    }
    void OnCompletionCode(CHCLPCompletionCodeResponseMsg* m) override { g_sink = g_sink + m->GetCode(); }
    void OnIPAddressListResponse(CHCLPIPAddressListResponseMsg* m) override
    {
        for (const std::string& t : m->GetTexts()) Touch(t);
    }
    void OnDNSAddressResponse(CHCLPDNSAddressResponseMsg* m) override
    {
        for (const std::string& t : m->GetAddresses()) Touch(t);
    }
    void OnIPAddressResponse(CHCLPIPAddressResponseMsg* m) override
    {
        for (const std::string& t : m->GetAddresses()) Touch(t);
    }
    void OnSetIDModeResponse(CHCLPSetIDModeResponseMsg* m) override { g_sink = g_sink + m->GetFirst(); }
};

struct CDiagnostic : CHCLPDiagnosticDataHandler {
    void OnDiagsResponse(CHCLPDiagsResponseMsg* m) override { Touch(m->GetText()); }
    void OnReqDevicesOnlineEOT(CHCLPReqDevicesOnlineEOTMsg* m) override
    {
        std::uint16_t system = 0;
        m->GetSystem(&system);
        g_sink = g_sink + system;
    }
};

struct CSecurity : CHCLPSecurityDataHandler {
    void OnAuthenticationChallenge(CHCLPAuthenticationChallengeMsg* m) override
    {
        std::uint8_t c[4];
        if (m->GetChallenge(c)) Touch(c, 4);
    }
    void OnAuthenticationResult(CHCLPAuthenticationResultMsg* m) override { g_sink = g_sink + m->GetResultFlags(); }
    void OnAuthenticationChallengeJITC(CHCLPAuthenticationChallengeJITCMsg* m) override
    {
        std::uint8_t c[4];
        if (m->GetChallenge(c)) Touch(c, 4);
    }
};

// Each slot reads the fixed part its pair has (the data block its bytes).
struct CFileTransfer : CHCLPFileTransferDataHandler {
    void OnFunction1(const std::uint8_t* d) override { Touch(d, 2); }
    void OnFunction6(const std::uint8_t* d) override { Touch(d, 2); }
    void OnFunction3(const std::uint8_t* d, std::uint16_t /*sequenceId*/) override { Touch(d, 2u + ReadHost16(d)); }
    void OnFunction256Type2(const std::uint8_t* d) override { Touch(d, 2); }
    void OnFunction257Type1(const std::uint8_t* d) override { Touch(d, 8); }
    void OnFunction257Type2(const std::uint8_t* d) override { Touch(d, 10); }
    void OnFunction257Type3to5(const std::uint8_t* d) override { Touch(d, 8); }
    void OnFunction258Type1(const std::uint8_t* d) override { Touch(d, 8); }
    void OnFunction258Type2(const std::uint8_t* d) override { Touch(d, 10); }
    void OnFunction258Type3to5(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d + 8)); }
    void OnFunction259Type1(const std::uint8_t* d) override { Touch(d, 6); }
    void OnFunction259Type2(const std::uint8_t* d) override { Touch(d, 8); }
    void OnFunction259Type3to5(const std::uint8_t* d) override { Touch(d, 6); }
    void OnFunction260Type1(const std::uint8_t* d) override { Touch(d, 2); }
    void OnFunction260Type3to5(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d + 2)); }
    void OnFunction261Type1(const std::uint8_t* d) override { Touch(d, 8); }
    void OnFunction261Type3to5(const std::uint8_t* d) override { Touch(d, 8); }
    void OnFunction262Type1(const std::uint8_t* d) override { Touch(d, 4); }
    void OnFunction262Type3to5(const std::uint8_t* d) override { Touch(d, 4); }
    void OnDirFunction256(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d + 2)); }
    void OnDirectoryHeader(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d + 16)); }
    void OnDirectoryEntry(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d + 19)); }
    void OnDirFunction259(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d)); }
    void OnDirFunction260(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d)); }
    void OnDirFunction261(const std::uint8_t* d) override { Touch(CHCLPFileTransferMsg::NameField(d)); }
};

// Every packet offered must be whole: a plain packet of its length field's
// size, at least a header and a sum, with a right sum.
struct CWhole : CDataHandlerBase {
    bool bad = false;
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override
    {
        if (context || !packet || length < 23 || packet[0] != 2 || HCLPPacketSize(packet) != length ||
            !CHCLProtocol::VerifyChecksum(packet))
            bad = true;
        else
            Touch(packet, length);
    }
};

struct CErrors : CErrorHandlerBase {
    bool bad = false;
    void OnError(int kind, std::int32_t, const char* text) override
    {
        if (kind < 1 || kind > 4 || !text) bad = true;
    }
};

struct SReceiver {
    CHCLProtocol protocol;
    CConnect connect;
    CConfig config;
    CDiagnostic diagnostic;
    CSecurity security;
    CFileTransfer fileTransfer;
    CWhole whole;
    CErrors errors;
    SReceiver()
    {
        for (CDataHandlerBase* h :
             std::vector<CDataHandlerBase*>{&connect, &config, &diagnostic, &security, &fileTransfer, &whole})
            protocol.AddDataHandler(h);
        protocol.AddErrorHandler(&errors);
    }
};

// A small generator seeded from the input, for the chunk sizes.
struct SChunks {
    std::uint64_t state;
    explicit SChunks(const std::uint8_t* data, std::size_t size) : state(1469598103934665603ull)
    {
        for (std::size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 1099511628211ull;
    }
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 32);
    }
};

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kChallenge[4] = {1, 2, 3, 4};
    SReceiver keyed, plain;
    keyed.protocol.SetEncryptionKey("admin", "secret", kChallenge);
    SChunks chunks(data, size);
    const std::uint32_t mode = chunks.Next() % 4;
    const std::uint32_t closeAt = chunks.Next() % 64;
    bool bad = false;
    std::size_t at = 0;
    for (std::uint32_t chunk = 0; at < size; ++chunk) {
        const std::uint32_t most = mode == 0 ? 1 : mode == 1 ? 16 : mode == 2 ? 700 : 5000;
        const std::size_t n = std::min<std::size_t>(size - at, 1 + chunks.Next() % most);
        for (SReceiver* r : {&keyed, &plain}) {
            r->protocol.OnReceivedData(data + at, static_cast<std::uint32_t>(n));
            if (r->protocol.GetBufferedByteCount() >= CHCLProtocol::kPacketSizeLimit) bad = true;
            if (chunk == closeAt) {
                r->protocol.OnTransportError(chunk % 2 ? -11005 : 0);
                if (r->protocol.GetBufferedByteCount() != 0) bad = true;
            }
        }
        at += n;
    }
    for (SReceiver* r : {&keyed, &plain})
        if (r->whole.bad || r->errors.bad) bad = true;
    return bad ? 1 : 0;
}

}  // namespace HCLProtocolFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (HCLProtocolFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif
