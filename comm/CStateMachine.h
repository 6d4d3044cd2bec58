// The base of the protocol state machines (file transfer, XModem, IR send
// and receive): a table of state codes and a loop that enters states until
// no further state is requested.
//
// A state handler may call ChangeState again: the nested call runs the new
// state at once, and the outer loop then finds nothing pending. A handler
// may instead call SetNextState; the running loop enters that state after
// the handler returns. There is no queue: the last request made within one
// handler wins.
#pragma once

#include <cstdint>
#include <vector>

namespace CommLink {

class CStateMachine {
public:
    // ChangeState with this value changes nothing.
    static constexpr std::uint8_t kNoChange = 254;

    virtual ~CStateMachine() = default;

    // Appends a state code: state number i enters with the i-th code.
    void AddState(std::uint8_t code) { m_states.push_back(code); }
    // Records the state and marks it pending.
    void SetNextState(std::uint8_t state);
    // kNoChange returns at once; otherwise SetNextState and RunPendingStates.
    void ChangeState(std::uint8_t state);
    // While a state is pending: clear the mark and enter it.
    void RunPendingStates();

    std::uint8_t GetState() const { return m_state; }
    std::size_t StateCount() const { return m_states.size(); }

protected:
    // Entered with the table's code of the state; empty here.
    virtual void OnState(std::uint8_t /*code*/) {}
    // Empties the table and returns to state 0 with nothing pending.
    void ClearStates();

private:
    std::uint8_t m_state = 0;
    std::vector<std::uint8_t> m_states;
    bool m_pending = false;
};

}  // namespace CommLink
