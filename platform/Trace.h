// The program's diagnostic trace. Every trace is a pair of calls: first
// "%s(%i) : " with the source-file name and line, then the message. The text
// is formatted into a bounded buffer and discarded: nothing is written.
//
// The place of a trace, and a message of a fixed text with at most one
// number, are kept as their parts and formatted only when the text is read:
// the trace of a command costs no formatting while nobody reads it, and the
// text read is the one TraceMessage would have made of the same parts.
#pragma once

#include <cstddef>

constexpr std::size_t kTraceBufferSize = 4096;

void TraceMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// TraceMessage("%s(%i) : ", file, line), formatted when read; the file
// name must outlive the trace (a __FILE__ or __builtin_FILE() text).
void TraceWhereDeferred(const char* file, int line);

// TraceMessage(format, value) for a format of one "%d" (or none) that
// outlives the trace (a literal), formatted when read.
void TraceNumberDeferred(const char* format, int value);

// TraceMessage("%s", text) for a text that outlives the trace (a
// literal), formatted when read.
void TraceTextDeferred(const char* text);

// The text the last trace on this thread produced (kept for tests only; the
// program never shows or stores it).
const char* LastTraceText();

#define RVL_TRACE_WHERE() TraceWhereDeferred(__FILE__, __LINE__)
