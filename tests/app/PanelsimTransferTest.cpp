// The running program, offscreen, connecting to the controller emulator on
// loopback TCP with an account: the devices it reports, and a wrong
// password that ends the connect with a true failure.
#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CTransferManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

bool SpinUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The emulator as a controller on a port it picks; told to quit at the end.
struct Emulator {
    pid_t pid = -1;
    int input = -1;
    int port = 0;
    bool Start(const std::string& folder, std::vector<std::string> extra)
    {
        const std::string portFile = folder + "/port";
        ::unlink(portFile.c_str());  // not the port of an emulator before
        std::vector<std::string> args = {RVL_PANELSIM_PATH, "--port-file", portFile, "--ping-ms", "0",
                                         "--blink-ms", "0", "--log", folder + "/log"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[0]);
        input = pipeEnds[1];
        if (spawned != 0) return false;
        for (int i = 0; i < 500 && port == 0; ++i) {
            std::ifstream in(portFile);
            if (!(in >> port)) port = 0;
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return port != 0;
    }
    ~Emulator()
    {
        if (input >= 0) {
            (void)!::write(input, "quit\n", 5);
            ::close(input);
        }
        if (pid > 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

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
        Emulator sim;
        ASSERT_TRUE(sim.Start(simFolder.Path(), {"--device", "20002:Lobby Panel", "--auth", row.mode, "--credentials",
                                                 simFolder.File("credentials")}));
        SConnectionSettings settings;
        settings.host = "127.0.0.1";
        settings.port = sim.port;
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
