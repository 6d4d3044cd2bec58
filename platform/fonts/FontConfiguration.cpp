#include "platform/fonts/FontConfiguration.h"

#include <atomic>

namespace {

std::atomic<bool> g_shareProcessConfiguration {false};

// Holds the program's reference until the process ends.
struct SProgramConfiguration {
    SProgramConfiguration()
        : config(g_shareProcessConfiguration.load() ? FcConfigReference(nullptr) : FcInitLoadConfigAndFonts())
    {
    }
    ~SProgramConfiguration()
    {
        if (config) FcConfigDestroy(config);
    }
    FcConfig* config;
};

}  // namespace

void ShareProcessFontConfiguration() { g_shareProcessConfiguration.store(true); }

FcConfig* AcquireProgramFontConfiguration()
{
    static SProgramConfiguration program;
    return program.config ? FcConfigReference(program.config) : nullptr;
}
