// A worker leaving its creator's CPU: it moves only when it runs there and
// may run elsewhere, and keeps the CPUs it was allowed either way.
#include "platform/threading/WorkerCpu.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace {

// Test double for the system call: calls made on a thread go to the system,
// except those the thread numbered in t_refused, which fail as for a mask
// the system does not allow.
thread_local int t_calls = 0;
thread_local std::vector<int> t_refused;

}  // namespace

extern "C" int sched_setaffinity(pid_t pid, size_t size, const cpu_set_t* mask) noexcept
{
    ++t_calls;
    for (const int refused : t_refused) {
        if (refused == t_calls) {
            errno = EINVAL;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_sched_setaffinity, pid, size, mask));
}

namespace {

std::vector<int> AllowedCpus()
{
    cpu_set_t own;
    std::vector<int> cpus;
    if (::sched_getaffinity(0, sizeof own, &own) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &own)) cpus.push_back(cpu);
    return cpus;
}

bool AllowOnly(const std::vector<int>& cpus)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (const int cpu : cpus) CPU_SET(cpu, &mask);
    return ::sched_setaffinity(0, sizeof mask, &mask) == 0;
}

}  // namespace

TEST(WorkerCpu, TheWorkerLeavesOnlyTheCreatorsCpuAndKeepsItsOwnCpus)
{
    const std::vector<int> cpus = AllowedCpus();
    ASSERT_FALSE(cpus.empty());
    if (cpus.size() < 2) GTEST_SKIP() << "one CPU: there is nowhere to move to";
    const int a = cpus[0];
    const int b = cpus[1];
    struct Row {
        const char* what;
        std::vector<int> allowed;  // the worker's CPUs; it starts on a
        int creator;
        bool moves;
    };
    const std::vector<Row> rows = {
        {"on the creator's CPU, another allowed", {a, b}, a, true},
        {"on the creator's CPU, no other allowed", {a}, a, false},
        {"on another CPU than the creator's", {a, b}, b, false},
        {"the creator's CPU unknown", {a, b}, -1, false},
        {"a creator's CPU beyond any set", {a, b}, CPU_SETSIZE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bool placed = false, moved = false;
        int before = -1, after = -1;
        std::vector<int> keeps;
        std::thread worker([&] {
            // On a alone first, so that it runs there, then the row's CPUs.
            placed = AllowOnly({a}) && AllowOnly(row.allowed);
            before = ::sched_getcpu();
            moved = Threading::LeaveCreatorCpu(row.creator);
            after = ::sched_getcpu();
            keeps = AllowedCpus();
        });
        worker.join();
        ASSERT_TRUE(placed);
        EXPECT_EQ(before, a);
        EXPECT_EQ(moved, row.moves);
        if (row.moves)
            EXPECT_NE(after, a);
        else
            EXPECT_EQ(after, a);
        EXPECT_EQ(keeps, row.allowed);
    }
}

TEST(WorkerCpu, AWorkerWhoseCpusAreRefusedBackIsGivenWhatItIsAllowedNow)
{
    const std::vector<int> cpus = AllowedCpus();
    ASSERT_FALSE(cpus.empty());
    if (cpus.size() < 2) GTEST_SKIP() << "one CPU: there is nowhere to move to";
    const int a = cpus[0];
    const int b = cpus[1];
    struct Row {
        const char* what;
        std::vector<int> refused;  // LeaveCreatorCpu's calls: 1 bars, 2 restores, 3 tries again
        std::vector<int> keeps;
    };
    const std::vector<Row> rows = {
        {"the snapshot given back", {}, {a, b}},
        {"the snapshot refused, the CPUs allowed now given", {2}, {a, b}},
        {"both refused: it stays off the creator's CPU", {2, 3}, {b}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bool placed = false, moved = false;
        int before = -1, calls = 0;
        std::vector<int> keeps;
        std::thread worker([&] {
            placed = AllowOnly({a}) && AllowOnly({a, b});
            before = ::sched_getcpu();
            t_calls = 0;
            t_refused = row.refused;
            moved = Threading::LeaveCreatorCpu(a);
            calls = t_calls;
            t_refused.clear();
            keeps = AllowedCpus();
        });
        worker.join();
        ASSERT_TRUE(placed);
        ASSERT_EQ(before, a);
        EXPECT_TRUE(moved);
        EXPECT_EQ(calls, row.refused.empty() ? 2 : 3);
        EXPECT_EQ(keeps, row.keeps);
    }
}
