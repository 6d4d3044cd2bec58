// The once-per-run warning that physical memory is running low, checked
// after every executed command.
#pragma once

#include <cstdint>
#include <functional>

class CLowMemoryWarning {
public:
    // Below this many free bytes of physical memory the user is warned.
    static constexpr std::uint64_t kLowMemoryBytes = 5120000;
    static constexpr const char* kMessage =
        "WARNING: Your system resources are running low.\n\n"
        "We suggest you save your project file(s) and/or close other running programs.";

    // Reads the available physical memory in bytes; false when it cannot.
    using MemoryReader = std::function<bool(std::uint64_t*)>;

    explicit CLowMemoryWarning(MemoryReader reader = ReadAvailablePhysicalMemory);

    // The process-wide warning that CheckLowMemory uses.
    static CLowMemoryWarning& Instance();

    // Warns through the user prompt when memory is low and no warning was
    // shown yet; true when it warned now. While no prompt is registered
    // nobody could see the warning, so it stays due.
    bool Check();
    bool WasShown() const { return m_shown; }

    // The memory the system can hand out without swapping: MemAvailable of
    // /proc/meminfo, else free plus buffer memory from sysinfo.
    static bool ReadAvailablePhysicalMemory(std::uint64_t* bytes);

private:
    MemoryReader m_reader;
    bool m_shown = false;
};
