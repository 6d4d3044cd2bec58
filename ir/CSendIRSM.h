// The states of an IR send over the legacy bus, in order: idle,
// compression check and its answer, clear memory and its answer, free-space
// request and its answer, function block and its answer, pattern header,
// pattern chunk and its answer, checksum and its answer, complete,
// cancelled, failed. The handlers here do nothing, except that the pattern
// header goes on to the chunk and the three end states go back to idle; the
// sender overrides them all.
#pragma once

#include "comm/CStateMachine.h"

#include <cstdint>

namespace IR {

class CSendIRSM : public CommLink::CStateMachine {
public:
    enum EState : std::uint8_t {
        kIdle = 0,
        kCompressionCheck,
        kCompressionAnswered,
        kClearMemory,
        kMemoryCleared,
        kFreeSpaceRequest,
        kFreeSpaceAnswered,
        kFunctionBlock,
        kFunctionBlockAnswered,
        kPatternHeader,
        kPatternChunk,
        kChunkAnswered,
        kChecksum,
        kChecksumAnswered,
        kComplete,
        kCancelled,
        kFailed,
        kStateCount
    };

    // The 17 states are registered from the start, so that a send that
    // fails before it began still runs its failed state.
    CSendIRSM();
    // Enters the compression check.
    virtual bool Start();

protected:
    void OnState(std::uint8_t code) override;

    virtual void OnIdle() {}
    virtual void OnCompressionCheck() {}
    virtual void OnCompressionAnswered() {}
    virtual void OnClearMemory() {}
    virtual void OnMemoryCleared() {}
    virtual void OnFreeSpaceRequest() {}
    virtual void OnFreeSpaceAnswered() {}
    virtual void OnFunctionBlock() {}
    virtual void OnFunctionBlockAnswered() {}
    virtual void OnPatternHeader() { ChangeState(kPatternChunk); }
    virtual void OnPatternChunk() {}
    virtual void OnChunkAnswered() {}
    virtual void OnChecksum() {}
    virtual void OnChecksumAnswered() {}
    virtual void OnComplete() { ChangeState(kIdle); }
    virtual void OnCancelled() { ChangeState(kIdle); }
    virtual void OnFailed() { ChangeState(kIdle); }
};

}  // namespace IR
