#include "platform/fonts/FontConfiguration.h"

namespace {

// Holds the configuration's own reference until the process ends.
struct SProgramConfiguration {
    SProgramConfiguration() : config(FcInitLoadConfigAndFonts()) {}
    ~SProgramConfiguration()
    {
        if (config) FcConfigDestroy(config);
    }
    FcConfig* config;
};

}  // namespace

FcConfig* AcquireProgramFontConfiguration()
{
    static SProgramConfiguration program;
    return program.config ? FcConfigReference(program.config) : nullptr;
}
