#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
thread_local char t_buffer[kTraceBufferSize];
}

void TraceMessage(const char* format, ...)
{
    if (!format || !*format) return;
    std::memset(t_buffer, 0, sizeof t_buffer);
    va_list args;
    va_start(args, format);
    // vsnprintf never writes past the buffer and always terminates it, so a
    // message of 4096 characters or more is cut at 4095.
    std::vsnprintf(t_buffer, sizeof t_buffer, format, args);
    va_end(args);
}

const char* LastTraceText() { return t_buffer; }
