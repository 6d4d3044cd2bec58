// One notification of the document manager to its progress and sound-change
// targets: two position/range pairs for progress bars and a text (the
// caption, or the name of the sound that changed).
#pragma once

#include "platform/Variant.h"

#include <cstdint>

struct ModelNotification {
    std::int32_t secondPosition = 0;
    std::int32_t secondRange = 0;
    std::int32_t firstPosition = 0;
    std::int32_t firstRange = 0;
    BSTR spare;  // always empty when the document manager sends it
    BSTR text;
};
