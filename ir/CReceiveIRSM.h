// The states of an IR receive (learn) over the legacy bus, in order: idle,
// start, function start, function number awaited, function number, length,
// body, checksum, ACK, NAK, done, timed out, stop, failed. Here only the
// last four do something: done goes idle, timed out goes to stop (with a
// trace), stop to failed and failed to idle; the receiver overrides the rest.
#pragma once

#include "comm/CStateMachine.h"

#include <cstdint>

namespace IR {

class CReceiveIRSM : public CommLink::CStateMachine {
public:
    enum EState : std::uint8_t {
        kIdle = 0,
        kStart,
        kFunctionStart,
        kFunctionNumberAwaited,
        kFunctionNumber,
        kLength,
        kBody,
        kChecksum,
        kAck,
        kNak,
        kDone,
        kTimedOut,
        kStop,
        kFailed,
        kStateCount
    };

    // The 14 states are registered from the start.
    CReceiveIRSM();
    // Enters the start state.
    virtual bool Start();

protected:
    void OnState(std::uint8_t code) override;

    virtual void OnIdle() {}
    virtual void OnStart() {}
    virtual void OnFunctionStart() {}
    virtual void OnFunctionNumberAwaited() {}
    virtual void OnFunctionNumber() {}
    virtual void OnLength() {}
    virtual void OnBody() {}
    virtual void OnChecksum() {}
    virtual void OnAck() {}
    virtual void OnNak() {}
    virtual void OnDone() { ChangeState(kIdle); }
    virtual void OnTimedOut();
    virtual void OnStop();
    virtual void OnFailed();
};

}  // namespace IR
