// The running program, offscreen, connecting to the controller emulator on
// loopback TCP with an account: the devices it reports, and a wrong
// password that ends the connect with a true failure.
#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "support/ScopedTempFolder.h"
#include "tests/comm/PanelSimProcess.h"
#include "transfer/CTransferManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

bool SpinUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class PanelsimTransferTest : public AppTest::ProgramFixture<> {
protected:
    ~PanelsimTransferTest() override { Stop(); }
    RavlinTestSupport::ScopedTempFolder simFolder;
};

}  // namespace

// The account the emulator asks for, md5 and sha256, with the right and a
// wrong password: the right one comes online and lists the emulator's
// panel, a wrong one ends the connect with the authentication text and
// leaves nothing connecting.
TEST_F(PanelsimTransferTest, ConnectsWithTheRightAccountAndRefusesAWrongPassword)
{
    Start();
    CTransferManager* manager = app->GetTransferManager();
    ASSERT_NE(manager, nullptr);
    {
        std::ofstream credentials(simFolder.File("credentials"));
        credentials << "admin\nsecret\n";
    }
    struct SRow {
        const char* mode;
        std::int32_t authentication;
        const char* password;
        bool online;
    };
    const SRow rows[] = {{"md5", 1, "secret", true}, {"md5", 1, "wrong", false},
                         {"sha256", 2, "secret", true}, {"sha256", 2, "wrong", false}};
    int n = 0;
    for (const SRow& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.password);
        CommTest::PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0", "--device", "20002:Lobby Panel", "--auth",
                                       row.mode, "--credentials", simFolder.File("credentials")});
        ASSERT_TRUE(sim.Started());
        SConnectionSettings settings;
        settings.host = "127.0.0.1";
        settings.port = sim.Port();
        settings.ping = 0;
        settings.authentication = row.authentication;
        settings.user = "admin";
        settings.password = row.password;
        const std::int32_t id = manager->AddConnection("Sim " + std::to_string(++n), settings);
        ASSERT_NE(id, 0);
        prompt.messages.clear();
        ASSERT_EQ(manager->Connect(id), S_OK);
        auto listed = [&] {
            for (const SOnlineDevice* device : manager->GetOnlineDevices())
                if (device->device == 20002 && device->name == "Lobby Panel") return true;
            return false;
        };
        if (row.online) {
            EXPECT_TRUE(SpinUntil([&] { return manager->ConnectedConnectionId() == id && listed(); }));
            EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
            manager->Disconnect();
        } else {
            EXPECT_TRUE(SpinUntil([&] { return !manager->IsConnectedOrConnecting() && !prompt.messages.empty(); }));
            EXPECT_NE(manager->ConnectedConnectionId(), id);
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_NE(prompt.messages.front().text.find("requires user authentication"), std::string::npos)
                << prompt.messages.front().text;
        }
        EXPECT_TRUE(SpinUntil([&] { return !manager->IsConnectedOrConnecting(); }, 5000));
    }
}
