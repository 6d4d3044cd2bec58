// The legacy bus: the pass-through text commands, auto-baud on a direct
// line and through a master, the raw protocol, and the legacy device's
// version and memory commands with their retries and split answers.
#include "CommTestSupport.h"
#include "PanelSimProcess.h"
#include "comm/CFileTransferCommon.h"
#include "comm/CHCLPConnection.h"
#include "comm/CHCLPDeviceDataHandler.h"
#include "comm/CHCLPPassThruMsg.h"
#include "comm/CHaldenPassThruConnection.h"
#include "comm/COmbusConnection.h"
#include "comm/COmbusDataHandler.h"
#include "comm/COmbusPassThruMsg.h"
#include "comm/COmbusProtocol.h"
#include "comm/LegacyPause.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace CommLink;
using CommTest::Bytes;
using CommTest::PanelSimProcess;

// The pauses of the legacy exchanges are recorded instead of slept.
class ScopedPauses {
public:
    explicit ScopedPauses(unsigned divisor = 0)
    {
        SetLegacyPause([this, divisor](unsigned ms) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_pauses.push_back(ms);
            }
            if (divisor) std::this_thread::sleep_for(std::chrono::milliseconds(ms / divisor));
        });
    }
    ~ScopedPauses() { SetLegacyPause({}); }
    std::vector<unsigned> Pauses()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pauses;
    }

private:
    std::mutex m_lock;
    std::vector<unsigned> m_pauses;
};

