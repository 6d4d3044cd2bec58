// The panel's power-assign methods forward to the power assigner.
#include "model/arrange/CPowerAssigner.h"
#include "model/panel/CQ7Panel.h"

// Asks the external button map for the copies that belong to the given button ID; the pointers in
// the list are not owned by the caller's vector.
std::vector<CQ7Button*> CQ7Panel::ExternalButtonsFollowing(std::int32_t buttonId) const
{
    return m_externalButtons.FollowingCopies(buttonId);
}

HRESULT CQ7Panel::ExecutePowerAssign(CQ7Page* holder, std::int32_t holderId, CQ8Command* command)
{
    // The assigner is a temporary bound to this panel, made for this one call.
    return CPowerAssigner(*this).Execute(holder, holderId, command);
}

// Packs the caller's loose values into a cursor and an options object, lets the assigner take one
// step and writes the cursor back, so the position lives with the caller between calls.
HRESULT CQ7Panel::NextPowerAssignCode(std::int32_t kind, std::vector<std::int32_t>* ports,
                                      std::vector<std::int32_t>* codes, std::int32_t* runningPort,
                                      std::int32_t* runningCode, std::int16_t wrap, std::int16_t split,
                                      std::int16_t contiguous, std::int16_t reuse, std::int32_t startPort,
                                      std::int32_t* previousCode, std::int32_t* outPort, std::int32_t* outCode)
{
    // A null pointer is refused before anything is read or changed.
    if (!ports || !codes || !runningPort || !runningCode || !previousCode || !outPort || !outCode) return E_INVALIDARG;
    CPowerAssigner::Cursor cursor;
    cursor.port = *runningPort;
    cursor.code = *runningCode;
    cursor.previous = *previousCode;
    cursor.ports = *ports;
    cursor.codes = *codes;
    CPowerAssigner::Options options;
    // Any non-zero value switches an option on, so 1 and -1 mean the same.
    options.wrap = wrap != 0;
    options.split = split != 0;
    options.contiguous = contiguous != 0;
    options.reuse = reuse != 0;
    options.startPort = startPort;
    // The cursor is written back whatever the result.
    const HRESULT hr = CPowerAssigner(*this).NextCode(kind, &cursor, options, outPort, outCode);
    *runningPort = cursor.port;
    *runningCode = cursor.code;
    *previousCode = cursor.previous;
    *ports = std::move(cursor.ports);
    *codes = std::move(cursor.codes);
    return hr;
}
