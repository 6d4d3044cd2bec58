// The model's traces that many handlers share: the place of the call, then
// the text, as the pair of trace calls every trace of the program is.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Trace.h"

#include <cstdint>

// The file and line of a call, taken at the caller as a default argument.
struct TracePlace {
    const char* file;
    int line;
    static constexpr TracePlace Here(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return TracePlace{file, line};
    }
};

inline void TraceWhere(const TracePlace& where)
{
    TraceWhereDeferred(where.file, where.line);
}

// Traces the text.
inline void TraceText(const char* text, TracePlace where = TracePlace::Here())
{
    TraceWhere(where);
    TraceMessage("%s", text);
}

// Traces a text that outlives the trace (a literal).
inline void TraceLiteral(const char* literal, TracePlace where = TracePlace::Here())
{
    TraceWhere(where);
    TraceTextDeferred(literal);
}

// A command type or action no handler takes.
inline void TraceInvalidCommand(std::int32_t what, TracePlace where = TracePlace::Here())
{
    TraceWhere(where);
    TraceMessage("ERROR: Invalid command received ->%d<-", what);
}

// A property id the setter or the property table does not know.
inline void TraceInvalidProperty(std::int32_t id, TracePlace where = TracePlace::Here())
{
    TraceWhere(where);
    TraceMessage("ERROR: Invalid Property ID ->%ld<-", static_cast<long>(id));
}

// A command that did not end with 0.
inline void TraceCommandFailure(HRESULT hr, TracePlace where = TracePlace::Here())
{
    TraceWhere(where);
    TraceMessage("ERROR: Command Execution failed: hResult ->%ld<-", static_cast<long>(hr));
}
