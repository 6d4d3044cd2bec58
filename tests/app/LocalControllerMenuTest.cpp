// A saved connection of the local type through the running program,
// offscreen: chosen in the Transfer menu's connect dialog it starts the
// program's own controller and connects to it; the emulator's panels
// connect to that controller and are listed; Disconnect ends the
// controller so nothing listens any more.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CTransportController.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CHaldenTransport.h"
#include "transfer/CSavedConnectionRecord.h"
#include "transfer/CTransferManager.h"
#include "transfer/CVHMControllerThread.h"
#include "ui/transfer/CTransferConnectDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// These tests run a connection of the local type through the whole program: a stored record makes
// the connection, connecting starts a controller in the program, and disconnecting ends it. The
// fixture keeps the store, the program and an observer that notes the client's address. Records go
// into the store before Start, which sets the controller's port to 0 and brings the program up.
// One test then drives the connect dialog, spawns an emulator process against the port the client
// reports, and disconnects. The other occupies a port first and expects the connect to fail.
extern char** environ;

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// Runs the event loop on the calling thread until the condition holds or the time is up. The 20 is
// an upper limit in milliseconds for one pass over the events, so the condition is looked at again
// soon even when events keep coming.
bool SpinUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true during the last pass still
    // counts.
    return done();
}

// Whether something accepts TCP connections on loopback at that port.
bool Listening(std::uint16_t port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // The system completes a connection from the listen queue before anyone accepts it, so success
    // shows a listening socket and not that its owner answers. On loopback a port without a
    // listener refuses at once.
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// The emulator in its device role; it ends when its input closes.
struct Emulator {
    // Stays -1 until a spawn fills it in; the destructor waits for a process only when this is
    // positive.
    pid_t pid = -1;
    int input = -1;
    bool Start(std::uint16_t port, int panels)
    {
        std::vector<std::string> args = {RVL_PANELSIM_PATH, "--connect", "127.0.0.1:" + std::to_string(port),
                                         "--panels", std::to_string(panels)};
        // These pointers lead into the strings of args, so args must neither change nor go away
        // before the spawn. The list ends with a null pointer, as argv requires.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeEnds[2];
        // Both ends close on exec. The copy made onto standard input loses that flag and is the
        // one the child keeps. Were the writing end inherited too, the child would hold its own
        // input open and never see it end.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // The path is used as given, without a search through PATH, and the child gets this
        // process's environment.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[0]);
        // Held open for as long as the emulator is to run; closing it is the signal to end.
        input = pipeEnds[1];
        return spawned == 0;
    }
    // The input must be closed before the wait: the emulator ends on the end of its input, so
    // waiting first would block for good. The wait also collects the exit status, so no zombie
    // process is left.
    ~Emulator()
    {
        if (input >= 0) ::close(input);
        if (pid > 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

// Keeps the device and system number given with the latest connect. Both stay 0 until the first
// one, so a test can tell that none was reported.
struct OwnAddress : CTransferManagerObserver {
    std::uint16_t device = 0, system = 0;
    void OnConnected(std::int32_t, std::uint16_t d, std::uint16_t s, bool, bool) override
    {
        device = d;
        system = s;
    }
};

class LocalControllerMenuTest : public ::testing::Test {
protected:
    LocalControllerMenuTest() : store(folder.File("settings")) {}
    // The observer goes first because own is declared after app and so is destroyed before it; the
    // manager must not keep its address. Both pointers may still be null when a test stopped
    // before or during Start.
    ~LocalControllerMenuTest() override
    {
        if (manager) manager->RemoveObserver(&own);
        if (app) app->ExitInstance();
    }
    // A local connection exists only as a stored record.
    // Its system number and mask are not stored: the defaults serve.
    void StoreLocalConnection(const std::string& name)
    {
        SConnectionSettings settings;
        settings.transportType = SConnectionSettings::kTransportLocal;
        settings.host = "127.0.0.1";
        settings.ping = 0;
        ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, CTransferManager::kConnectionsKey, name,
                                 CSettingValue::Binary(SavedConnectionRecord::Encode(settings))),
                  S_OK);
    }
    void Start()
    {
        // No datagram leaves the machine; the system picks the port.
        const char* key = CVHMControllerThread::kSettingsKey;
        // Start writes these two values each time, so a test that needs a particular port must set
        // it after Start, not before.
        ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, key, "Virtual Controller Broadcast", 0), S_OK);
        ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, key, "Virtual Controller Port", 0), S_OK);
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        manager = app->GetTransferManager();
        ASSERT_NE(manager, nullptr);
        // Registered before any test connects, so the first address reported is not missed.
        manager->AddObserver(&own);
        client = app->GetTransportController()->GetHaldenTransport();
        ASSERT_NE(client, nullptr);
    }
    // Connect from the Transfer menu with the named connection.
    bool ConnectFromMenu(const char* name)
    {
        bool ran = false;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll, name] {
            auto* dialog = qobject_cast<CTransferConnectDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll->stop();
            // The timer is inside its own timeout signal here, so it is deleted later from the
            // event loop and not on the spot.
            poll->deleteLater();
            ran = true;
            dialog->List()->setCurrentIndex(dialog->List()->findText(QString::fromLatin1(name)));
            dialog->OnConnect();
        });
        poll->start(20);
        frame->Command(ID_TRANSFER_CONNECT)->trigger();
        return ran;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // program goes before the prompt and the store it was given, and the folder with the settings
    // file goes last.
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CTransferManager* manager = nullptr;
    CHaldenTransport* client = nullptr;
    OwnAddress own;
};

}  // namespace

