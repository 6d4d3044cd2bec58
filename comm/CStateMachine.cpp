/*
 * Turns state requests into OnState calls, keeping one request at a time as a state number and a
 * pending flag.
 */
#include "comm/CStateMachine.h"

namespace CommLink {

void CStateMachine::SetNextState(std::uint8_t state)
{
    m_state = state;
    m_pending = true;
}

void CStateMachine::ChangeState(std::uint8_t state)
{
    if (state == kNoChange) return;
    SetNextState(state);
    RunPendingStates();
}

void CStateMachine::RunPendingStates()
{
    while (m_pending) {
        // Cleared before the handler runs, so a request made inside it survives for the next
        // round.
        m_pending = false;
        // A state without a table entry is never entered.
        if (m_state >= m_states.size()) return;
        OnState(m_states[m_state]);
    }
}

void CStateMachine::ClearStates()
{
    m_states.clear();
    m_state = 0;
    m_pending = false;
}

}  // namespace CommLink
