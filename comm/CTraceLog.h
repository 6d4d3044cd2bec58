// The communication trace's log: one file that lines are appended to while
// the trace switch is on. The file is opened on the first line written,
// preceded by one header line, and stays open; every line is one write
// under one lock, straight to the system (nothing is kept back in the
// process), so that lines never interleave and the log survives a crash of
// the process. Nothing here throws.
#pragma once

#include "comm/CFileWriter.h"

#include <atomic>
#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>

namespace CommLink {

class CTraceLog {
public:
    // Gives the path of the log file; an empty text when there is none.
    using PathSource = std::function<std::string()>;

    // The longest line written, without the "\r\n" that ends it.
    static constexpr int kMaxLineLength = 1021;

    explicit CTraceLog(PathSource pathSource);
    CTraceLog(const CTraceLog&) = delete;
    CTraceLog& operator=(const CTraceLog&) = delete;

    // The process's log ("clTrace.log" in the user's state folder).
    static CTraceLog& Process();

    void SetSwitch(bool on) { m_on.store(on, std::memory_order_relaxed); }
    bool IsOn() const { return m_on.load(std::memory_order_relaxed); }

    // Formats one line (at most kMaxLineLength characters; longer or empty
    // lines write nothing) and writes it. The length written, else 0.
    int Format(const char* format, va_list args);
    // Appends text and "\r\n" when the switch is on; the first line opens
    // the file (its folder is made, the file is private to the user) and is
    // preceded by the header line. When the file cannot be opened nothing
    // is written, and the next line tries again.
    void Write(const char* text);

    bool IsFileOpen();
    // Closes the file and takes a new path source; the next line opens the
    // new file with a header of its own (tests point the trace at a folder
    // of their own).
    void Redirect(PathSource pathSource);

    // "Log opened at: 14:05:09 03/17/09 ---...\r\n" for the local time now.
    static std::string HeaderLine();

private:
    bool OpenLocked();

    std::atomic<bool> m_on{false};
    std::mutex m_lock;
    PathSource m_pathSource;
    CFileWriter m_file;
};

}  // namespace CommLink