// Gathers what a legacy-bus connection delivers.
class GatheringHandler : public COmbusDataHandler {
public:
    void OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void* extra) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
        extras.push_back(extra);
    }
    Bytes Gathered()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bytes;
    }
    // Waits for what must come: as long as a loaded run may need.
    bool WaitFor(const Bytes& tail, int milliseconds = 30000)
    {
        for (int waited = 0; waited < milliseconds; waited += 5) {
            const Bytes now = Gathered();
            if (now.size() >= tail.size() && std::equal(tail.begin(), tail.end(), now.end() - tail.size()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::vector<void*> extras;

private:
    std::mutex m_lock;
    Bytes m_bytes;
};

// A pseudo-terminal pair made by the test: the connection opens the slave,
// the test reads and writes the master.
struct SPty {
    SPty()
    {
        char name[128] = {};
        int slave = -1;
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        termios settings;
        tcgetattr(slave, &settings);
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
        slaveKeep = slave;
        path = name;
    }
    ~SPty()
    {
        if (master >= 0) close(master);
        if (slaveKeep >= 0) close(slaveKeep);
    }
    Bytes Read(std::size_t wanted, int milliseconds = 3000)
    {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (got.size() < wanted && std::chrono::steady_clock::now() < end) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            std::uint8_t buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    void Write(const Bytes& bytes) { [[maybe_unused]] ssize_t n = write(master, bytes.data(), bytes.size()); }
    int master = -1;
    int slaveKeep = -1;
    std::string path;
};

TEST(OmbusPassThruMsg, EnableAndLeaveBytes)
{
    struct Row {
        bool enable;
        std::uint16_t device;
        std::string bytes;
    };
    const std::vector<Row> rows = {{true, 70, "PASS 70\r"},
                                   {false, 70, "++\x1B\x1B"},
                                   {true, 0, "PASS 0\r"},
                                   {true, 65535, "PASS 65535\r"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        const COmbusPassThruMsg message(row.enable, row.device);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.GetPacket()), message.GetPacketLength()),
                  row.bytes);
    }
}

TEST(OmbusConnection, WithoutATransportNothingIsSent)
{
    CommTest::ScopedTraceFile trace;
    COmbusConnection connection(0, 0, 15, 0, 3, 0);
    EXPECT_FALSE(connection.AutoBaud());
    EXPECT_FALSE(connection.EnablePassThru(70, true));
    EXPECT_FALSE(trace.Holds("Initiating AutoBaud"));
}

TEST(OmbusConnection, OnlyTheSerialTransportOpens)
{
    COmbusConnection connection;
    connection.SetPortResolver([](int) { return std::string(); });
    EXPECT_FALSE(connection.Open());
    EXPECT_NE(connection.AllocProtocol(), nullptr);
}

TEST(OmbusConnection, TheHostVariantKeepsItsValuesAndNeverOpens)
{
    CommTest::ScopedTraceFile trace;
    COmbusConnection connection("legacy-host", 4711);
    EXPECT_EQ(connection.GetTransportTypeCode(), 4);
    EXPECT_EQ(connection.GetHost(), "legacy-host");
    EXPECT_EQ(connection.GetHostNumber(), 4711);
    EXPECT_FALSE(connection.Open());
    EXPECT_FALSE(connection.IsConnected());
    // With no transport nothing goes anywhere.
    EXPECT_FALSE(connection.AutoBaud());
    EXPECT_FALSE(connection.EnablePassThru(70, true));
    const std::uint8_t byte = 0x0D;
    EXPECT_FALSE(connection.Send(&byte, 1));
    EXPECT_FALSE(trace.Holds("Initiating AutoBaud"));
}

TEST(OmbusConnection, AutoBaudPassThruAndRawBytesOnADirectLine)
{
    CommTest::ScopedTraceFile trace;
    ScopedPauses pauses;
    SPty pty;
    ASSERT_FALSE(pty.path.empty());
    COmbusConnection connection(0, 0, 15, 0, 3, 0);
    connection.SetPortResolver([&](int) { return pty.path; });
    GatheringHandler handler;
    connection.AddDataHandler(&handler);
    ASSERT_TRUE(connection.Open());
    EXPECT_TRUE(connection.AutoBaud());
    EXPECT_EQ(pty.Read(7), Bytes({0x1B, 0x1B, 0x1B, 0x0D, 0x0D, 0x0D, 0x0D}));
    EXPECT_EQ(pauses.Pauses(), std::vector<unsigned>({200, 200, 200, 200}));
    EXPECT_TRUE(trace.Holds("Initiating AutoBaud..."));
    EXPECT_TRUE(connection.EnablePassThru(70, true));
    EXPECT_EQ(pty.Read(8), Bytes({0x50, 0x41, 0x53, 0x53, 0x20, 0x37, 0x30, 0x0D}));
    EXPECT_TRUE(connection.EnablePassThru(70, false));
    EXPECT_EQ(pty.Read(4), Bytes({0x2B, 0x2B, 0x1B, 0x1B}));
    // The device's bytes reach the handler as they are, with no extra pointer.
    pty.Write({0x02, 0xF0, 0x00, 0x0D});
    EXPECT_TRUE(handler.WaitFor({0x02, 0xF0, 0x00, 0x0D}));
    ASSERT_FALSE(handler.extras.empty());
    EXPECT_EQ(handler.extras.front(), nullptr);
    connection.Close();
}

TEST(OmbusProtocol, TransportErrorsReachTheErrorHandlersAsKindTwo)
{
    CommTest::ScopedTraceFile trace;
    COmbusProtocol protocol;
    CommTest::RecordingErrorHandler errors;
    protocol.AddErrorHandler(&errors);
    protocol.OnTransportError(0);
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_TRUE(trace.Holds("COmbusProtocol-Transport is closed"));
    protocol.OnTransportError(-11004);
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0], (CommTest::SError{2, -11004, "COmbusProtocol-A Transport Error has occurred\n"}));
}

