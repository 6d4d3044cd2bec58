#include "platform/fonts/FontConfiguration.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_shareProcessConfiguration {false};

// Holds the program's reference until the process ends; replaced when the
// installed fonts change.
struct SProgramConfiguration {
    SProgramConfiguration()
        : config(g_shareProcessConfiguration.load() ? FcConfigReference(nullptr) : FcInitLoadConfigAndFonts())
    {
    }
    ~SProgramConfiguration()
    {
        if (config) FcConfigDestroy(config);
    }
    std::mutex lock;
    FcConfig* config;
};

SProgramConfiguration& Program()
{
    static SProgramConfiguration program;
    return program;
}

}  // namespace

void ShareProcessFontConfiguration() { g_shareProcessConfiguration.store(true); }

FcConfig* AcquireProgramFontConfiguration()
{
    SProgramConfiguration& program = Program();
    std::lock_guard<std::mutex> hold(program.lock);
    return program.config ? FcConfigReference(program.config) : nullptr;
}

bool RefreshProgramFontConfiguration()
{
    SProgramConfiguration& program = Program();
    std::lock_guard<std::mutex> hold(program.lock);
    // Compares the modification times of the configuration files and of the
    // font folders with the last scan.
    if (program.config == nullptr || FcConfigUptoDate(program.config)) return false;
    FcConfig* fresh = nullptr;
    if (g_shareProcessConfiguration.load()) {
        // The process's current configuration is reloaded in place; the
        // window system sees the new fonts too.
        if (!FcInitReinitialize()) return false;
        fresh = FcConfigReference(nullptr);
    } else {
        fresh = FcInitLoadConfigAndFonts();
    }
    if (fresh == nullptr) return false;
    // Listings running now keep their own reference to the old one.
    FcConfigDestroy(program.config);
    program.config = fresh;
    return true;
}
