// Small value helpers of the state list's commands.
#pragma once

#include "model/command/Q8Command.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace StateCommandValues {

inline bool IsMultiState(std::int32_t type) { return type == 1 || type == 3; }

// A VT_ARRAY | VT_I4 of the numbers.
inline VARIANT NumberArray(const std::vector<std::int32_t>& numbers)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(numbers.size()));
    if (!array) return VARIANT();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(numbers.size()); ++i)
        SafeArrayPutElement(array.get(), &i, VARIANT::I4(numbers[static_cast<std::size_t>(i)]));
    return VARIANT::Array(std::move(*array));
}

// The first command becomes the composite's root, each later one a
// sub-command of it.
inline void Join(std::unique_ptr<CQ8Command>& root, std::unique_ptr<CQ8Command> command)
{
    if (!root)
        root = std::move(command);
    else
        root->AddSubCommand(std::move(command));
}

}  // namespace StateCommandValues
