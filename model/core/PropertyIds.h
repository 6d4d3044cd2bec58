// The named property ids, one name per id, from the property list.
#pragma once

#include <cstdint>

#define RVL_PROPERTY(name, id, display, type, listed, pane, related, enumeration) \
    inline constexpr std::int32_t name = id;
#define RVL_PROPERTY_REPEAT(id, display, type, listed, pane, related, enumeration)
#define RVL_PROPERTY_ID(name, id) inline constexpr std::int32_t name = id;
#include "model/core/PropertyIds.def"
#undef RVL_PROPERTY_ID
#undef RVL_PROPERTY_REPEAT
#undef RVL_PROPERTY
