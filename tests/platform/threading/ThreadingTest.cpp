#include "platform/threading/CEvent.h"
#include "platform/threading/CMutex.h"
#include "platform/threading/CORVMutex.h"
#include "platform/threading/CSemaphore.h"
#include "platform/threading/CThread.h"
#include "platform/threading/CommLinkException.h"

#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace Threading;
using namespace std::chrono_literals;
using RavlinTestSupport::PollUntil;

namespace {

// A worker whose body is a function of its parameters.
class CFunctionThread : public CThread {
public:
    explicit CFunctionThread(std::function<unsigned long(CThreadParams*)> body) : m_body(std::move(body)) {}
    ~CFunctionThread() override { StopAndWait(); }
    unsigned long RunThread(CThreadParams* params) override { return m_body(params); }

private:
    std::function<unsigned long(CThreadParams*)> m_body;
};

// Polls its run state like the socket readers do, counting its rounds.
unsigned long PollUntilStopped(CThreadParams* params, std::atomic<int>& rounds)
{
    while (params->KeepRunning()) {
        ++rounds;
        std::this_thread::sleep_for(1ms);
    }
    return 7;
}

}  // namespace

TEST(ThreadSynchTest, EventsFollowTheirResetMode)
{
    CEvent manual;
    ASSERT_TRUE(manual.Create(nullptr, true, false, nullptr));
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));  // stays signalled
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    CEvent automatic;
    ASSERT_TRUE(automatic.Create(nullptr, false, true, nullptr));
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));  // cleared by the first waiter
    EXPECT_TRUE(automatic.Release());
    EXPECT_TRUE(automatic.Wait(0));

    // A pulse without waiters leaves the event clear; with a waiter it lets
    // that waiter go and still leaves the event clear.
    manual.Pulse();
    EXPECT_FALSE(manual.Wait(0));
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = manual.Wait(60000); });
    // Pulses until the waiter, once it waits, is let go by one.
    PollUntil([&] { return woke.load(); }, [&] {
        manual.Pulse();
        std::this_thread::sleep_for(1ms);
    });
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(manual.Wait(0));
}

TEST(ThreadSynchTest, SemaphoreCountsUpToItsMaximum)
{
    CSemaphore s;
    EXPECT_FALSE(s.Create(nullptr, 3, 2, nullptr));
    ASSERT_TRUE(s.Create(nullptr, 1, 2, nullptr));
    EXPECT_TRUE(s.Release());
    EXPECT_FALSE(s.Release());  // already at 2
    EXPECT_TRUE(s.Wait(0));
    EXPECT_TRUE(s.Wait(0));
    EXPECT_FALSE(s.Wait(10));
}

TEST(ThreadSynchTest, MutexIsRecursiveAndOwnedByOneThread)
{
    CMutex m;
    ASSERT_TRUE(m.Create(nullptr, true, nullptr));
    EXPECT_TRUE(m.Wait(0));  // second level
    bool otherGot = true, otherReleased = true;
    std::thread([&] {
        otherGot = m.Wait(0);
        otherReleased = m.Release();
    }).join();
    EXPECT_FALSE(otherGot);
    EXPECT_FALSE(otherReleased);
    EXPECT_TRUE(m.Release());
    EXPECT_TRUE(m.Release());
    EXPECT_FALSE(m.Release());  // nothing left to give back
    std::thread([&] { otherGot = m.Wait(0); otherReleased = m.Release(); }).join();
    EXPECT_TRUE(otherGot);
    EXPECT_TRUE(otherReleased);
}

TEST(ThreadSynchTest, MutexLeftByAnEndedThreadCanBeTaken)
{
    CMutex m;
    ASSERT_TRUE(m.Create(nullptr, false, nullptr));
    std::thread([&] { ASSERT_TRUE(m.Wait(0)); }).join();  // ends holding it
    EXPECT_TRUE(m.Wait(1000));
    EXPECT_TRUE(m.Release());
}

