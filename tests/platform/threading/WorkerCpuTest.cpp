// A worker leaving its creator's CPU: it moves only when it runs there and
// may run elsewhere, and keeps the CPUs it was allowed either way.
#include "platform/threading/WorkerCpu.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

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
