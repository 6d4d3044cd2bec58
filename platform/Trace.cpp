#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
thread_local char t_buffer[kTraceBufferSize];

// The last trace while it is not formatted yet.
enum class Deferred { None, Where, Number, Text };
struct DeferredTrace {
    Deferred kind = Deferred::None;
    const char* text = nullptr;  // the file name, the format or the text
    int number = 0;
};
thread_local DeferredTrace t_deferred;
}  // namespace

void TraceMessage(const char* format, ...)
{
    if (!format || !*format) return;
    t_deferred.kind = Deferred::None;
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

void TraceWhereDeferred(const char* file, int line) { t_deferred = {Deferred::Where, file, line}; }

void TraceNumberDeferred(const char* format, int value)
{
    // An empty format leaves the last text, as TraceMessage does.
    if (!format || !*format) return;
    t_deferred = {Deferred::Number, format, value};
}

void TraceTextDeferred(const char* text) { t_deferred = {Deferred::Text, text, 0}; }

const char* LastTraceText()
{
    const DeferredTrace deferred = t_deferred;
    t_deferred.kind = Deferred::None;
    if (deferred.kind == Deferred::Where) {
        TraceMessage("%s(%i) : ", deferred.text, deferred.number);
    } else if (deferred.kind == Deferred::Number) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        TraceMessage(deferred.text, deferred.number);
#pragma GCC diagnostic pop
    } else if (deferred.kind == Deferred::Text) {
        TraceMessage("%s", deferred.text);
    }
    return t_buffer;
}