TEST(ThreadSynchTest, NamesAreSharedAndCreateClosesTheOldHandle)
{
    CEvent a, b, c;
    ASSERT_TRUE(a.Create(nullptr, true, false, "ThreadingTest.Shared"));
    ASSERT_TRUE(b.Open("ThreadingTest.Shared", 0, false));
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    // Creating an existing name opens it and keeps its state.
    ASSERT_TRUE(c.Create(nullptr, false, true, "ThreadingTest.Shared"));
    EXPECT_EQ(c.GetHandle(), a.GetHandle());
    EXPECT_FALSE(c.Wait(0));
    b.Set();
    EXPECT_TRUE(a.Wait(0));

    // The name space is shared by all kinds.
    CMutex m;
    EXPECT_FALSE(m.Create(nullptr, false, "ThreadingTest.Shared"));
    EXPECT_FALSE(m.Open("ThreadingTest.Shared", 0, false));
    EXPECT_FALSE(m.GetHandle());

    // Create on an object with a handle closes the old one first: once every
    // handle is gone the name is free again and a new event starts fresh.
    ASSERT_TRUE(a.Create(nullptr, true, false, "ThreadingTest.Other"));
    b.Close();
    c.Close();
    EXPECT_FALSE(b.Open("ThreadingTest.Shared", 0, false));
    ASSERT_TRUE(b.Create(nullptr, true, false, "ThreadingTest.Shared"));
    EXPECT_FALSE(b.Wait(0));
    EXPECT_TRUE(b.Close());
    EXPECT_FALSE(b.GetHandle());
}

TEST(ORVMutexTest, SameNameExcludesAcrossThreadsUntilDestroyed)
{
    std::atomic<int> stage{0};
    std::atomic<bool> secondHad{false};
    std::atomic<bool> secondTookItEarly{true};
    auto first = std::make_unique<CORVMutex>("first", false, "ThreadingTest.Library", nullptr);
    ASSERT_TRUE(first->Lock());
    ASSERT_TRUE(first->Lock());  // held twice by this object
    std::thread other([&] {
        CORVMutex second("second", false, "ThreadingTest.Library", nullptr);
        // While the first holds the name, the second cannot take it.
        secondTookItEarly = second.Lock(0);
        stage = 1;
        secondHad = second.Lock(Threading::INFINITE);
        stage = 2;
    });
    ASSERT_TRUE(PollUntil([&] { return stage >= 1; }));
    EXPECT_FALSE(secondTookItEarly);
    first.reset();  // the destructor gives back both locks
    other.join();
    EXPECT_TRUE(secondHad);
    EXPECT_EQ(stage.load(), 2);

    CORVMutex lone("lone", false, "ThreadingTest.Library", nullptr);
    EXPECT_FALSE(lone.Unlock());
    EXPECT_TRUE(lone.Lock(0));
    EXPECT_TRUE(lone.Unlock());
    EXPECT_EQ(lone.GetText(), "lone");
}

TEST(ThreadTest, StartsStopsAndCleansUp)
{
    std::atomic<int> rounds{0};
    CFunctionThread t([&](CThreadParams* p) { return PollUntilStopped(p, rounds); });
    EXPECT_TRUE(t.Stop());  // never started
    EXPECT_FALSE(t.IsRunning());
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.IsRunning());
    EXPECT_NE(t.GetThreadId(), 0u);
    EXPECT_FALSE(t.Start());  // running and not suspended: nothing new
    ASSERT_TRUE(PollUntil([&] { return rounds > 0; }));
    EXPECT_TRUE(t.Stop());
    EXPECT_TRUE(PollUntil([&] { return !t.IsRunning(); }));
    EXPECT_EQ(t.GetExitCode(), 7u);
    EXPECT_EQ(t.GetThreadId(), 0u);
    EXPECT_TRUE(t.Stop());  // the thread released its parameters

    // It can run again.
    rounds = 0;
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(PollUntil([&] { return rounds > 0; }));
    t.StopAndWait();
    EXPECT_FALSE(t.IsRunning());
}