TEST(OmbusConnection, TheEmulatedLegacyControllerPassesToItsDeviceAndBack)
{
    ScopedPauses pauses;
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--legacy", "--legacy-device", "70"}, true);
    ASSERT_TRUE(sim.Started());
    COmbusConnection connection(0, 0, 15, 0, 3, 0);
    connection.SetPortResolver([&](int) { return sim.SerialPath(); });
    GatheringHandler handler;
    connection.AddDataHandler(&handler);
    ASSERT_TRUE(connection.Open());
    ASSERT_TRUE(connection.AutoBaud());
    EXPECT_TRUE(sim.WaitFor("legacy-autobaud"));
    ASSERT_TRUE(connection.EnablePassThru(70, true));
    EXPECT_TRUE(sim.WaitFor("legacy-pass 70"));
    const std::string ver = "VER\r";
    ASSERT_TRUE(connection.Send(reinterpret_cast<const std::uint8_t*>(ver.data()), 4));
    EXPECT_TRUE(handler.WaitFor({'I', 'R', 'D', ' ', '2', '.', '1', '0', '\r', '\n'}));
    ASSERT_TRUE(connection.EnablePassThru(70, false));
    EXPECT_TRUE(sim.WaitFor("legacy-pass-leave"));
    const std::string on = "ON[70,3]\r";
    ASSERT_TRUE(connection.Send(reinterpret_cast<const std::uint8_t*>(on.data()), 9));
    EXPECT_TRUE(sim.WaitFor("legacy-channel 70 3 on"));
    connection.Close();
}

SHCLPDeviceDescription Description()
{
    SHCLPDeviceDescription description;
    std::strcpy(description.version, "5.0.0");
    std::strcpy(description.deviceName, "Ravlin5");
    std::strcpy(description.manufacturer, "ORV Corp.");
    return description;
}

TEST(HaldenPassThruConnection, EachStringIsOneStringToDeviceMessage)
{
    ScopedPauses pauses;
    PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--legacy-device", "70"});
    ASSERT_TRUE(sim.Started());
    CHCLPConnection controller("127.0.0.1", sim.Port(), Description());
    controller.SetPingBeforeConnect(false);
    {
        // No transport on the controller connection: nothing goes.
        CHaldenPassThruConnection early(&controller, 70, 1, 1, 10001, 1, 1);
        EXPECT_FALSE(early.AutoBaud());
    }
    ASSERT_TRUE(controller.Open());
    CHaldenPassThruConnection passThru(&controller, 70, 1, 1, 10001, 1, 1);
    ASSERT_TRUE(passThru.AutoBaud());
    EXPECT_TRUE(sim.WaitFor("recv", {"id=0x000b"}, 7));
    EXPECT_EQ(pauses.Pauses(), std::vector<unsigned>({400, 400, 400, 400}));
    ASSERT_TRUE(passThru.EnablePassThru(70, true));
    const std::string text = "VER\r";
    ASSERT_TRUE(passThru.Send(reinterpret_cast<const std::uint8_t*>(text.data()), 4));
    EXPECT_TRUE(sim.WaitFor("recv", {"id=0x000b"}, 9));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sim.Count("recv", {"id=0x000b"}), 9);
    controller.Close();
}

// A controller connection that keeps the packets it is asked to send.
class CRecordingController : public CHCLPConnection {
public:
    CRecordingController() : CHCLPConnection("127.0.0.1", 1, Description()) {}
    bool SendMsg(CMsgBase* message) override
    {
        packets.emplace_back(message->GetPacket(), message->GetPacket() + message->GetPacketLength());
        return true;
    }
    std::vector<Bytes> packets;
};

