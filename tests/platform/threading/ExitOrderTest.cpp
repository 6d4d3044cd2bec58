// Objects with static storage that take named mutexes while the process's
// destructors run (caches released at exit) find the named-object table and
// the thread's list of owned mutexes still usable.
#include "platform/threading/CMutex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace Threading;

namespace {

bool g_useAtExit = false;

// Made before main, so destroyed after everything made later: the table of
// named objects and the main thread's list of owned mutexes.
struct ExitUser {
    CMutex held;
    ~ExitUser()
    {
        if (!g_useAtExit) return;
        CMutex other;
        if (!other.Create(nullptr, false, "ExitOrderTest.Other")) std::_Exit(3);
        if (!other.Wait(INFINITE)) std::_Exit(4);
        if (!other.Release()) std::_Exit(5);
        CMutex again;
        if (!again.Open("ExitOrderTest.Other", 0, false)) std::_Exit(6);
        // The main thread's end abandoned it; taking it again and giving it
        // back works without the thread's list.
        if (held.Release()) std::_Exit(7);
        if (!held.Wait(INFINITE)) std::_Exit(8);
        if (!held.Release()) std::_Exit(9);
    }
} g_exitUser;

}  // namespace

TEST(ExitOrderTest, NamedMutexesServeObjectsDestroyedAtExit)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_useAtExit = true;
        // Owned by the main thread while the process ends.
        if (!g_exitUser.held.Create(nullptr, true, "ExitOrderTest.Held")) std::_Exit(2);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
