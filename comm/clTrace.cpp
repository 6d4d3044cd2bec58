/*
 * Formats trace lines and hands them to the process's one CTraceLog, which holds the on/off
 * switch. clStartup sets that switch from the command line; clTrace and clTraceVoid read it on
 * each call, so it can change while the program runs. The file's path is worked out from the
 * environment.
 */
#include "comm/clTrace.h"

#include "comm/CTraceLog.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

using CommLink::CTraceLog;

namespace {

bool HoldsLogSwitch(const std::string& argument)
{
    static const char kSwitch[] = "-log";
    constexpr std::size_t n = sizeof kSwitch - 1;
    // Written as at + n because size() - n would wrap round for an argument shorter than four
    // characters. "/x-LOGfile" matches at offset 2.
    for (std::size_t at = 0; at + n <= argument.size(); ++at) {
        std::size_t k = 0;
        while (k < n && std::tolower(static_cast<unsigned char>(argument[at + k])) == kSwitch[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

}  // namespace

bool clStartup(const std::vector<std::string>& arguments)
{
    // The first argument is the program's own path: a folder named like the
    // switch does not turn the trace on.
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (HoldsLogSwitch(arguments[i])) {
            clSetTraceSwitch(true);
            break;
        }
    return true;
}

bool clCleanup() { return true; }

int clTrace(const char* format, ...)
{
    CTraceLog& log = CTraceLog::Process();
    // Tested first, so a call with tracing off formats nothing.
    if (!log.IsOn()) return 0;
    va_list args;
    va_start(args, format);
    const int n = log.Format(format, args);
    va_end(args);
    return n;
}

void clTraceVoid(const char* format, ...)
{
    CTraceLog& log = CTraceLog::Process();
    if (!log.IsOn()) return;
    va_list args;
    va_start(args, format);
    log.Format(format, args);
    va_end(args);
}

void clTraceWrite(const char* text) { CTraceLog::Process().Write(text); }

void clSetTraceSwitch(bool on) { CTraceLog::Process().SetSwitch(on); }

bool clIsTraceOn() { return CTraceLog::Process().IsOn(); }

std::string clTraceFilePath()
{
    try {
        // Relative values are passed over, as the file's place would then depend on the current
        // directory.
        if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
            return std::string(xdg) + "/ravlin5/clTrace.log";
        std::string home;
        // Without an absolute HOME the password entry of the effective user decides; failing that
        // too, the path is empty.
        if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
            home = h;
        } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
            home = pw->pw_dir;
        }
        if (home.empty()) return std::string();
        return home + "/.local/state/ravlin5/clTrace.log";
    } catch (...) {
        return std::string();
    }
}