// A string goes in one message whole, or nothing is sent: the longest one a
// packet carries goes, anything longer is refused.
TEST(HaldenPassThruConnection, AStringOneMessageCannotCarryIsRefusedWhole)
{
    // The packet's length field (16 bits) counts the data and 19 more; the
    // data holds the address (6), a byte, the count (2), the string and its zero.
    const std::size_t longest = 0xFFFF - 19 - 10;
    for (const std::size_t size : {longest, longest + 1, std::size_t{0x10000}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        CRecordingController controller;
        CHaldenPassThruConnection passThru(&controller, 70, 1, 1, 10001, 1, 1);
        Bytes text(size);
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<std::uint8_t>('A' + i % 23);
        const bool fits = size <= longest;
        EXPECT_EQ(passThru.Send(text.data(), static_cast<std::uint32_t>(size)), fits);
        EXPECT_EQ(controller.packets.size(), fits ? 1u : 0u);
        if (!fits || controller.packets.size() != 1) continue;
        const Bytes& packet = controller.packets[0];
        const std::size_t data = SHCLPMessage::kHeaderSize;
        ASSERT_EQ(packet.size(), data + 9 + size + 1 + 1);
        EXPECT_EQ(ReadBE16(packet.data() + data + 7), size);
        EXPECT_TRUE(std::equal(text.begin(), text.end(), packet.begin() + data + 9));
    }
}

// The front end's two sends go to the device double, which answers through
// ProcessIncoming as the reader thread would.
class CommonDouble : public CFileTransferCommon {
public:
    std::function<void(const std::string&)> device;
    std::vector<std::string> sent;
    std::vector<std::string> errors;
    bool CommonSend(const char* text, std::uint16_t toDevice, std::uint16_t, std::uint16_t, std::uint16_t) override
    {
        sent.push_back(std::string(text) + "@" + std::to_string(toDevice));
        if (device) device(text);
        return true;
    }
    bool CommonSend(const char* text, std::uint16_t, std::uint16_t) override
    {
        sent.push_back(text);
        if (device) device(text);
        return true;
    }
    void ReportError(const char* text) override { errors.push_back(text); }
    void Offer(const Bytes& bytes, bool expectConsumed = true)
    {
        bool consumed = false;
        ProcessIncoming(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &consumed);
        EXPECT_EQ(consumed, expectConsumed);
    }
};

TEST(FileTransferCommon, MemoryAnswersSplitCorruptMissingAndTooSmall)
{
    CommTest::ScopedTraceFile trace;
    ScopedPauses pauses;
    struct Row {
        const char* name;
        std::vector<Bytes> answers;  // one per send, each split into single deliveries at the marks
        std::uint32_t required;
        bool result;
        std::size_t sends;
        std::uint32_t size;
        std::string error;
    };
    const Bytes good = {0xF0, 0x00, 0x01, 0x00, 0x00, 0x01, 0x0D};
    const Bytes badCheck = {0xF0, 0x00, 0x01, 0x00, 0x00, 0x02, 0x0D};
    const std::vector<Row> rows = {
        {"at once", {good}, 100, true, 1, 65536, ""},
        {"bad check byte first", {badCheck, good}, 100, true, 2, 65536, ""},
        {"no answer", {}, 100, false, 5, 0, "Failed to receive memory response!"},
        {"too little", {good}, 70000, false, 1, 65536, "The device does not have enough memory!"},
        {"noise before the marker", {Bytes{0x41, 0x42, 0xF0, 0x00, 0x00, 0x10, 0x00, 0x10, 0x00}}, 4096, true, 1,
         4096, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommonDouble common;
        std::size_t next = 0;
        common.device = [&](const std::string&) {
            if (next >= row.answers.size()) return;
            const Bytes& answer = row.answers[next++];
            // Split: the marker alone, then the rest a byte at a time.
            common.Offer({answer[0]});
            for (std::size_t i = 1; i < answer.size(); ++i) common.Offer({answer[i]});
        };
        common.SetRequiredSize(row.required);
        EXPECT_EQ(common.SendMemoryCommand(10001, 1), row.result);
        EXPECT_EQ(common.sent.size(), row.sends);
        for (const std::string& text : common.sent) EXPECT_EQ(text, "*!09!\r\n");
        EXPECT_EQ(common.GetMemorySize(), row.size);
        if (row.error.empty())
            EXPECT_TRUE(common.errors.empty());
        else
            EXPECT_EQ(common.errors, std::vector<std::string>{row.error});
        EXPECT_FALSE(common.IsMemoryResponsePending());
    }
}

TEST(FileTransferCommon, VersionAnswerEndsTheWaitAndStrayBytesAreNotConsumed)
{
    CommTest::ScopedTraceFile trace;
    ScopedPauses pauses;
    CommonDouble common;
    common.Offer({'x'}, false);
    common.device = [&](const std::string&) { common.Offer({'V', '1', '.', '0', 0x0D, 0x0A, 'z'}); };
    EXPECT_TRUE(common.SendVersionCommand(10001, 1, 70, 1));
    EXPECT_EQ(common.sent, std::vector<std::string>{"VER\r@70"});
    const Bytes version = common.GetVersionText();
    EXPECT_EQ(std::string(version.begin(), version.end()), "V1.0");
    // Without an answer: four tries, one second apart, and still true.
    CommonDouble silent;
    EXPECT_TRUE(silent.SendVersionCommand(10001, 1));
    EXPECT_EQ(silent.sent, std::vector<std::string>(4, "VER\r"));
    EXPECT_FALSE(silent.IsVersionResponsePending());
    EXPECT_TRUE(trace.Holds("Sending Version Cmd..."));
}

}  // namespace

namespace {

// The front end's part as the file-transfer front end plays it: the two
// texts go as strings to the device through the master, and the strings
// the device sends back are offered to ProcessIncoming.
class PassThruCommon : public CFileTransferCommon, public CHCLPDeviceDataHandler {
public:
    explicit PassThruCommon(CHaldenPassThruConnection& passThru) : m_passThru(passThru) {}
    bool CommonSend(const char* text, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override
    {
        return CommonSend(text, 0, 0);
    }
    bool CommonSend(const char* text, std::uint16_t, std::uint16_t) override
    {
        return m_passThru.Send(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::uint32_t>(std::strlen(text)));
    }
    void ReportError(const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        errors.push_back(text);
    }
    void OnStringToDevice(CHCLPStringMsgToDevice* message) override
    {
        const Bytes bytes = message->GetBytes();
        bool consumed = false;
        ProcessIncoming(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &consumed);
    }
    std::vector<std::string> errors;

private:
    CHaldenPassThruConnection& m_passThru;
    std::mutex m_lock;
};

TEST(FileTransferCommon, VersionAndMemoryOfTheEmulatedDeviceThroughTheMaster)
{
    struct Row {
        std::vector<std::string> faults;
        bool memory;
        int memoryAnswers;
    };
    const std::vector<Row> rows = {{{}, true, 1},
                                   {{"--legacy-split", "--legacy-badsum", "1"}, true, 2},
                                   {{"--legacy-busy"}, false, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.faults.empty() ? "plain" : row.faults[0]);
        CommTest::ScopedTraceFile trace;
        // The retries wait half their time, so that the answers can come.
        ScopedPauses pauses(2);
        std::vector<std::string> options = {"--ping-ms", "0", "--blink-ms", "0", "--legacy-device", "70",
                                            "--legacy-free", "40000"};
        options.insert(options.end(), row.faults.begin(), row.faults.end());
        PanelSimProcess sim(options);
        ASSERT_TRUE(sim.Started());
        CHCLPConnection controller("127.0.0.1", sim.Port(), Description());
        controller.SetPingBeforeConnect(false);
        ASSERT_TRUE(controller.Open());
        std::uint16_t own = 0, system = 0;
        controller.GetDeviceAddress(&own, &system);
        CHCLPPassThruMsg open(70, own, 1, system, true, 0, 1, system);
        ASSERT_TRUE(controller.SendMsg(&open));
        ASSERT_TRUE(sim.WaitFor("master-pass 70 on"));
        CHaldenPassThruConnection passThru(&controller, 70, 1, system, own, 1, system);
        PassThruCommon common(passThru);
        controller.AddDataHandler(&common);

        EXPECT_TRUE(common.SendVersionCommand(own, system));
        const Bytes version = common.GetVersionText();
        EXPECT_EQ(std::string(version.begin(), version.end()), "IRD 2.10");
        EXPECT_EQ(sim.Count("legacy-version"), 1);

        common.SetRequiredSize(30000);
        EXPECT_EQ(common.SendMemoryCommand(own, system), row.memory);
        EXPECT_EQ(sim.Count("legacy-memory"), row.memoryAnswers);
        if (row.memory) {
            EXPECT_EQ(common.GetMemorySize(), 40000u);
            EXPECT_TRUE(common.errors.empty());
        } else {
            EXPECT_EQ(common.errors, std::vector<std::string>{"The device does not have enough memory!"});
        }
        controller.RemoveDataHandler(&common);
        controller.Close();
    }
}

}  // namespace
