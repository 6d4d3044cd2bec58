// Waits for a condition another thread (or an event loop the step runs)
// brings about: checks it, runs the step, and checks again until it holds
// or the deadline passes. The deadline is generous on purpose: it only keeps
// a broken test from hanging, it measures nothing.
#pragma once

#include <chrono>
#include <thread>

namespace RavlinTestSupport {

constexpr std::chrono::milliseconds kPollDeadline = std::chrono::seconds(30);

// True once done() holds; false when the deadline passed first.
template <typename Done, typename Step>
bool PollUntil(Done&& done, Step&& step, std::chrono::milliseconds deadline = kPollDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        step();
    }
    return true;
}

// The same, yielding for a millisecond between checks.
template <typename Done>
bool PollUntil(Done&& done, std::chrono::milliseconds deadline = kPollDeadline)
{
    return PollUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, deadline);
}

}  // namespace RavlinTestSupport
