// The controller connection in the running program: the application's
// start-up puts the core's main-thread dispatcher on the Qt event loop, so
// a connection's timer ticks there and its events reach the listener on
// the user-interface thread.
#include "AppTestSupport.h"
#include "app/CMainDispatcherLink.h"
#include "app/CRavlin5.h"
#include "comm/CHCLPConnection.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/threading/CMainDispatcher.h"
#include "support/ScopedTempFolder.h"
#include "tests/comm/PanelSimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Listener that records the events in the order they arrive and, through Note, the thread they
// arrive on.
class CEventsSeen : public CommLink::CHCLPConnectionEvents {
public:
    void OnConnected() override { Note("connected"); }
    void OnOnline() override { Note("online"); }
    void OnDisconnected() override { Note("disconnected"); }
    std::vector<std::string> events;
    bool onUiThread = true;

private:
    void Note(const char* event)
    {
        events.push_back(event);
        // The flag latches: one event on another thread leaves it false for good, so a single
        // check at the end covers all events.
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
};

// Runs the event loop in slices of up to 20 ms until the condition holds or the time is up. Posted
// calls and timers need this loop to run, so a plain sleep would wait in vain. The condition is
// asked once more at the end, so one that comes true in the last slice still counts.
bool SpinUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(ConnectionEventLoopTest, TheConnectionsEventsArriveThroughTheEventLoop)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store(folder.File("settings"));
    AppTest::ScriptedPrompt prompt;
    CRavlin5 app(store, nullptr);
    app.SetUiPrompt(&prompt);
    ASSERT_TRUE(app.InitInstance({"ravlin5"}));
    ASSERT_NE(app.DispatcherLink(), nullptr);
    ASSERT_TRUE(app.DispatcherLink()->IsDraining());

    // A call posted from a worker runs on the user-interface thread.
    bool ranOnUi = false;
    std::thread worker([&] {
        Threading::CMainDispatcher::Main().Post(
            [&] { ranOnUi = QThread::currentThread() == QCoreApplication::instance()->thread(); });
    });
    // After the join the call has been posted, but it runs only once the loop below spins. Had it
    // run on the worker, ranOnUi would stay false and the wait would time out.
    worker.join();
    EXPECT_TRUE(SpinUntil([&] { return ranOnUi; }, 2000));

    CommTest::PanelSimProcess sim({"--ping-ms", "0", "--blink-ms", "0"});
    ASSERT_TRUE(sim.Started());
    CommLink::SHCLPDeviceDescription description;
    std::strcpy(description.deviceName, "Ravlin5");
    // Declared outside the inner block, so the listener outlives the connection that holds its
    // address and can still be checked afterwards.
    CEventsSeen seen;
    {
        CommLink::CHCLPConnection connection("127.0.0.1", sim.Port(), description);
        connection.SetPingBeforeConnect(false);
        connection.AddEventsListener(&seen);
        ASSERT_TRUE(connection.Open());
        EXPECT_TRUE(SpinUntil([&] { return seen.events.size() >= 2; }, 3000));
        // The wait looks at the number of events only; this comparison fixes their order and that
        // there was no third one.
        EXPECT_EQ(seen.events, (std::vector<std::string>{"connected", "online"}));
        sim.Command("close");
        EXPECT_TRUE(SpinUntil([&] { return seen.events.size() >= 3; }, 3000));
        EXPECT_EQ(seen.events.back(), "disconnected");
        connection.RemoveEventsListener(&seen);
    }
    EXPECT_TRUE(seen.onUiThread);
    EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
