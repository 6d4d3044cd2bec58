// The local virtual controller's thread and settings rules: it starts and
// is reachable on loopback, stops leaving nothing listening, reports a
// controller that cannot start, and finds a USB LAN link's own target.
#include "comm/CNetworkAdapterInfo.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CVHMControllerThread.h"
#include "transfer/CVHMSettingsRules.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool CanConnect(std::uint16_t port)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    close(s);
    return ok;
}

// Port 0 names no fixed port, so a test has to ask GetPort which one is in use.
// ControllerThatCannotStartFails overwrites it with a port that is already taken.
VHM::SVHMSettings TestSettings()
{
    VHM::SVHMSettings s;
    s.port = 0;
    s.broadcastAllHosts = false;
    return s;
}

TEST(VHMControllerThreadTest, StartsReachableAndStopsListening)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store(folder.File("settings"));
    CVHMControllerThread thread(TestSettings(), &store);
    ASSERT_EQ(thread.Start(3, "127.0.0.1", "255.0.0.0"), S_OK);
    EXPECT_TRUE(thread.IsRunning());
    // The port is read while the thread runs and kept, because the check after Stop must try the
    // same port again.
    const std::uint16_t port = thread.GetPort();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(CanConnect(port));
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(CanConnect(port));
}

TEST(VHMControllerThreadTest, ControllerThatCannotStartFails)
{
    // The port is taken on loopback: the controller cannot listen there.
    const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t size = sizeof at;
    // at was zeroed, so bind was given port 0 and the system picked a free one; getsockname writes
    // that choice back into at, and the settings below take it over in host byte order.
    getsockname(taken, reinterpret_cast<sockaddr*>(&at), &size);
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store(folder.File("settings"));
    VHM::SVHMSettings settings = TestSettings();
    settings.port = ntohs(at.sin_port);
    CVHMControllerThread thread(settings, &store);
    EXPECT_EQ(thread.Start(1, "", ""), E_FAIL);
    EXPECT_FALSE(thread.IsRunning());
    // The listening socket is held open until the checks are done; closed before Start, it would
    // free the port and the start could succeed.
    close(taken);
}

TEST(VHMControllerThreadTest, UsbLanLinkTakesItsOwnTargetFromTheMachineSettings)
{
    VHM::CNetworkAdapterInfo usb;
    usb.m_description = "ORV USB LAN Link";
    usb.m_ipAddress = "10.9.8.7";
    usb.m_mask = "255.255.0.0";
    // The lambda carries its own copy of usb. The last line of this test hands over an empty
    // source, so that this adapter does not stay set for tests that run later.
    VHM::SetNetworkAdapterSource([usb] { return std::vector<VHM::CNetworkAdapterInfo>{usb}; });
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store(folder.File("settings"));
    std::string address, mask;
    // Nothing stored: no USB target.
    CVHMControllerThread::BroadcastTarget(store, "10.9.8.7", "255.255.0.0", &address, &mask);
    EXPECT_EQ(address, "");
    EXPECT_EQ(mask, "");
    // The stored values are addresses as they lie in memory (network order).
    const std::uint32_t lip = htonl(0xC0A80A05);  // 192.168.10.5
    // htonl puts the highest byte first in memory, so the mask lies there as FF FF FF 00 and reads
    // back as 255.255.255.0. Stored without it on a little-endian machine, the bytes would read
    // 0.255.255.255.
    const std::uint32_t lmask = htonl(0xFFFFFF00);
    ASSERT_EQ(store.SetDword(SettingsHive::LocalMachine, "SOFTWARE\\ORV\\USBLAN", "NetworkLIP", lip), S_OK);
    ASSERT_EQ(store.SetDword(SettingsHive::LocalMachine, "SOFTWARE\\ORV\\USBLAN", "NetworkMask", lmask), S_OK);
    CVHMControllerThread::BroadcastTarget(store, "10.9.8.7", "255.255.0.0", &address, &mask);
    EXPECT_EQ(address, "192.168.10.5");
    EXPECT_EQ(mask, "255.255.255.0");
    // Another adapter keeps its own address and mask.
    CVHMControllerThread::BroadcastTarget(store, "127.0.0.1", "255.0.0.0", &address, &mask);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(mask, "255.0.0.0");
    VHM::SetNetworkAdapterSource({});
}

TEST(VHMSettingsRulesTest, SystemNumberSelectionAndName)
{
    struct Row {
        const char* text;
        bool accepted;
    };
    // Both ends of the range are tried from either side. 65536 would wrap to 0 in the 16-bit
    // result, so it has to be refused before narrowing, and "12a" shows that trailing characters
    // spoil the whole text instead of giving 12.
    for (const Row& row : {Row{"0", false}, Row{"-1", false}, Row{"65536", false}, Row{"abc", false}, Row{"", false},
                           Row{"1", true}, Row{"65535", true}, Row{"12a", false}}) {
        SCOPED_TRACE(row.text);
        std::uint16_t number = 0;
        EXPECT_EQ(VHMSettingsRules::ParseSystemNumber(row.text, &number), row.accepted);
    }
    EXPECT_EQ(VHMSettingsRules::SystemNumberRangeMessage(), "The VHM system number must be between 1 and 65535.");
    EXPECT_EQ(VHMSettingsRules::ConnectionName("192.168.1.5"), "<Virtual Halden Master> [192.168.1.5]");
    VHM::AdapterMap adapters;
    adapters["001"].m_ipAddress = "10.0.0.1";
    adapters["002"].m_ipAddress = "192.168.1.5";
    // Rows count from 0, so the adapter under "002" is row 1; an address that no adapter has, or
    // an empty one, gives -1.
    EXPECT_EQ(VHMSettingsRules::RowForAddress(adapters, "192.168.1.5"), 1);
    EXPECT_EQ(VHMSettingsRules::RowForAddress(adapters, "172.16.0.1"), -1);
    EXPECT_EQ(VHMSettingsRules::RowForAddress(adapters, ""), -1);
}

}  // namespace
