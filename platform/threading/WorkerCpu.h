// Where a worker started ahead of the main thread runs. A new thread often
// begins on its creator's CPU and, being new, takes it over: the creator
// (at start-up the main thread, whose work everything waits for) stands
// ready but idle until the system balances the two, milliseconds later. A
// worker that finds itself on its creator's CPU therefore moves to another
// one at once: it is barred from that CPU for a moment, which moves it, and
// then given its own CPUs back (it stays where it went). What it computes
// does not change; where it cannot move it runs on where it is.
#pragma once

#include <sched.h>

#include <thread>
#include <utility>

namespace Threading {

// The CPU the calling thread runs on, to be handed to a worker it starts;
// -1 when the system does not say.
inline int CreatorCpu() { return ::sched_getcpu(); }

// Called first on a new worker with its creator's CPU: moves the worker off
// that CPU when it runs there and may run elsewhere. True when it moved.
// The worker's CPUs are given back from the snapshot taken before it was
// barred: a change made to them in that moment (by another program, or as
// the CPUs the system allows change) is undone. Should the system refuse
// the snapshot, the worker is given the CPUs it is allowed now with the
// creator's added back; only if that is refused too does it (and any thread
// it starts) stay off the creator's CPU.
inline bool LeaveCreatorCpu(int creatorCpu)
{
    if (creatorCpu < 0 || creatorCpu >= CPU_SETSIZE || ::sched_getcpu() != creatorCpu) return false;
    cpu_set_t own;
    if (::sched_getaffinity(0, sizeof own, &own) != 0 || !CPU_ISSET(creatorCpu, &own) || CPU_COUNT(&own) < 2)
        return false;
    cpu_set_t others = own;
    CPU_CLR(creatorCpu, &others);
    if (::sched_setaffinity(0, sizeof others, &others) != 0) return false;
    if (::sched_setaffinity(0, sizeof own, &own) != 0) {
        cpu_set_t now;
        if (::sched_getaffinity(0, sizeof now, &now) == 0) {
            CPU_SET(creatorCpu, &now);
            (void)::sched_setaffinity(0, sizeof now, &now);  // else it stays barred, as said above
        }
    }
    return true;
}

// A new thread that runs work once it has left its creator's CPU; throws as
// std::thread's constructor does.
template <class Work>
std::thread StartOffCreatorCpu(Work work)
{
    return std::thread([creator = CreatorCpu(), work = std::move(work)]() mutable {
        LeaveCreatorCpu(creator);
        work();
    });
}

}  // namespace Threading
