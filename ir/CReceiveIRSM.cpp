/*
 * Supplies the state registration, the dispatch from state code to handler and the shared failure
 * path of a receive. A time-out passes through stop and failed to idle, while a cancel or an error
 * enters that path at stop. Derived classes override the handlers and call the base versions to
 * keep the path going.
 */
#include "ir/CReceiveIRSM.h"

#include "comm/clTrace.h"

namespace IR {

CReceiveIRSM::CReceiveIRSM()
{
    for (std::uint8_t code = 0; code < kStateCount; ++code) AddState(code);
}

bool CReceiveIRSM::Start()
{
    ChangeState(kStart);
    return true;
}

void CReceiveIRSM::OnTimedOut()
{
    clTrace("CReceiveIRSM - Timeout. \n");
    ChangeState(kStop);
}

void CReceiveIRSM::OnStop()
{
    clTrace("CReceiveIRSM - Cancelled. \n");
    ChangeState(kFailed);
}

void CReceiveIRSM::OnFailed()
{
    clTrace("CReceiveIRSM - Error. \n");
    ChangeState(kIdle);
}

// The table is indexed by the state code, so its order must match EState: code 5, kLength, runs
// OnLength. The handlers are virtual, so calling through these pointers reaches a derived class's
// override.
void CReceiveIRSM::OnState(std::uint8_t code)
{
    using Handler = void (CReceiveIRSM::*)();
    static constexpr Handler kHandlers[kStateCount] = {
        &CReceiveIRSM::OnIdle,     &CReceiveIRSM::OnStart,  &CReceiveIRSM::OnFunctionStart,
        &CReceiveIRSM::OnFunctionNumberAwaited, &CReceiveIRSM::OnFunctionNumber, &CReceiveIRSM::OnLength,
        &CReceiveIRSM::OnBody,     &CReceiveIRSM::OnChecksum, &CReceiveIRSM::OnAck,
        &CReceiveIRSM::OnNak,      &CReceiveIRSM::OnDone,   &CReceiveIRSM::OnTimedOut,
        &CReceiveIRSM::OnStop,     &CReceiveIRSM::OnFailed};
    if (code >= kStateCount) {
        clTrace("CReceiveIRSM: Unexpected file transfer state change!\n");
        return;
    }
    (this->*kHandlers[code])();
}

}  // namespace IR
