// The program's diagnostic trace. Every trace is a pair of calls: first
// "%s(%i) : " with the source-file name and line, then the message. The text
// is formatted into a bounded buffer and discarded: nothing is written.
#pragma once

#include <cstddef>

constexpr std::size_t kTraceBufferSize = 4096;

void TraceMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text the last trace on this thread produced (kept for tests only; the
// program never shows or stores it).
const char* LastTraceText();

#define RVL_TRACE_WHERE() TraceMessage("%s(%i) : ", __FILE__, __LINE__)
