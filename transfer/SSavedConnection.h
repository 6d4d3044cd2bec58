// One saved connection: its name (unique among the saved connections,
// compared without regard to letter case), its id and its settings.
#pragma once

#include "transfer/SConnectionSettings.h"

#include <cstdint>
#include <string>

struct SSavedConnection {
    std::string name;
    std::int32_t id = 0;
    SConnectionSettings settings;
};
