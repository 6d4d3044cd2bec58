#include "ir/CSendIRSM.h"

#include "comm/clTrace.h"

namespace IR {

CSendIRSM::CSendIRSM()
{
    for (std::uint8_t code = 0; code < kStateCount; ++code) AddState(code);
}

bool CSendIRSM::Start()
{
    ChangeState(kCompressionCheck);
    return true;
}

void CSendIRSM::OnState(std::uint8_t code)
{
    using Handler = void (CSendIRSM::*)();
    static constexpr Handler kHandlers[kStateCount] = {
        &CSendIRSM::OnIdle,          &CSendIRSM::OnCompressionCheck,    &CSendIRSM::OnCompressionAnswered,
        &CSendIRSM::OnClearMemory,   &CSendIRSM::OnMemoryCleared,       &CSendIRSM::OnFreeSpaceRequest,
        &CSendIRSM::OnFreeSpaceAnswered, &CSendIRSM::OnFunctionBlock,   &CSendIRSM::OnFunctionBlockAnswered,
        &CSendIRSM::OnPatternHeader, &CSendIRSM::OnPatternChunk,        &CSendIRSM::OnChunkAnswered,
        &CSendIRSM::OnChecksum,      &CSendIRSM::OnChecksumAnswered,    &CSendIRSM::OnComplete,
        &CSendIRSM::OnCancelled,     &CSendIRSM::OnFailed};
    if (code >= kStateCount) {
        clTrace("CSendIRSM: Unexpected file transfer state change!\n");
        return;
    }
    (this->*kHandlers[code])();
}

}  // namespace IR