TEST_F(LocalControllerMenuTest, TheConnectDialogStartsTheProgramsControllerAndDisconnectEndsIt)
{
    StoreLocalConnection("Virtual Master");
    Start();
    const std::int32_t id = manager->FindConnection("Virtual Master");
    ASSERT_NE(id, 0);
    EXPECT_EQ(manager->GetConnection(id)->settings.transportType, SConnectionSettings::kTransportLocal);
    // Port 0 stands for no running controller; the test expects it before the connect and again
    // after the disconnect.
    EXPECT_EQ(client->GetLocalControllerPort(), 0);

    ASSERT_TRUE(ConnectFromMenu("Virtual Master"));
    // The connection comes up while events are processed, so it is waited for. On failure the last
    // message the program showed is printed as the likely reason.
    ASSERT_TRUE(SpinUntil([&] { return manager->ConnectedConnectionId() == id; }))
        << (prompt.messages.empty() ? std::string() : prompt.messages.back().text);
    EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("Connected to Virtual Master"));
    // The system chose the port, so it has to be read here. It is also kept for the end, when the
    // client reports 0 and the old port is probed.
    const std::uint16_t port = client->GetLocalControllerPort();
    ASSERT_NE(port, 0);
    // The client got a dynamic number in the controller's own system.
    EXPECT_EQ(own.system, 1);
    EXPECT_GE(own.device, 32001);

    // Panels connect to the program's controller and show as online devices.
    Emulator emulator;
    ASSERT_TRUE(emulator.Start(port, 3));
    // The controller itself is listed beside them, as device 0 of its system.
    const auto panelsOnline = [&] {
        int panels = 0;
        bool master = false;
        for (const SOnlineDevice* device : manager->GetOnlineDevices()) {
            if (device->device == 0 && device->system == 1) master = true;
            // A search from the end limited to position 0 matches only at the start of the name,
            // so this counts names with that prefix.
            if (device->name.rfind("panelsim panel ", 0) == 0) ++panels;
        }
        return master && panels == 3;
    };
    EXPECT_TRUE(SpinUntil(panelsOnline, 30000)) << manager->GetOnlineDevices().size();
    // Three panels and the controller make four, so nothing else is listed, not even the program's
    // own client.
    EXPECT_EQ(manager->GetOnlineDevices().size(), 4u);

    // An action's enabled state is brought up to date here, because triggering a disabled action
    // does nothing.
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(ID_TRANSFER_DISCONNECT)->isEnabled());
    frame->Command(ID_TRANSFER_DISCONNECT)->trigger();
    EXPECT_TRUE(SpinUntil([&] { return !manager->IsConnectedOrConnecting(); }));
    // The status text is waited for separately, since it may follow the end of the connection by a
    // few events.
    EXPECT_TRUE(SpinUntil([&] { return frame->statusBar()->currentMessage() == QStringLiteral("Not connected"); }, 3000))
        << frame->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(client->GetLocalControllerPort(), 0);
    EXPECT_FALSE(Listening(port));
}

TEST_F(LocalControllerMenuTest, AControllerThatCannotStartMakesTheConnectFail)
{
    StoreLocalConnection("Taken");
    // The port the controller would need is taken by someone else.
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one; getsockname below writes
    // the chosen number back into the same structure.
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    Start();
    // Set after Start, which would overwrite it with 0. The socket address holds the port in
    // network byte order and the setting takes the plain number, hence ntohs.
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, CVHMControllerThread::kSettingsKey, "Virtual Controller Port",
                             ntohs(address.sin_port)),
              S_OK);
    const std::int32_t id = manager->FindConnection("Taken");
    ASSERT_NE(id, 0);
    // Called on the manager directly and not through the dialog, so that the result itself can be
    // checked: the failure is known when the call returns.
    EXPECT_EQ(manager->Connect(id), E_FAIL);
    EXPECT_FALSE(manager->IsConnectedOrConnecting());
    EXPECT_EQ(client->GetLocalControllerPort(), 0);
    ::close(holder);
}
