#include "comm/CTraceLog.h"

#include "comm/clTrace.h"
#include "platform/file/FilePaths.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <sys/stat.h>

namespace CommLink {

CTraceLog::CTraceLog(PathSource pathSource) : m_pathSource(std::move(pathSource)) {}

CTraceLog& CTraceLog::Process()
{
    // Never destroyed: threads and static objects still trace while the
    // process ends. Every line is on the disk already; the system closes the file.
    static auto* log = new CTraceLog([] { return clTraceFilePath(); });
    return *log;
}

std::string CTraceLog::HeaderLine()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[128];
    std::snprintf(text, sizeof text,
                  "Log opened at: %02d:%02d:%02d %02d/%02d/%02d "
                  "-------------------------------------------------------\r\n",
                  local.tm_hour, local.tm_min, local.tm_sec, local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    return text;
}

int CTraceLog::Format(const char* format, va_list args)
{
    if (!format || !*format || !IsOn()) return 0;
    char line[kMaxLineLength + 3];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    if (n <= 0 || n > kMaxLineLength) return 0;
    Write(line);
    return n;
}

bool CTraceLog::OpenLocked()
{
    const std::string path = m_pathSource ? m_pathSource() : std::string();
    if (path.empty()) return false;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && MakeFolderPath(path.substr(0, slash), 0700) != 0) return false;
    if (!m_file.Open(path, CFileWriter::GenericWrite, CFileWriter::OpenAlways, 0600)) return false;
    // The log may hold what the user connected to: it stays the user's own.
    ::chmod(path.c_str(), 0600);
    return m_file.SeekToEnd();
}

void CTraceLog::Write(const char* text)
{
    if (!text || !IsOn()) return;
    try {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string out;
        if (!m_file.IsOpen()) {
            if (!OpenLocked()) {
                m_file.Close();
                return;
            }
            out = HeaderLine();
        }
        out.append(text);
        out.append("\r\n");
        // One write of the whole line: it has left the process when the call
        // returns, so it survives a crash of the process. (A flush to the disk
        // per line would hold a reader thread for milliseconds.)
        m_file.Write(out.data(), static_cast<std::uint32_t>(out.size()), nullptr);
    } catch (...) {
        // The trace never fails its caller.
    }
}

bool CTraceLog::IsFileOpen()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_file.IsOpen();
}

void CTraceLog::Redirect(PathSource pathSource)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_file.Close();
    m_pathSource = std::move(pathSource);
}

}  // namespace CommLink
