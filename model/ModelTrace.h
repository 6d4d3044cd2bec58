// The model's traces that many handlers share: the place of the call, then
// the text, as the pair of trace calls every trace of the program is.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Trace.h"

#include <cstdint>
#include <source_location>

inline void TraceWhere(const std::source_location& where)
{
    TraceMessage("%s(%i) : ", where.file_name(), static_cast<int>(where.line()));
}

// Traces the text.
inline void TraceText(const char* text, std::source_location where = std::source_location::current())
{
    TraceWhere(where);
    TraceMessage("%s", text);
}

// A command type or action no handler takes.
inline void TraceInvalidCommand(std::int32_t what, std::source_location where = std::source_location::current())
{
    TraceWhere(where);
    TraceMessage("ERROR: Invalid command received ->%d<-", what);
}

// A property id the setter or the property table does not know.
inline void TraceInvalidProperty(std::int32_t id, std::source_location where = std::source_location::current())
{
    TraceWhere(where);
    TraceMessage("ERROR: Invalid Property ID ->%ld<-", static_cast<long>(id));
}

// A command that did not end with 0.
inline void TraceCommandFailure(HRESULT hr, std::source_location where = std::source_location::current())
{
    TraceWhere(where);
    TraceMessage("ERROR: Command Execution failed: hResult ->%ld<-", static_cast<long>(hr));
}
