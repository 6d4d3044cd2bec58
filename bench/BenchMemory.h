// Resident memory figures of the bench process, read from /proc.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Resident memory of the process in kB ("VmRSS" or "VmHWM"); -1 when unknown.
inline long StatusKilobytes(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') value = std::strtol(line + n + 1, nullptr, 10);
    std::fclose(f);
    return value;
}

// Sets the peak resident figure back to the present one.
inline void ResetPeak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
