// The view controller's posted messages: calls queued now and run later, in
// order, when the window system's loop (or a test) drains the queue. A call
// may post further calls; they run in the same drain.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

class CCallQueue {
public:
    using Call = std::function<void()>;

    void Post(Call call);
    // Runs every queued call, including those posted meanwhile; the number run.
    std::size_t RunPending();
    bool IsEmpty() const { return m_calls.empty(); }
    std::size_t Size() const { return m_calls.size(); }

private:
    std::deque<Call> m_calls;
};
