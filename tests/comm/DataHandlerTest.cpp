// The handler interfaces: every command of each table reaches its
// operation with its message, other commands pass silently, failures become
// one trace line, and file-transfer messages are routed by (function, file type).
#include "CommTestSupport.h"
#include "comm/CHCLPConfigDataHandler.h"
#include "comm/CHCLPConnectDataHandler.h"
#include "comm/CHCLPDiagnosticDataHandler.h"
#include "comm/CHCLPFileTransferDataHandler.h"
#include "comm/CHCLPSecurityDataHandler.h"
#include "comm/CHCLProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace CommLink;
using CommTest::Bytes;
using CommTest::Golden;

// What one operation received: its name, the message's id and packet size.
struct SCall {
    std::string operation;
    std::uint16_t messageId;
    std::uint32_t size;
    bool operator==(const SCall&) const = default;
};
using Calls = std::vector<SCall>;

#define RECORD(op, Msg)                                                                                                \
    void op(Msg* m) override { calls->push_back({#op, m->GetMessageId(), m->GetPacketLength()}); }

struct CConnect : CHCLPConnectDataHandler {
    explicit CConnect(Calls* c) : calls(c) {}
    Calls* calls;
    RECORD(OnBlinkResponse, CHCLPBlinkResponseMsg)
    RECORD(OnRequestingPing, CHCLPRequestingPingMsg)
    RECORD(OnNakResponse, CHCLPNakResponseMsg)
    RECORD(OnAckResponse, CHCLPAckResponseMsg)
    RECORD(OnDynamicDeviceResponse, CHCLPDynamicDeviceResponseMsg)
    RECORD(OnStandByResponse, CHCLPStandByResponseMsg)
    RECORD(OnStandByRequestMsg, CHCLPStandByRequestMsg)
};

struct CConfig : CHCLPConfigDataHandler {
    explicit CConfig(Calls* c) : calls(c) {}
    Calls* calls;
    RECORD(OnRequestDeviceInfo, CHCLPRequestDeviceInfoMsg)
    RECORD(OnDeviceInfo, CHCLPDeviceInfoResponseMsg)
    RECORD(OnDeviceInfoEOT, CHCLPDeviceInfoEOTMsg)
    RECORD(OnDateTimeResponse, CHCLPDateTimeResponseMsg)
    RECORD(OnCompletionCode, CHCLPCompletionCodeResponseMsg)
    RECORD(OnIPAddressListResponse, CHCLPIPAddressListResponseMsg)
    RECORD(OnDNSAddressResponse, CHCLPDNSAddressResponseMsg)
    RECORD(OnIPAddressResponse, CHCLPIPAddressResponseMsg)
    RECORD(OnSetIDModeResponse, CHCLPSetIDModeResponseMsg)
};

struct CDiagnostic : CHCLPDiagnosticDataHandler {
    explicit CDiagnostic(Calls* c) : calls(c) {}
    Calls* calls;
    RECORD(OnDiagsResponse, CHCLPDiagsResponseMsg)
    RECORD(OnReqDevicesOnlineEOT, CHCLPReqDevicesOnlineEOTMsg)
};

struct CSecurity : CHCLPSecurityDataHandler {
    explicit CSecurity(Calls* c) : calls(c) {}
    Calls* calls;
    RECORD(OnAuthenticationChallenge, CHCLPAuthenticationChallengeMsg)
    RECORD(OnAuthenticationResult, CHCLPAuthenticationResultMsg)
    RECORD(OnAuthenticationChallengeJITC, CHCLPAuthenticationChallengeJITCMsg)
};

#undef RECORD

// The file-transfer slots: the operation's name, and the first data byte
// and sequence id where the slot receives them.
struct SSlot {
    std::string operation;
    int firstByte = -1;
    int sequenceId = -1;
    bool operator==(const SSlot&) const = default;
};

struct CFileTransfer : CHCLPFileTransferDataHandler {
    std::vector<SSlot> slots;
#define SLOT_NONE(op)                                                                                                  \
    void op() override { slots.push_back({#op}); }
#define SLOT_DATA(op)                                                                                                  \
    void op(const std::uint8_t* d) override { slots.push_back({#op, d[0]}); }
    SLOT_DATA(OnFunction1)
    SLOT_NONE(OnFunction2)
    SLOT_DATA(OnFunction6)
    SLOT_NONE(OnFunction7)
    SLOT_NONE(OnFunction4)
    SLOT_NONE(OnFunction5)
    void OnFunction3(const std::uint8_t* d, std::uint16_t id) override { slots.push_back({"OnFunction3", d[0], id}); }
    SLOT_NONE(OnFunction256Type1)
    SLOT_NONE(OnFunction256Type3to5)
    SLOT_DATA(OnFunction256Type2)
    SLOT_DATA(OnFunction257Type1)
    SLOT_DATA(OnFunction257Type2)
    SLOT_DATA(OnFunction257Type3to5)
    SLOT_DATA(OnFunction258Type1)
    SLOT_DATA(OnFunction258Type2)
    SLOT_DATA(OnFunction258Type3to5)
    SLOT_DATA(OnFunction259Type1)
    SLOT_DATA(OnFunction259Type2)
    SLOT_DATA(OnFunction259Type3to5)
    SLOT_DATA(OnFunction260Type1)
    SLOT_NONE(OnFunction260Type2)
    SLOT_DATA(OnFunction260Type3to5)
    SLOT_DATA(OnFunction261Type1)
    SLOT_NONE(OnFunction261Type2)
    SLOT_DATA(OnFunction261Type3to5)
    SLOT_DATA(OnFunction262Type1)
    SLOT_NONE(OnFunction262Type2)
    SLOT_DATA(OnFunction262Type3to5)
    SLOT_DATA(OnDirFunction256)
    SLOT_DATA(OnDirectoryHeader)
    SLOT_DATA(OnDirectoryEntry)
    SLOT_DATA(OnDirFunction259)
    SLOT_DATA(OnDirFunction260)
    SLOT_DATA(OnDirFunction261)
#undef SLOT_NONE
#undef SLOT_DATA
};

void Feed(CDataHandlerBase& handler, const Bytes& packet)
{
    handler.OnHandleData(packet.data(), static_cast<std::uint32_t>(packet.size()), nullptr);
}

TEST(DataHandlerTest, EveryCommandReachesItsOperationInItsInterfaceOnly)
{
    struct Row {
        const char* golden;
        const char* interface;
        const char* operation;
    };
    const std::vector<Row> rows = {
        {"blink", "connect", "OnBlinkResponse"},
        {"requesting_ping", "connect", "OnRequestingPing"},
        {"nak", "connect", "OnNakResponse"},
        {"ack", "connect", "OnAckResponse"},
        {"dynamic_device_response", "connect", "OnDynamicDeviceResponse"},
        {"standby_response", "connect", "OnStandByResponse"},
        {"standby_request", "connect", "OnStandByRequestMsg"},
        {"request_device_info", "config", "OnRequestDeviceInfo"},
        {"device_info_ipv4", "config", "OnDeviceInfo"},
        {"device_info_eot", "config", "OnDeviceInfoEOT"},
        {"date_time", "config", "OnDateTimeResponse"},
        {"completion_code", "config", "OnCompletionCode"},
        {"ip_address_list", "config", "OnIPAddressListResponse"},
        {"dns_address", "config", "OnDNSAddressResponse"},
        {"ip_address", "config", "OnIPAddressResponse"},
        {"set_id_mode", "config", "OnSetIDModeResponse"},
        {"diags", "diagnostic", "OnDiagsResponse"},
        {"req_devices_online_eot", "diagnostic", "OnReqDevicesOnlineEOT"},
        {"auth_challenge", "security", "OnAuthenticationChallenge"},
        {"auth_result", "security", "OnAuthenticationResult"},
        {"auth_challenge_jitc", "security", "OnAuthenticationChallengeJITC"},
        // Commands of no table.
        {"req_devices_online", "", ""},
        {"pass_thru", "", ""},
        {"ft_ack_type0", "", ""},
    };
    CommTest::ScopedTraceFile trace;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        const Bytes packet = Golden(row.golden);
        std::map<std::string, Calls> calls;
        CConnect connect(&calls["connect"]);
        CConfig config(&calls["config"]);
        CDiagnostic diagnostic(&calls["diagnostic"]);
        CSecurity security(&calls["security"]);
        CFileTransfer fileTransfer;
        for (CDataHandlerBase* h : std::vector<CDataHandlerBase*>{&connect, &config, &diagnostic, &security})
            Feed(*h, packet);
        if (std::string(row.golden) != "ft_ack_type0") Feed(fileTransfer, packet);
        EXPECT_TRUE(fileTransfer.slots.empty());
        for (const auto& [name, list] : calls) {
            SCOPED_TRACE(name);
            if (name == row.interface) {
                EXPECT_EQ(list, (Calls{{row.operation, ReadBE16(packet.data() + 20),
                                        static_cast<std::uint32_t>(packet.size())}}));
            } else {
                EXPECT_TRUE(list.empty());
            }
        }
    }
    // Nothing was traced on the way.
    EXPECT_TRUE(trace.Lines().empty());

    // Operations that are not overridden do nothing.
    CHCLPConnectDataHandler connect;
    CHCLPConfigDataHandler config;
    CHCLPDiagnosticDataHandler diagnostic;
    CHCLPSecurityDataHandler security;
    CHCLPFileTransferDataHandler fileTransfer;
    for (const Row& row : rows)
        for (CDataHandlerBase* h :
             std::vector<CDataHandlerBase*>{&connect, &config, &diagnostic, &security, &fileTransfer})
            Feed(*h, Golden(row.golden));
}

TEST(DataHandlerTest, AMalformedPacketIsOneTraceLineAndTheNextHandlerStillRuns)
{
    CommTest::ScopedTraceFile trace;
    Calls calls;
    CConfig config(&calls);
    std::vector<CommTest::SOffer> offers;
    CommTest::RecordingDataHandler after("after", &offers);
    CHCLProtocol protocol;
    protocol.AddDataHandler(&config);
    protocol.AddDataHandler(&after);
    // A device info cut after its fixed part: its texts run past the packet.
    const Bytes cut = CommTest::LayPacket(0x0097, Bytes(30, 0));
    protocol.OnReceivedData(cut.data(), static_cast<std::uint32_t>(cut.size()));
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].packet, cut);
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"CHCLPDeviceInfoResponseMsg - text runs past the packet!\n"}));
}

// The slot of each (function, file type), as the routing table gives it.
std::string ExpectedSlot(int function, int type)
{
    if (function == 1) return "OnFunction1";
    if (function == 2) return "OnFunction2";
    if (function >= 3 && function <= 7) return type >= 1 ? "OnFunction" + std::to_string(function) : "";
    if (function < 256 || function > 262) return "";
    if (type == 0) {
        static const std::map<int, std::string> dir = {{256, "OnDirFunction256"}, {257, "OnDirectoryHeader"},
                                                       {258, "OnDirectoryEntry"}, {259, "OnDirFunction259"},
                                                       {260, "OnDirFunction260"}, {261, "OnDirFunction261"}};
        const auto it = dir.find(function);
        return it == dir.end() ? "" : it->second;
    }
    const std::string base = "OnFunction" + std::to_string(function);
    if (type == 1) return base + "Type1";
    if (type == 2) return base + "Type2";
    if (type <= 5) return base + "Type3to5";
    return "";
}

TEST(DataHandlerTest, FileTransferMessagesAreRoutedByFunctionAndFileType)
{
    for (int type = 0; type <= 8; ++type)
        for (int function : {1, 2, 3, 4, 5, 6, 7, 8, 255, 256, 257, 258, 259, 260, 261, 262, 263}) {
            SCOPED_TRACE("function " + std::to_string(function) + " type " + std::to_string(type));
            // Room for every fixed part; the function data starts with 0x00 0x2A.
            Bytes data = {0,
                          static_cast<std::uint8_t>(type),
                          static_cast<std::uint8_t>(function >> 8),
                          static_cast<std::uint8_t>(function),
                          0x00,
                          0x2A};
            data.resize(4 + 279 + 0x2A, 0);
            CFileTransfer handler;
            Feed(handler, CommTest::LayPacket(0x0204, data, 0x0210, 0x0BCD));
            const std::string slot = ExpectedSlot(function, type);
            if (slot.empty()) {
                EXPECT_TRUE(handler.slots.empty());
                continue;
            }
            ASSERT_EQ(handler.slots.size(), 1u);
            EXPECT_EQ(handler.slots[0].operation, slot);
            // A slot with data sees the function data in host order: a first
            // 16-bit field turned, anything else as it came.
            static const std::vector<std::string> withoutData = {
                "OnFunction2",        "OnFunction4",        "OnFunction5",
                "OnFunction7",        "OnFunction256Type1", "OnFunction256Type3to5",
                "OnFunction260Type2", "OnFunction261Type2", "OnFunction262Type2"};
            const bool noData = std::find(withoutData.begin(), withoutData.end(), slot) != withoutData.end();
            EXPECT_EQ(handler.slots[0].firstByte < 0, noData);
            const bool firstWordTurned = function == 1 || function == 3 || function == 6 ||
                                         (function == 259 && (type == 1 || type >= 3)) ||
                                         (function == 260 && type == 1) || (function == 256 && type == 0);
            if (!noData) {
                EXPECT_EQ(handler.slots[0].firstByte, firstWordTurned ? 0x2A : 0x00);
            }
            if (function == 3) {
                EXPECT_EQ(handler.slots[0].sequenceId, 0x0BCD);
            }
        }
}

}  // namespace
