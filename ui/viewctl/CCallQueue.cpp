/*
 * Runs calls first in, first out, taking each off the deque before invoking it; empty ones are
 * dropped.
 */
#include "ui/viewctl/CCallQueue.h"

void CCallQueue::Post(Call call)
{
    if (call) m_calls.push_back(std::move(call));
}

std::size_t CCallQueue::RunPending()
{
    std::size_t run = 0;
    while (!m_calls.empty()) {
        Call call = std::move(m_calls.front());
        m_calls.pop_front();
        ++run;
        call();
    }
    return run;
}
