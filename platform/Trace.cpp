#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
thread_local char t_buffer[kTraceBufferSize];
}

void TraceMessage(const char* format, ...)
{
    if (!format || !*format) return;
    // vsnprintf terminates what it writes; the text is empty should it
    // write nothing. The rest of the buffer is never read.
    t_buffer[0] = '\0';
    va_list args;
    va_start(args, format);
    // vsnprintf never writes past the buffer and always terminates it, so a
    // message of 4096 characters or more is cut at 4095.
    std::vsnprintf(t_buffer, sizeof t_buffer, format, args);
    va_end(args);
}

const char* LastTraceText() { return t_buffer; }