TEST(ThreadTest, SuspendAndResume)
{
    // The worker makes one call of KeepRunning and waits at a gate; the
    // thread is suspended, the gate opened, and the second call, begun
    // after the suspension, must not come back before the resume.
    std::atomic<int> calls{0};
    std::atomic<int> returned{0};
    std::atomic<bool> gateOpen{false};
    std::atomic<bool> resumed{false};
    std::atomic<bool> passedWhileSuspended{false};
    CFunctionThread t([&](CThreadParams* p) {
        for (;;) {
            const int call = ++calls;
            const bool more = p->KeepRunning();
            ++returned;
            if (call == 2 && !resumed) passedWhileSuspended = true;
            if (!more) return 0ul;
            while (call == 1 && !gateOpen) std::this_thread::yield();
            std::this_thread::yield();
        }
    });
    EXPECT_FALSE(t.Suspend());  // no thread
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(PollUntil([&] { return returned >= 1; }));
    ASSERT_TRUE(t.Suspend());
    ASSERT_TRUE(t.Suspend());
    gateOpen = true;
    ASSERT_TRUE(PollUntil([&] { return calls >= 2; }));  // the second call has begun
    EXPECT_FALSE(t.Start());  // suspended twice: still suspended once
    resumed = true;
    EXPECT_TRUE(t.Start());   // now it runs
    EXPECT_TRUE(PollUntil([&] { return calls > 2; }));
    EXPECT_FALSE(passedWhileSuspended);
    // A suspended thread is still ended by the destructor.
    ASSERT_TRUE(t.Suspend());
}

TEST(ThreadTest, DestroyingARunningThreadWaitsForItsEnd)
{
    std::atomic<bool> ended{false};
    {
        CFunctionThread t([&](CThreadParams* p) {
            while (p->KeepRunning()) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(20ms);
            ended = true;
            return 0ul;
        });
        ASSERT_TRUE(t.Start());
    }
    EXPECT_TRUE(ended);
}

TEST(ThreadTest, ModeZeroParametersSetTheEventToStop)
{
    class CModeZero : public CFunctionThread {
    public:
        using CFunctionThread::CFunctionThread;
        std::unique_ptr<CThreadParams> CreateParams() override { return std::make_unique<CThreadParams>(this, 0); }
    };
    std::atomic<int> rounds{0};
    CModeZero t([&](CThreadParams* p) {
        EXPECT_EQ(p->GetMode(), 0);
        EXPECT_EQ(p->GetThread() != nullptr, true);
        p->GetRunEvent()->Wait(Threading::INFINITE);  // set by the stop
        ++rounds;
        return 3ul;
    });
    ASSERT_TRUE(t.Start());
    t.StopAndWait();
    EXPECT_EQ(rounds.load(), 1);
    EXPECT_EQ(t.GetExitCode(), 3u);
}

TEST(ThreadTest, TerminateEndsAThreadThatWillNotStop)
{
    std::atomic<bool> started{false};
    CFunctionThread t([&](CThreadParams*) {
        started = true;
        for (;;) usleep(1000);  // ignores its run event
        return 0ul;
    });
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(PollUntil([&] { return started.load(); }));
    EXPECT_TRUE(t.Terminate());
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetExitCode(), 1u);
    EXPECT_EQ(t.GetThreadId(), 0u);
    EXPECT_TRUE(t.Stop());  // parameters released
}

TEST(CommLinkExceptionTest, CarriesItsText)
{
    CommLink::CommLinkException e("socket closed");
    CommLink::CommLinkException copy(e);
    EXPECT_EQ(copy.GetMessage(), "socket closed");
    copy.Format("ERROR: %s %d", "port", 1319);
    EXPECT_EQ(copy.GetMessage(), "ERROR: port 1319");
    e = copy;
    EXPECT_STREQ(e.what(), "ERROR: port 1319");
    std::runtime_error other("outside");
    EXPECT_EQ(CommLink::CommLinkException(other).GetMessage(), "outside");
}
