// The main-thread dispatcher: posted calls, blocking calls with a time-out,
// timers with ids on the real and on the virtual clock, and a thread with a
// dispatcher loop of its own.
#include "platform/threading/CClock.h"
#include "platform/threading/CDispatcherThread.h"
#include "platform/threading/CMainDispatcher.h"

#include <gtest/gtest.h>

#include <sys/epoll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

TEST(MainDispatcher, PostedCallsTimersAndBlockingCallsRunOnItsThread)
{
    Threading::CMainDispatcher dispatcher;
    dispatcher.BindToCurrentThread();
    std::vector<std::string> order;
    std::thread poster([&] { dispatcher.Post([&] { order.push_back("posted"); }); });
    poster.join();
    epoll_event event;
    const int epoll = epoll_create1(0);
    event.events = EPOLLIN;
    epoll_ctl(epoll, EPOLL_CTL_ADD, dispatcher.WakeDescriptor(), &event);
    EXPECT_EQ(epoll_wait(epoll, &event, 1, 1000), 1);  // the descriptor says work waits
    EXPECT_EQ(dispatcher.RunPending(), 1u);
    EXPECT_EQ(order, std::vector<std::string>{"posted"});

    // A timer with its id, on the real clock.
    std::vector<unsigned> ticks;
    ASSERT_TRUE(dispatcher.SetTimer(7, 20, [&](unsigned id) { ticks.push_back(id); }));
    EXPECT_FALSE(dispatcher.SetTimer(0, 20, [](unsigned) {}));
    EXPECT_EQ(epoll_wait(epoll, &event, 1, 1000), 1);
    dispatcher.RunPending();
    EXPECT_EQ(ticks, std::vector<unsigned>{7});
    // Passes of the loop before a tick is due leave the timer waiting: the
    // next ticks still wake the descriptor.
    for (int tick = 2; tick <= 3; ++tick) {
        for (int pass = 0; pass < 5; ++pass) dispatcher.RunPending();
        for (int wait = 0; wait < 5 && ticks.size() < static_cast<std::size_t>(tick); ++wait) {
            ASSERT_EQ(epoll_wait(epoll, &event, 1, 1000), 1);
            dispatcher.RunPending();
        }
        EXPECT_EQ(ticks.size(), static_cast<std::size_t>(tick));
    }
    EXPECT_TRUE(dispatcher.KillTimer(7));
    EXPECT_FALSE(dispatcher.KillTimer(7));
    EXPECT_EQ(epoll_wait(epoll, &event, 1, 60), 0);

    // A blocking call from another thread runs here; one that is not run
    // in time reports it.
    bool ran = false, answered = false, late = true;
    std::thread caller([&] {
        answered = dispatcher.Invoke([&] { ran = true; }, std::chrono::milliseconds(2000));
        late = dispatcher.Invoke([] {}, std::chrono::milliseconds(50));
    });
    while (!ran) {
        epoll_wait(epoll, &event, 1, 100);
        dispatcher.RunPending();
    }
    caller.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(late);
    EXPECT_EQ(dispatcher.RunPending(), 1u);  // the dropped call runs as nothing
    close(epoll);
}

TEST(MainDispatcher, TheVirtualClockFiresTimersWithoutWaiting)
{
    Threading::CClock::UseVirtualClock(1000);
    Threading::CMainDispatcher dispatcher;
    int ticks = 0;
    ASSERT_TRUE(dispatcher.SetTimer(1, 1000, [&](unsigned) { ++ticks; }));
    const auto start = std::chrono::steady_clock::now();
    dispatcher.AdvanceVirtualTime(999);
    EXPECT_EQ(ticks, 0);
    dispatcher.AdvanceVirtualTime(1);
    EXPECT_EQ(ticks, 1);
    dispatcher.AdvanceVirtualTime(60000);
    EXPECT_EQ(ticks, 61);
    EXPECT_EQ(Threading::CClock::CalendarSeconds(), 1000 + 61);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    Threading::CClock::UseSystemClock();
}

TEST(DispatcherThread, RunsItsCallsAndTimersOnItsOwnThread)
{
    Threading::CDispatcherThread thread;
    ASSERT_TRUE(thread.Start());
    std::thread::id ranOn;
    ASSERT_TRUE(thread.Dispatcher().Invoke([&] { ranOn = std::this_thread::get_id(); }, std::chrono::milliseconds(2000)));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    std::atomic<int> ticks{0};
    std::atomic<bool> tickedThere{false};
    ASSERT_TRUE(thread.Dispatcher().SetTimer(3, 10, [&](unsigned) {
        tickedThere = std::this_thread::get_id() == ranOn;
        ++ticks;
    }));
    for (int waited = 0; waited < 2000 && ticks < 3; waited += 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(ticks.load(), 3);
    EXPECT_TRUE(tickedThere);
    thread.Stop();
    for (int waited = 0; waited < 2000 && thread.IsRunning(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(thread.IsRunning());
}
