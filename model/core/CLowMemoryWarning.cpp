/*
 * Compares available memory with a fixed limit and shows one message box per object once it falls
 * below. The reader is injected, so Check never depends on where the number comes from.
 */
#include "model/core/CLowMemoryWarning.h"

#include "model/core/CUserPrompt.h"

#include <cstdio>
#include <cstring>
#include <sys/sysinfo.h>

CLowMemoryWarning::CLowMemoryWarning(MemoryReader reader) : m_reader(std::move(reader)) {}

CLowMemoryWarning& CLowMemoryWarning::Instance()
{
    static CLowMemoryWarning warning;
    return warning;
}

bool CLowMemoryWarning::Check()
{
    if (m_shown || !m_reader) return false;
    std::uint64_t available = 0;
    // The limit itself does not warn: 5000 kB is exactly 5120000 bytes and passes, 4999 kB is
    // 5118976 and warns.
    if (!m_reader(&available) || available >= kLowMemoryBytes) return false;
    if (!GetUserPrompt()) return false;
    // Set before the message, so a Check reached while it is showing returns at once.
    m_shown = true;
    ShowUserMessage(kMessage, MB_OK | MB_ICONWARNING);
    return true;
}

bool CLowMemoryWarning::ReadAvailablePhysicalMemory(std::uint64_t* bytes)
{
    if (!bytes) return false;
    if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        bool found = false;
        while (std::fgets(line, sizeof line, f)) {
            unsigned long long kib = 0;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                *bytes = static_cast<std::uint64_t>(kib) * 1024u;
                found = true;
                break;
            }
        }
        std::fclose(f);
        if (found) return true;
    }
    struct sysinfo info {};
    // mem_unit scales both sysinfo counts to bytes.
    if (::sysinfo(&info) != 0) return false;
    *bytes = (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
    return true;
}
